// A top-level form owned by the application window. Its show handler runs
// before the window reaches the screen, its hide handler before it leaves.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forms/Child.h"
#include "forms/FormHost.h"
#include "forms/Graphics.h"
#include "forms/Hints.h"
#include "forms/Window.h"

// Where a form is placed when it is first shown.
enum class TPosition {
    poDesigned,      // at the designed left and top
    poScreenCenter,  // centred on the screen, after its show handler
};

struct TFormSpec {
    const wchar_t* className;
    int left, top;                  // designed place of the whole window, screen pixels
    int clientWidth, clientHeight;  // 96-dpi pixels
    DWORD style;
    TColor color;    // background
    TFontSpec font;  // the form's own font, for controls without one
    int iconId;      // 0: none
    DWORD exStyle = 0;
    TPosition position = TPosition::poDesigned;
    // The controls' windows wait for the form's first show (or for
    // CreateControls): a form that starts hidden and is seldom opened costs
    // only its own window at start-up. Until then each control keeps what
    // it is set to and its window shows that when it is made. Otherwise they
    // are made once the form is constructed (TMadeForm).
    bool controlsAtFirstShow = false;
    // Told to screen readers as a dialog box, as the system tells of one;
    // otherwise the client area of its window.
    bool dialog = false;
};

class TForm : public TWindow {
public:
    // application: the one that owns the form; it outlives the form.
    TForm(TFormHost& application, const TFormSpec& design);
    ~TForm() override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    // The whole window's edges, in screen pixels.
    int32_t Left() const;
    int32_t Top() const;
    void SetLeft(int32_t left);
    void SetTop(int32_t top);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // Shown as far as the program is concerned: also while the minimise has
    // taken the window off the screen.
    bool Visible() const { return visible_; }
    // From hidden: OnShow, then (the first time) placed by the design's
    // position, then on the screen (unless the program is minimised; then at
    // the restore). Already shown: brought to the front, nothing else.
    void Show();
    // From shown: OnHide, then off the screen.
    void Hide();
    // As by its close box: the main form ends the program, any other form
    // is hidden (the application's rule).
    void Close();

    UINT Dpi() const { return dpi_; }
    HFONT FontHandle() const { return font_.get(); }
    const TFontSpec& FontSpec() const { return spec_.font; }
    TColor Color() const { return spec_.color; }

    // Makes the windows of the controls that wait for the first show, in
    // creation order; nothing once they exist.
    void CreateControls();
    bool ControlsCreated() const { return controlsCreated_; }

    // Used by the controls.
    void AddControl(TChild* control);
    void RemoveControl(TChild* control) noexcept;
    THints& Hints() { return hints_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The whole form is constructed, controls included: the controls'
    // windows are made now unless they wait for the first show.
    void Constructed();

private:
    void Activate(WORD state);
    // suggested: the window's place and size at the new scale, from Windows;
    // nullptr keeps the place.
    void ApplyDpi(UINT dpi, const RECT* suggested);
    // WM_DPICHANGED, as any program may send it.
    void DpiChanged(UINT dpi, LPARAM lParam);
    void Resize();
    void FocusControl();
    // The answer to DM_GETDEFID.
    LRESULT DefaultButton() const;
    void MoveTo(int left, int top);

    TFormHost& application_;
    TFormSpec spec_;
    UINT dpi_ = 96;
    UniqueFont font_;
    std::string caption_;
    bool visible_ = false;
    bool shownBefore_ = false;
    bool controlsCreated_ = false;
    std::vector<TChild*> controls_;
    THints hints_{*this};
    HWND focus_ = nullptr;
};

// A form as it is made (CreateForm makes every form so): the controls'
// windows are made only once T, and so every control on it, is wholly
// constructed, so no control's constructor has to make them.
template <class T>
class TMadeForm final : public T {
public:
    template <class... Args>
    explicit TMadeForm(Args&&... args) : T(std::forward<Args>(args)...) {
        this->Constructed();
    }
};
