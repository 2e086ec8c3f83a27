// The pure rules of the windows: the meter's timer interval, the centred
// edge of a form and the error box's text.
#include <gtest/gtest.h>

#include <cstdint>

#include "Usub.h"
#include "platform/Rules.h"

namespace {

// The interval rule: seconds x 1000 in 32-bit arithmetic, 0 stops, nothing
// below one second, wrapped products kept as they are otherwise.
TEST(MeterTimerInterval, NeverBelowOneSecondExceptZero) {
    struct Case {
        int32_t seconds;
        uint32_t ms;
    } cases[] = {
        {1, 1000u},
        {60, 60000u},
        {0, 0u},
        {2147483, 2147483000u},
        {4294967, 4294967000u},
        {-1, 4294966296u},      // wraps: about 49.7 days
        {-2147483647 - 1, 0u},  // 2^31 x 1000 wraps to 0: stopped
        {536870912, 0u},        // 2^29 x 1000 wraps to 0: stopped
        {4294968, 1000u},       // wraps to 704 ms: raised
        {-4294967, 1000u},      // wraps to 296 ms: raised
        {2147483647, 4294966296u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeterTimerInterval(c.seconds), c.ms) << c.seconds;
    }
}

TEST(CenteredEdge, HalvesTheDifferenceTruncatedAndNeverBelowZero) {
    const struct {
        int screen, size, edge;
    } cases[] = {{1024, 238, 393}, {1023, 238, 392}, {240, 238, 1}, {239, 238, 0},
                 {238, 238, 0},    {200, 238, 0},    {0, 238, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CenteredEdge(c.screen, c.size), c.edge) << c.screen << " " << c.size;
    }
}

struct FullStopCase {
    const char* message;
    const char* shown;
};

TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersAboveIt) {
    const FullStopCase cases[] = {
        {"'abc' は整数ではありません", "'abc' は整数ではありません."},  // Japanese last
        {"タイマーを取得できません", "タイマーを取得できません."},
        {"設定を保存できません: 表", "設定を保存できません: 表."},  // 95 5C: trail byte '\'
        {"ｱ", "ｱ."},                                                // half-width kana, one byte
        {"abc", "abc."},
        {"a/", "a/."},  // '/' is the first character above '.'
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"a-", "a-"},
        {"(x)", "(x)"},
        {"a ", "a "},
        {"a\n", "a\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << "message: " << c.message;
    }
}

TEST(ErrorBoxText, ALeadByteWithoutItsSecondByteCountsAsOneCharacter) {
    EXPECT_EQ(ErrorBoxText("ab\x81"), "ab\x81.");
}

}  // namespace
