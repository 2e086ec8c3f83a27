// The application object: the title, the hidden application window that
// carries the single taskbar entry and owns every form, the message loop,
// minimise and restore of the whole program, and shutdown; and the rules of
// the forms: closing the main form ends the program, Esc closes only the
// others. The program has one, made by its entry point and handed to every
// form it makes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/FormHost.h"
#include "forms/Gate.h"
#include "forms/Window.h"

class TApplication : public TWindow, public TFormHost {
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

    // Creates a form owned by the application, handing it the application,
    // with its controls' windows when due (TMadeForm); the first one is the
    // main form. ref points to it until the form is destroyed at shutdown.
    template <class T>
    void CreateForm(T*& ref) {
        auto form = std::make_unique<TMadeForm<T>>(*this);
        ref = form.get();
        Adopt(std::move(form), [&ref] { ref = nullptr; });
    }

    // Shows the main form, or, when the start-up show command asks for a
    // minimised window, only the minimised taskbar entry; the main form is
    // then first shown at the first restore.
    void ShowMainForm();
    // The message loop, until Terminate.
    void Run();

    // Destroys the forms, the last created first, then the application
    // window. A form that is shown, or hidden only by the minimise, runs its
    // hide handler first. Call it once the message loop has ended, with no
    // handler of a form running; a call from within it does nothing.
    void Shutdown() noexcept;

    // The system announced changed settings.
    std::function<void()> OnSettingChange;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Owned {
        std::unique_ptr<TForm> form;
        std::function<void()> forget;
    };
    void Adopt(std::unique_ptr<TForm> form, std::function<void()> forget);
    bool IsFormMessage(MSG& msg);
    void SizeChanged(WPARAM kind);
    void SessionEnding();
    void HideForms();
    void ShowForms();
    static void PutOnScreen(TForm& form, bool onScreen);

    std::string title_;
    std::vector<Owned> owned_;  // in creation order
    bool firstShowPending_ = false;
    bool shuttingDown_ = false;
    TGate gate_;  // from Initialize to Shutdown
};
