// When the controls' windows are made: by the form, once it is constructed,
// or at its first show for a form whose controls wait. A control's author
// writes only how its windows are made, never when.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/Application.h"
#include "forms/Control.h"
#include "forms/Form.h"
#include "resource.h"

namespace {

// A control as a new author would write it: a constructor that only
// declares it, and how its one window is made.
class TPlainControl final : public TControl {
public:
    explicit TPlainControl(TForm& owner) : TControl(owner, 77, {4, 4, 40, 16}) {}
    HWND Handle() const override { return window_.get(); }
    void MakeWindows() override { window_ = CreateOwnWindow(L"STATIC", L"plain", 0); }

private:
    UniqueWindow window_;
};

class TPlainForm : public TForm {
public:
    TPlainForm(TFormHost& application, bool controlsAtFirstShow)
        : TForm(application, {.className = L"TPlainForm",
                              .left = 0,
                              .top = 0,
                              .clientWidth = 60,
                              .clientHeight = 30,
                              .style = WS_POPUP | WS_CAPTION,
                              .color = clBtnFace,
                              .font = {"ＭＳ Ｐゴシック", 12, false},
                              .iconId = 0,
                              .controlsAtFirstShow = controlsAtFirstShow}),
          control(*this) {}

    TPlainControl control;
};

struct Making {
    const char* name;
    bool controlsAtFirstShow;
};

void PrintTo(const Making& m, std::ostream* os) { *os << m.name; }

class PlainControl : public ::testing::TestWithParam<Making> {};

TEST_P(PlainControl, GetsItsWindowFromTheFormWhenDue) {
    const Making& m = GetParam();
    TMadeForm<TPlainForm> form(TestApplication(), m.controlsAtFirstShow);
    if (m.controlsAtFirstShow) {
        EXPECT_EQ(form.control.Handle(), nullptr) << "made before the first show";
    } else {
        ASSERT_NE(form.control.Handle(), nullptr) << "not made with the form";
    }
    form.Show();
    HWND window = form.control.Handle();
    ASSERT_NE(window, nullptr) << "not made at the first show";
    EXPECT_EQ(GetParent(window), form.Handle());
    EXPECT_EQ(GetDlgCtrlID(window), 77);
    wchar_t text[16] = {};
    GetWindowTextW(window, text, 16);
    EXPECT_STREQ(text, L"plain");
    form.Hide();
}

const Making kMakings[] = {
    {"WithTheForm", false},
    {"AtTheFirstShow", true},
};

INSTANTIATE_TEST_SUITE_P(Made, PlainControl, ::testing::ValuesIn(kMakings),
                         [](const auto& info) { return std::string(info.param.name); });

// As the entry point makes them: the meter with its controls' windows as
// soon as CreateForm returns, the dialog, which most runs never open, only
// its own window until its first show.
TEST(CreateForm, MakesTheMetersControlsAtOnceAndTheDialogsAtItsFirstShow) {
    FakeSettings settings;
    const InstalledSettings installedSettings(settings);
    settings.values = {{"モード", "0"}, {"間隔", "1"}, {"表示", "1"}};
    TfrmMain* meter = nullptr;
    TfrmSetup* dialog = nullptr;
    TestApplication().CreateForm(meter);
    TestApplication().CreateForm(dialog);
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(dialog, nullptr);
    for (HWND control :
         {meter->bbtnSystem.Handle(), meter->pnlPhys.Handle(), meter->pnlVirtual.Handle()}) {
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), meter->Handle());
    }
    EXPECT_EQ(GetWindow(dialog->Handle(), GW_CHILD), nullptr);
    EXPECT_EQ(dialog->rgMode.Handle(), nullptr);

    dialog->Show();
    EXPECT_NE(dialog->rgMode.Handle(), nullptr);
    EXPECT_NE(dialog->rgType.ItemHandle(1), nullptr);
    EXPECT_NE(dialog->bbtnReturn.Handle(), nullptr);
    dialog->Hide();

    // The forms go as at the program's end; then a new application window
    // for the tests that follow.
    TestApplication().Shutdown();
    EXPECT_EQ(meter, nullptr);
    EXPECT_EQ(dialog, nullptr);
    TestApplication().Initialize(TestApplication().Title(), IDI_KOMOREBI);
}

}  // namespace
