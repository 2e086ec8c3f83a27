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

}  // namespace e2e
