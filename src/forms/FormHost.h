// What the forms of one application share, and the rules between them: the
// window that owns them all, which form is the main one and which was
// active last, whether the program is minimised, and what closing a form
// does. The application is one (TApplication); each form is handed it when
// it is made, reports to it and asks it, and knows no more of it.
#pragma once

#include <windows.h>

#include <vector>

class TForm;

class TFormHost {
public:
    TFormHost(const TFormHost&) = delete;
    TFormHost& operator=(const TFormHost&) = delete;

    // The window that owns every form and carries the program's taskbar
    // entry; nullptr before the application has made it.
    HWND FormOwner() const { return owner_; }
    TForm* MainForm() const { return mainForm_; }

    // Reported by each form.
    void FormCreated(TForm& form);
    void FormDestroyed(TForm& form) noexcept;
    void FormActivated(TForm& form) { lastActive_ = &form; }

    // The user closes a form (its close box, Alt+F4, Close in its menu):
    // closing the main form ends the program; true when the form is to hide
    // instead.
    bool CloseHides(const TForm& form) const;
    // Esc, as the dialog manager reports it: true when the form is to hide.
    // The main form is no dialog, and Esc there closes nothing.
    bool CancelHides(const TForm& form) const { return &form != mainForm_; }

    // Ends the message loop.
    void Terminate() const;
    // Takes every form off the screen and shows the minimised taskbar entry;
    // the restore brings back those that were shown. No form handler runs,
    // here or at the restore.
    void Minimize() const;
    void Restore() const;
    // While minimised a form that is shown stays off the screen until the
    // restore.
    bool Minimized() const { return minimized_; }

protected:
    TFormHost() = default;
    ~TFormHost() = default;

    HWND owner_ = nullptr;
    std::vector<TForm*> forms_;  // every live form
    TForm* mainForm_ = nullptr;
    TForm* lastActive_ = nullptr;
    bool minimized_ = false;
};
