#include "checks.h"

#include <gtest/gtest.h>

namespace e2e {

std::string Position(int x, int y) {
    return "[フォーム位置]\r\nX=" + std::to_string(x) + "\r\nY=" + std::to_string(y) + "\r\n";
}

std::string IniText(const std::optional<std::string>& bytes) {
    return bytes ? "\"" + Utf8(FromCp932(*bytes)) + "\"" : std::string("(no file)");
}

void ExpectIni(const Program& p, const std::string& expected) {
    auto got = p.ReadIni();
    ASSERT_TRUE(got) << "no settings file at " << Utf8(p.IniPath());
    EXPECT_EQ(*got, expected) << "settings file " << IniText(got) << ", expected "
                              << IniText(expected);
}

void CloseAndExpectExit0(Program& p, HWND target, UINT msg, WPARAM wp) {
    PostMessageW(target, msg, wp, 0);
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
}

void ExpectItMovesSavesAndEnds(Program& p, HWND meter) {
    ASSERT_TRUE(
        SetWindowPos(meter, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    CloseAndExpectExit0(p, meter);
    const auto ini = p.ReadIni();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->substr(0, ini->find("[設定]")), Position(30, 40));
}

}  // namespace e2e
