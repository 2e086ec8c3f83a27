// The end of the session while an error box is open inside a form's show:
// the box's message loop hands WM_ENDSESSION to the application window.
// The position must be written then, with no box, and the program told to
// end; but no form may be destroyed while its Show is still on the stack.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "resource.h"

namespace {

bool showRunning = false;
bool destroyedWhileShowing = false;

// A form that records whether it was destroyed while a Show of the test
// was running.
template <class Form>
class Watched : public Form {
public:
    using Form::Form;
    ~Watched() override {
        if (showRunning) destroyedWhileShowing = true;
    }
};

// The application owns the forms and forgets them through these.
Watched<TfrmMain>* meter = nullptr;
Watched<TfrmSetup>* dialog = nullptr;

// The error box as the user would leave it open: recorded, and while it is
// "open" the session ends.
class BoxOpenAtSessionEnd final : public ErrorBoxPresenter {
public:
    void Present(const std::string& text) override {
        RecordErrorBox(text);
        if (open_) return;
        open_ = true;
        SendMessageW(TestApplication().Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        open_ = false;
    }

private:
    bool open_ = false;
};

void ShowWatched(TForm& form) {
    showRunning = true;
    form.Show();
    showRunning = false;
}

TEST(SessionEnd, EndingWhileABoxIsOpenInAShowWritesTellsNothingAndDestroysNoShowingForm) {
    for (bool inDialog : {false, true}) {
        SCOPED_TRACE(inDialog ? "the dialog's show" : "the meter's first show");
        FakeSettings settings;
        const InstalledSettings installedSettings(settings);
        ReportedErrors().clear();
        destroyedWhileShowing = false;
        TestApplication().CreateForm(meter);
        frmMain = meter;
        std::optional<InstalledMeterDisplay> installedDisplay(std::in_place, meter);
        TestApplication().CreateForm(dialog);
        frmSetup = dialog;
        if (inDialog) ShowWatched(*meter);
        const std::vector<std::string> position = {"write X=" + std::to_string(meter->Left()),
                                                   "write Y=" + std::to_string(meter->Top())};
        settings.values[inDialog ? "モード" : "X"] = "abc";
        settings.failWrite = "*";  // and the session's writes fail too
        settings.log.clear();

        BoxOpenAtSessionEnd box;
        {
            const InstalledErrorBox installedBox(&box, &ErrorBoxRecorder());
            ShowWatched(inDialog ? static_cast<TForm&>(*dialog) : static_cast<TForm&>(*meter));
        }

        EXPECT_FALSE(destroyedWhileShowing);
        // The bad setting's box only: nobody can answer one at the session's end.
        EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"'abc' は整数ではありません."});
        ASSERT_GE(settings.log.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(settings.log.end() - 2, settings.log.end()), position);
        MSG quit;
        EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            << "the program was not told to end";

        // What the entry point does once its loop has ended; then a new
        // application window for the tests that follow.
        TestApplication().Shutdown();
        EXPECT_EQ(meter, nullptr);
        EXPECT_EQ(dialog, nullptr);
        frmMain = nullptr;
        frmSetup = nullptr;
        installedDisplay.reset();
        SetErrorBoxesShown(true);
        TestApplication().Initialize(TestApplication().Title(), IDI_KOMOREBI);
    }
}

}  // namespace
