// The memory check a stranger's pointers pass (PointersHold): on pages made
// for each case, with the protection, the region's end and the contents
// that each rule is about. Then the check where it matters: messages sent
// from another thread of this process to a real control and a window of
// ours, whose pointers nobody marshals.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

#include "BothForms.h"
#include "Fakes.h"
#include "OtherThread.h"
#include "forms/MessageShapes.h"
#include "forms/Origin.h"

namespace {

SIZE_T PageSize() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

// Pages of one reservation, committed read-write for the test to fill, then
// each given its protection (0: reserved only).
class Pages {
public:
    explicit Pages(int count) : size_(PageSize()) {
        base_ = static_cast<BYTE*>(
            VirtualAlloc(nullptr, count * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    }
    ~Pages() { VirtualFree(base_, 0, MEM_RELEASE); }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    bool Made() const { return base_ != nullptr; }
    BYTE* Start(int i) const { return base_ + i * size_; }
    // The first byte past page i.
    BYTE* End(int i) const { return Start(i + 1); }
    bool Set(int i, DWORD protect) const {
        if (!protect) return VirtualFree(Start(i), size_, MEM_DECOMMIT) != 0;
        DWORD old = 0;
        return VirtualProtect(Start(i), size_, protect, &old) != 0;
    }

private:
    SIZE_T size_;
    BYTE* base_ = nullptr;
};

LPARAM L(const void* p) { return reinterpret_cast<LPARAM>(p); }
WPARAM W(const void* p) { return reinterpret_cast<WPARAM>(p); }

// A wide string of n characters 'x' and its 0, written so that it ends at
// `end`; returns its start.
wchar_t* WideEndingAt(BYTE* end, size_t n) {
    auto* s = reinterpret_cast<wchar_t*>(end) - (n + 1);
    for (size_t i = 0; i < n; ++i) s[i] = L'x';
    s[n] = 0;
    return s;
}

// ---- The protection of a page and the access a message asks -------------

struct Protection {
    const char* name;
    DWORD protect;  // 0: reserved, not committed
    bool reads, writes;
};

void PrintTo(const Protection& p, std::ostream* os) { *os << p.name; }

class MemoryCheckProtectionHidden : public ::testing::TestWithParam<Protection> {};

TEST_P(MemoryCheckProtectionHidden, TakesAPageOnlyWithTheAccessAsked) {
    const Protection& c = GetParam();
    Pages pages(1);
    ASSERT_TRUE(pages.Made());
    BYTE* middle = pages.Start(0) + 256;
    std::memcpy(middle + 64, L"abc", sizeof L"abc");
    ASSERT_TRUE(pages.Set(0, c.protect));

    EXPECT_EQ(PointersHold(TTM_SETMARGIN, 0, L(middle)), c.reads) << "a RECT read";
    EXPECT_EQ(Readable(middle, sizeof(RECT)), c.reads) << "Readable";
    EXPECT_EQ(PointersHold(TTM_GETMARGIN, 0, L(middle)), c.writes) << "a RECT written";
    EXPECT_EQ(PointersHold(TTM_ADJUSTRECT, TRUE, L(middle)), c.writes) << "a RECT read and written";
    EXPECT_EQ(PointersHold(UDM_GETRANGE32, W(middle), 0), c.writes) << "wParam's INT written";
    // Last: a string is read, which would take a guard page's guard.
    EXPECT_EQ(PointersHold(WM_SETTEXT, 0, L(middle + 64)), c.reads) << "a string read";
}

const Protection kProtections[] = {
    {"ReadWrite", PAGE_READWRITE, true, true},
    {"ExecuteReadWrite", PAGE_EXECUTE_READWRITE, true, true},
    {"ReadOnly", PAGE_READONLY, true, false},
    {"ExecuteRead", PAGE_EXECUTE_READ, true, false},
    {"ExecuteOnly", PAGE_EXECUTE, false, false},
    {"NoAccess", PAGE_NOACCESS, false, false},
    {"Guard", PAGE_READWRITE | PAGE_GUARD, false, false},
    {"GuardReadOnly", PAGE_READONLY | PAGE_GUARD, false, false},
    {"Reserved", 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Pages, MemoryCheckProtectionHidden, ::testing::ValuesIn(kProtections),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A range's last byte, and every region between -----------------------

// What follows the page that holds a structure.
class MemoryCheckNextRegionHidden : public ::testing::TestWithParam<Protection> {};

TEST_P(MemoryCheckNextRegionHidden, EveryByteOfARangeIsInMemoryWithTheAccess) {
    const Protection& next = GetParam();
    Pages pages(2);
    ASSERT_TRUE(pages.Made());
    BYTE* end = pages.End(0);
    std::memset(pages.Start(0), 0, end - pages.Start(0));
    ASSERT_TRUE(pages.Set(1, next.protect));

    // Its last byte the page's last, or the next page's first.
    EXPECT_TRUE(PointersHold(TTM_SETMARGIN, 0, L(end - sizeof(RECT))));
    EXPECT_EQ(PointersHold(TTM_SETMARGIN, 0, L(end - sizeof(RECT) + 1)), next.reads);
    EXPECT_EQ(PointersHold(TTM_GETMARGIN, 0, L(end - sizeof(RECT) + 1)), next.writes);
    EXPECT_TRUE(PointersHold(UDM_GETRANGE32, W(end - sizeof(INT)), L(end - sizeof(INT))));
    EXPECT_EQ(PointersHold(UDM_GETRANGE32, W(end - sizeof(INT) + 1), 0), next.writes);
    // A count from wParam: three accelerators fit, four do not.
    const BYTE* accels = end - 3 * sizeof(UDACCEL);
    EXPECT_TRUE(PointersHold(UDM_SETACCEL, 3, L(accels)));
    EXPECT_EQ(PointersHold(UDM_SETACCEL, 4, L(accels)), next.reads);
    // Counts no memory holds: one over the longest, one whose bytes would
    // wrap round to 0.
    EXPECT_FALSE(PointersHold(UDM_SETACCEL, 0x10001, L(accels)));
    EXPECT_FALSE(PointersHold(UDM_SETACCEL, ~WPARAM{0} / sizeof(UDACCEL) + 1, L(accels)));
    // The size chosen by wParam: a RECT fits, NCCALCSIZE_PARAMS do not.
    EXPECT_TRUE(PointersHold(WM_NCCALCSIZE, FALSE, L(end - sizeof(RECT))));
    EXPECT_EQ(PointersHold(WM_NCCALCSIZE, TRUE, L(end - sizeof(RECT))), next.writes);
    // A TTGETTITLE whose later fields lie in the next region.
    EXPECT_EQ(PointersHold(TTM_GETTITLE, 0, L(end - sizeof(TTGETTITLE) + sizeof(DWORD))),
              next.writes);
}

const Protection kNextRegions[] = {
    {"Reserved", 0, false, false},
    {"NoAccess", PAGE_NOACCESS, false, false},
    {"Guard", PAGE_READWRITE | PAGE_GUARD, false, false},
    {"ReadOnly", PAGE_READONLY, true, false},
};

INSTANTIATE_TEST_SUITE_P(Pages, MemoryCheckNextRegionHidden, ::testing::ValuesIn(kNextRegions),
                         [](const auto& info) { return std::string(info.param.name); });

// A range over three regions is taken only if each gives the access, the
// one between as well.
TEST(MemoryCheckHidden, ARangeOverThreeRegionsNeedsEachOfThem) {
    Pages pages(3);
    ASSERT_TRUE(pages.Made());
    const SIZE_T page = pages.End(0) - pages.Start(0);
    const BYTE* start = pages.End(0) - sizeof(UDACCEL);
    const WPARAM count = (page + 2 * sizeof(UDACCEL)) / sizeof(UDACCEL);  // into page 2
    ASSERT_TRUE(pages.Set(1, PAGE_READONLY));
    EXPECT_TRUE(PointersHold(UDM_SETACCEL, count, L(start))) << "read over three regions";
    EXPECT_FALSE(PointersHold(UDM_GETACCEL, count, L(start))) << "written over a read-only one";
    ASSERT_TRUE(pages.Set(1, PAGE_NOACCESS));
    EXPECT_FALSE(PointersHold(UDM_SETACCEL, count, L(start))) << "read over a no-access one";
    ASSERT_TRUE(pages.Set(1, 0));
    EXPECT_FALSE(PointersHold(UDM_SETACCEL, count, L(start))) << "read over a reserved one";
}

// ---- Strings ----------------------------------------------------------------

// A string is taken if it ends, with its 0, within readable memory, every
// character within one region, and within 0x10000 characters.
TEST(MemoryCheckHidden, AStringEndsWithinReadableMemory) {
    Pages pages(2);
    ASSERT_TRUE(pages.Made());
    BYTE* end = pages.End(0);
    std::memset(pages.Start(0), 'x', end - pages.Start(0));
    ASSERT_TRUE(pages.Set(1, PAGE_NOACCESS));

    const wchar_t* last = WideEndingAt(end, 5);  // its 0 the region's last character
    EXPECT_TRUE(PointersHold(WM_SETTEXT, 0, L(last)));
    EXPECT_TRUE(PointersHold(BCM_SETNOTE, 0, L(last)));
    reinterpret_cast<wchar_t*>(end)[-1] = L'x';
    // Its 0 would be the next region's first character.
    const wchar_t* runsOn = reinterpret_cast<const wchar_t*>(end) - 4;
    EXPECT_FALSE(PointersHold(WM_SETTEXT, 0, L(runsOn)));
    EXPECT_FALSE(PointersHold(CCM_SETWINDOWTHEME, 0, L(runsOn)));
    // At an odd address, its last character lies across the region's end.
    EXPECT_FALSE(PointersHold(WM_SETTEXT, 0, L(end - 7)));

    // The character set is the message's: "abc" and its 0 end the page as
    // ANSI text; read as wide characters the same bytes hold no 0.
    std::memcpy(end - 4, "abc", 4);
    EXPECT_TRUE(PointersHold(TTM_SETTITLEA, TTI_INFO, L(end - 4)));
    EXPECT_FALSE(PointersHold(TTM_SETTITLEW, TTI_INFO, L(end - 4)));
}

// A character that lies across a region's end is refused even where the next
// region is readable: each character is read from one region.
TEST(MemoryCheckHidden, ACharacterAcrossARegionsEndIsRefused) {
    Pages pages(2);
    ASSERT_TRUE(pages.Made());
    BYTE* end = pages.End(0);
    std::memset(pages.Start(0), 'x', end - pages.Start(0));
    std::memset(pages.Start(1), 0, end - pages.Start(0));
    ASSERT_TRUE(pages.Set(1, PAGE_READONLY));  // a region of its own
    // From an odd address: the character at end - 1 is ended by the next
    // region's first byte, 0.
    end[-1] = 0;
    EXPECT_FALSE(PointersHold(WM_SETTEXT, 0, L(end - 7)));
    // From an even one, the same 0 begins a whole character of the next
    // region.
    EXPECT_TRUE(PointersHold(WM_SETTEXT, 0, L(end - 6)));
}

// A string that does not end within 0x10000 characters, the 0 counted, is
// refused, however much memory it lies in.
TEST(MemoryCheckHidden, AStringThatNeverEndsIsRefused) {
    constexpr size_t kLongest = 0x10000;
    const SIZE_T bytes = (kLongest + 1) * sizeof(wchar_t);
    auto* text = static_cast<wchar_t*>(
        VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(text, nullptr);
    for (size_t i = 0; i <= kLongest; ++i) text[i] = L'x';
    EXPECT_FALSE(PointersHold(WM_SETTEXT, 0, L(text)));
    text[kLongest] = 0;  // the 0x10001st character
    EXPECT_FALSE(PointersHold(WM_SETTEXT, 0, L(text)));
    text[kLongest - 1] = 0;  // the 0x10000th
    EXPECT_TRUE(PointersHold(WM_SETTEXT, 0, L(text)));
    auto* ansi = reinterpret_cast<char*>(text);
    for (size_t i = 0; i <= kLongest; ++i) ansi[i] = 'x';
    EXPECT_FALSE(PointersHold(TTM_SETTITLEA, TTI_INFO, L(ansi)));
    ansi[kLongest - 1] = 0;
    EXPECT_TRUE(PointersHold(TTM_SETTITLEA, TTI_INFO, L(ansi)));
    VirtualFree(text, 0, MEM_RELEASE);
}

// ---- What the controls follow ------------------------------------------------

// Page 0 read-write holds the structures; page 1 read-only; page 2 no access.
class MemoryCheckFollowHidden : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pages.Made());
        std::memset(pages.Start(0), 0, pages.End(0) - pages.Start(0));
        std::memset(pages.Start(1), 'x', pages.End(1) - pages.Start(1));
        ASSERT_TRUE(pages.Set(1, PAGE_READONLY));
        ASSERT_TRUE(pages.Set(2, PAGE_NOACCESS));
    }
    // n characters that end where page 1 does, in the read-only page, or
    // ending at page 0's end, where they may be written.
    wchar_t* WritableEndingAtPage0(size_t n) const {
        return reinterpret_cast<wchar_t*>(pages.End(0)) - n;
    }
    wchar_t* ReadOnly() const { return reinterpret_cast<wchar_t*>(pages.Start(1)); }

    Pages pages{3};
};

// TTM_GETTITLE: the structure read and written, and its buffer of cch
// characters written.
TEST_F(MemoryCheckFollowHidden, ATitlesBufferIsWrittenForItsCount) {
    auto* title = reinterpret_cast<TTGETTITLE*>(pages.Start(0));
    title->dwSize = sizeof *title;
    title->cch = 8;
    title->pszTitle = WritableEndingAtPage0(8);
    EXPECT_TRUE(PointersHold(TTM_GETTITLE, 0, L(title)));
    title->cch = 9;
    EXPECT_FALSE(PointersHold(TTM_GETTITLE, 0, L(title))) << "a buffer one character short";
    title->cch = 8;
    title->pszTitle = ReadOnly();
    EXPECT_FALSE(PointersHold(TTM_GETTITLE, 0, L(title))) << "a read-only buffer";
    title->pszTitle = reinterpret_cast<wchar_t*>(pages.Start(2));
    EXPECT_FALSE(PointersHold(TTM_GETTITLE, 0, L(title))) << "a buffer in no memory of ours";
    title->pszTitle = nullptr;
    EXPECT_TRUE(PointersHold(TTM_GETTITLE, 0, L(title))) << "no buffer";
}

// A TOOLINFO is read (adding, setting) or read and written (asking); its
// text read as a string, or written up to INFOTIPSIZE characters, or for
// TTM_GETTEXT up to wParam's.
TEST_F(MemoryCheckFollowHidden, AToolsTextIsFollowedAsTheToolTakesIt) {
    auto* tool = reinterpret_cast<TTTOOLINFOW*>(pages.Start(0));
    tool->cbSize = sizeof *tool;
    const auto* stringEnd = reinterpret_cast<const wchar_t*>(pages.End(0)) - 3;  // L"\0\0\0"
    tool->lpszText = const_cast<wchar_t*>(stringEnd);
    EXPECT_TRUE(PointersHold(TTM_ADDTOOLW, 0, L(tool)));
    tool->lpszText = ReadOnly() + (pages.End(1) - pages.Start(1)) / sizeof(wchar_t) - 2;
    EXPECT_FALSE(PointersHold(TTM_ADDTOOLW, 0, L(tool))) << "a text that runs out of memory";
    EXPECT_FALSE(PointersHold(TTM_UPDATETIPTEXTW, 0, L(tool)));
    for (wchar_t* none :
         {LPSTR_TEXTCALLBACKW, MAKEINTRESOURCEW(5), static_cast<wchar_t*>(nullptr)}) {
        tool->lpszText = none;
        EXPECT_TRUE(PointersHold(TTM_ADDTOOLW, 0, L(tool))) << "a callback, a number or none";
    }

    tool->lpszText = WritableEndingAtPage0(INFOTIPSIZE);
    EXPECT_TRUE(PointersHold(TTM_GETTOOLINFOW, 0, L(tool)));
    EXPECT_TRUE(PointersHold(TTM_ENUMTOOLSW, 0, L(tool)));
    tool->lpszText = WritableEndingAtPage0(INFOTIPSIZE - 1);
    EXPECT_FALSE(PointersHold(TTM_GETTOOLINFOW, 0, L(tool))) << "a buffer one character short";
    tool->lpszText = ReadOnly();
    EXPECT_FALSE(PointersHold(TTM_GETTOOLINFOW, 0, L(tool))) << "a read-only buffer";

    tool->lpszText = WritableEndingAtPage0(10);
    EXPECT_TRUE(PointersHold(TTM_GETTEXTW, 10, L(tool)));
    EXPECT_FALSE(PointersHold(TTM_GETTEXTW, 11, L(tool)));
    EXPECT_FALSE(PointersHold(TTM_GETTEXTW, 0, L(tool))) << "0: INFOTIPSIZE characters";
    // ANSI characters take half the bytes.
    EXPECT_TRUE(PointersHold(TTM_GETTEXTA, 20, L(tool)));
    EXPECT_FALSE(PointersHold(TTM_GETTEXTA, 21, L(tool)));
}

// A tool in read-only memory may be read but not asked about.
TEST_F(MemoryCheckFollowHidden, AToolInReadOnlyMemoryIsOnlyRead) {
    const auto* tool = reinterpret_cast<const TTTOOLINFOW*>(ReadOnly());
    // Its text: 'x' characters, read on into the no-access page.
    EXPECT_FALSE(PointersHold(TTM_ADDTOOLW, 0, L(tool)));
    EXPECT_TRUE(PointersHold(TTM_DELTOOLW, 0, L(tool)));
    EXPECT_FALSE(PointersHold(TTM_GETTOOLINFOW, 0, L(tool)));
    EXPECT_FALSE(PointersHold(TTM_GETCURRENTTOOLW, 0, L(tool)));
    EXPECT_TRUE(PointersHold(TTM_GETCURRENTTOOLW, 0, 0)) << "0 asks for nothing";
    EXPECT_FALSE(PointersHold(TTM_GETTOOLINFOW, 0, 0)) << "0 where a tool must be";
}

// TTM_HITTEST writes the tool's text of the TTHITTESTINFO.
TEST_F(MemoryCheckFollowHidden, AHitTestsToolTextIsWritten) {
    auto* hit = reinterpret_cast<TTHITTESTINFOW*>(pages.Start(0));
    hit->ti.cbSize = sizeof hit->ti;
    hit->ti.lpszText = WritableEndingAtPage0(INFOTIPSIZE);
    EXPECT_TRUE(PointersHold(TTM_HITTESTW, 0, L(hit)));
    hit->ti.lpszText = ReadOnly();
    EXPECT_FALSE(PointersHold(TTM_HITTESTW, 0, L(hit)));
    EXPECT_FALSE(PointersHold(TTM_HITTESTW, 0, L(ReadOnly()))) << "the structure read-only";
}

// BCM_GETNOTE: wParam's DWORD, read and written back, counts the characters
// of lParam's buffer.
TEST_F(MemoryCheckFollowHidden, ANotesBufferIsWrittenForTheCountAtWParam) {
    auto* count = reinterpret_cast<DWORD*>(pages.Start(0));
    *count = 10;
    const wchar_t* buffer = WritableEndingAtPage0(10);
    EXPECT_TRUE(PointersHold(BCM_GETNOTE, W(count), L(buffer)));
    *count = 11;
    EXPECT_FALSE(PointersHold(BCM_GETNOTE, W(count), L(buffer)));
    // A count the buffer holds, but in read-only memory: the control writes
    // the note's length back.
    ASSERT_TRUE(pages.Set(1, PAGE_READWRITE));
    *reinterpret_cast<DWORD*>(ReadOnly()) = 10;
    ASSERT_TRUE(pages.Set(1, PAGE_READONLY));
    EXPECT_FALSE(PointersHold(BCM_GETNOTE, W(ReadOnly()), L(buffer))) << "a read-only count";
    EXPECT_FALSE(PointersHold(BCM_GETNOTE, 0, L(buffer))) << "no count";
}

// ---- From another thread, to the windows ---------------------------------

// The access violations raised in this process: the system may swallow
// one in a window procedure that a sent message runs, so a fault would pass
// unseen.
LONG violations = 0;
LONG CALLBACK NoteViolation(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        InterlockedIncrement(&violations);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The forms made, not shown: a tooltip of the meter, a panel of ours.
class MemoryCheckFromAnotherThreadHidden : public BothForms<> {
protected:
    void SetUp() override {
        violations = 0;
        noting_ = AddVectoredExceptionHandler(1, NoteViolation);
        ASSERT_NE(noting_, nullptr);
        settings.values = {{"X", "30"}, {"Y", "40"}, {"モード", "0"}, {"間隔", "1"}, {"表示", "1"}};
        MakeForms();
        HWND meter = meter_->Handle();
        SendMessageW(meter, WM_SETCURSOR, reinterpret_cast<WPARAM>(meter),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        hints = FindHintWindow(meter);
        ASSERT_NE(hints, nullptr);
        ASSERT_TRUE(pages.Made());
    }
    void TearDown() override {
        EXPECT_EQ(violations, 0) << "a window procedure faulted";
        if (noting_) RemoveVectoredExceptionHandler(noting_);
        BothForms::TearDown();
    }

    void* noting_ = nullptr;
    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
    Pages pages{2};
    HWND hints = nullptr;
};

// A tooltip of ours writes its margins only where the memory takes them.
TEST_F(MemoryCheckFromAnotherThreadHidden, ATooltipWritesItsMarginOnlyWhereItMay) {
    const RECT margin{1, 2, 3, 4};
    SendMessageW(hints, TTM_SETMARGIN, 0, L(&margin));
    auto* writable = reinterpret_cast<RECT*>(pages.Start(0));
    auto* readOnly = reinterpret_cast<RECT*>(pages.Start(1));
    std::memset(writable, 0x7F, sizeof *writable);
    std::memset(readOnly, 0x7F, sizeof *readOnly);
    ASSERT_TRUE(pages.Set(1, PAGE_READONLY));
    ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(hints, TTM_GETMARGIN, 0, L(writable)); }));
    EXPECT_TRUE(EqualRect(writable, &margin)) << "a writable RECT was not written";
    ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(hints, TTM_GETMARGIN, 0, L(readOnly)); }));
    EXPECT_EQ(readOnly->left, 0x7F7F7F7F);
}

// A window of ours takes a text only if it ends within readable memory.
TEST_F(MemoryCheckFromAnotherThreadHidden, APanelTakesOnlyATextThatEnds) {
    HWND panel = meter_->pnlPhys.Handle();
    std::memset(pages.Start(0), 'x', pages.End(0) - pages.Start(0));
    ASSERT_TRUE(pages.Set(1, PAGE_NOACCESS));
    const wchar_t* runsOn = reinterpret_cast<const wchar_t*>(pages.End(0)) - 4;
    ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(panel, WM_SETTEXT, 0, L(L"-")); }));
    ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(panel, WM_SETTEXT, 0, L(runsOn)); }));
    wchar_t text[16] = L"";
    GetWindowTextW(panel, text, 16);
    EXPECT_STREQ(text, L"-") << "a text that runs out of memory was taken";
    const wchar_t* ends = WideEndingAt(pages.End(0), 3);
    ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(panel, WM_SETTEXT, 0, L(ends)); }));
    GetWindowTextW(panel, text, 16);
    EXPECT_STREQ(text, L"xxx");
}

}  // namespace
