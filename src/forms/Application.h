// The application object: the title, the hidden application window that
// carries the single taskbar entry and owns every form, the message loop,
// minimise and restore of the whole program, and shutdown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/Window.h"

class TApplication : public TWindow {
public:
    TApplication() = default;

    // Creates the application window (not yet shown). Call once, first. The
    // title is taken before anything that can fail, so every error box,
    // also one for a failure here, carries it.
    void Initialize(const std::string& title, int iconId = 0);

    // Shift_JIS, like every narrow text: the taskbar entry and the error
    // boxes' caption.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Creates a form owned by the application; the first one is the main
    // form. ref points to it until the form is destroyed at shutdown.
    template <class T>
    void CreateForm(T*& ref) {
        auto form = std::make_unique<T>();
        ref = form.get();
        Adopt(std::move(form), [&ref] { ref = nullptr; });
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form, or, when the start-up show command asks for a
    // minimised window, only the minimised taskbar entry; the main form is
    // then first shown at the first restore.
    void ShowMainForm();
    // The message loop, until Terminate.
    void Run();
    void Terminate();

    // Takes every form off the screen and shows the minimised taskbar entry.
    // No form handler runs, here or at the restore.
    void Minimize();
    void Restore();
    bool Minimized() const { return minimized_; }

    // Destroys the forms, the last created first, then the application
    // window. A form that is shown, or hidden only by the minimise, runs its
    // hide handler first. Call it once the message loop has ended, with no
    // handler of a form running; a call from within it does nothing.
    void Shutdown() noexcept;

    // The system announced changed settings.
    std::function<void()> OnSettingChange;

    // Forms report themselves here.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    void FormActivated(TForm* form) { lastActive_ = form; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Owned {
        std::unique_ptr<TForm> form;
        std::function<void()> forget;
    };
    void Adopt(std::unique_ptr<TForm> form, std::function<void()> forget);
    bool IsFormMessage(MSG& msg);
    void HideForms();
    void ShowForms();

    std::string title_;
    std::vector<Owned> owned_;   // in creation order
    std::vector<TForm*> forms_;  // every live form
    TForm* mainForm_ = nullptr;
    TForm* lastActive_ = nullptr;
    bool minimized_ = false;
    bool firstShowPending_ = false;
    bool shuttingDown_ = false;
};

extern TApplication Application;

// The start-up show command asks for a minimised window.
bool StartupShowIsMinimized();
