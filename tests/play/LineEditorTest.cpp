/*
 * Tests of the line editor, run without a terminal through the console's test hooks. Read hands
 * the keys to the console as raw bytes, sends everything the editor writes into a string, and
 * reads one line into a buffer filled with '#' so that any write past the given size shows. Shown
 * replays that output after a prompt "=" on a VirtualScreen, and the tests check its text, cursor,
 * inverted cells and bells. History and the active keyword dictionary are global, so the fixture
 * clears both before and after each test. Most cases run at several widths, where 0 means plain
 * output with no escapes.
 */
#include "play/LineEditor.h"

#include "play/Keywords.h"
#include "support/VirtualScreen.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Keys as the console gives them: extended keys are the prefix 224 (or 0 for function keys)
// followed by their second code.
std::string Ext(int code) {
    // Brace-initialising the string gives exactly two bytes, the prefix 224 and the code, with
    // each value cast to char.
    return std::string{static_cast<char>(0xE0), static_cast<char>(code)};
}
std::string Fn(int code) {
    // An initializer list keeps the leading NUL byte, which a string built from a C literal would
    // stop at.
    return std::string{'\0', static_cast<char>(code)};
}
// Editing keys take their second codes from the console constants, while function keys are built
// from their second codes directly.
const std::string UP = Ext(kConsoleKeyUp), DOWN = Ext(kConsoleKeyDown), LEFT = Ext(kConsoleKeyLeft),
                  RIGHT = Ext(kConsoleKeyRight), HOME = Ext(kConsoleKeyHome),
                  END = Ext(kConsoleKeyEnd), PGUP = Ext(kConsoleKeyPgUp),
                  PGDN = Ext(kConsoleKeyPgDn), DEL = Ext(kConsoleKeyDel), INS = Ext(kConsoleKeyIns),
                  F1 = Fn(59), F2 = Fn(60), F3 = Fn(61), F7 = Fn(65), F8 = Fn(66), F9 = Fn(67),
                  ALT_F7 = Fn(kConsoleKeyAltF7);
const std::string ESC = "\x1b", BS = "\b", CTRL_BS = "\x7f", TAB = "\t", ENTER = "\r",
                  CTRL_R = "\x12";

// A count of 0 or less gives the empty string.
std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

// A line of "" and a null line are told apart only by the pointer: text stays empty when line is
// null.
struct EditRun {
    const char* line; // nullptr when ReadLine gave null
    std::string text;
    std::string out; // what the editor wrote
};

class LineEditor : public ::testing::Test {
protected:
    // History and the active dictionary outlive a test, so each test starts with none of either.
    void SetUp() override {
        HistoryClear();
        KeywordSetActive(nullptr);
    }
    // Tests that set the console hooks themselves may return early on a failed ASSERT, so the
    // hooks are reset here as well.
    void TearDown() override {
        ConsoleSetInputForTesting(nullptr, 0);
        ConsoleSetScreenForTesting(nullptr, 0, 0);
        KeywordSetActive(nullptr);
        HistoryClear();
    }

    // Reads one line from the keys. width 0: plain output; otherwise a screen of that width
    // whose cursor stands after the prompt "=".
    EditRun Read(const std::string& keys, int width = 0, bool withHistory = true,
                 uint32_t size = 256) {
        // The console reads from keys' bytes in place, so the caller's string must live until
        // ReadLine returns.
        ConsoleSetInputForTesting(keys.data(), static_cast<unsigned>(keys.size()));
        EditRun r;
        // The third argument is the column the fake terminal answers when the editor asks: 1, just
        // after the one-character prompt that Shown puts first.
        ConsoleSetScreenForTesting(&r.out, width, 1);
        // The buffer is one byte longer than the size ReadLine is given, so byte [size] must still
        // be '#' after the read.
        m_Buffer.assign(size + 1, '#');
        r.line = ReadLine(m_Buffer.data(), size, withHistory);
        if (r.line) {
            r.text = r.line;
        }
        ConsoleSetScreenForTesting(nullptr, 0, 0);
        return r;
    }

    // The screen after the prompt and the editor's output.
    static VirtualScreen Shown(const EditRun& r, int width) {
        // Width 0 is plain output with no wrapping, so 1000 columns keeps it on one row.
        // WrappedRows is called with 1000 to match.
        VirtualScreen screen(width ? width : 1000);
        // The prompt is fed first because the editor draws as though its line starts at column 1.
        screen.Feed("=");
        screen.Feed(r.out);
        return screen;
    }

    static void AddHistory(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            HistoryAdd(l.c_str());
        }
    }

    // Keys typed over a fresh history of the given lines, and the line they give.
    struct KeyCase {
        std::string keys;
        std::string line;
    };
    // Each Read with history stores its line, so the history is cleared and refilled for every
    // case to keep one case's line out of the next.
    void ExpectLines(const std::vector<std::string>& history, const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(c.line);
            HistoryClear();
            AddHistory(history);
            EXPECT_EQ(Read(c.keys + ENTER).text, c.line);
        }
    }

    // Kept as a member so that tests can inspect the buffer's bytes after Read has returned.
    std::string m_Buffer;
};

TEST_F(LineEditor, EditingKeysGiveTheLineAndTheScreenShowsIt) {
    struct Case {
        const char* name;
        std::string keys;
        std::string line;
    };
    const Case cases[] = {
        {"typing", "abc", "abc"},
        {"home then insert", "abc" + HOME + "x", "xabc"},
        {"del under the cursor", "abcdef" + LEFT + LEFT + DEL, "abcdf"},
        {"del at the end does nothing", "abc" + DEL, "abc"},
        {"backspace mid-line", "abc" + LEFT + BS, "ac"},
        {"backspace at the start does nothing", "abc" + HOME + BS, "abc"},
        {"right stops at the end", "ab" + RIGHT + "c", "abc"},
        {"left stops at the start", "ab" + HOME + LEFT + "x", "xab"},
        {"end after home", "abc" + HOME + END + "d", "abcd"},
        {"esc empties the line", "abc" + ESC + "xy", "xy"},
        {"ctrl+backspace: word, then blanks", "set hd" + CTRL_BS, "set"},
        {"ctrl+backspace twice", "set hd" + CTRL_BS + CTRL_BS, ""},
        {"ctrl+backspace with blanks before the cursor", "a  b" + LEFT + CTRL_BS, "ab"},
        {"ctrl+backspace at the start", "one two" + HOME + CTRL_BS, "one two"},
        {"ins, F2 and control keys are ignored", "ab" + INS + F2 + "\x01" + "c", "abc"},
        {"enter mid-line keeps the whole line", "abc" + HOME, "abc"},
        {"long line: insert at both ends", "abcdefghijklmnopqrst" + HOME + "X" + END + "Y",
         "XabcdefghijklmnopqrstY"},
        {"long line: delete across the wrap", "0123456789abcdef" + Repeat(LEFT, 8) + BS + BS + "-",
         "012345-89abcdef"},
        {"long line: esc", "0123456789abcdef" + Repeat(LEFT, 3) + ESC + "z", "z"},
    };
    // Widths 7 and 5 make most of these lines wrap, so every edit is also checked across a row
    // boundary.
    for (int width : {0, 80, 7, 5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            EditRun r = Read(c.keys + ENTER, width, false);
            EXPECT_EQ(r.text, c.line);
            // An empty line comes back as null, for example after "ctrl+backspace twice".
            EXPECT_EQ(r.line == nullptr, c.line.empty());
            VirtualScreen screen = Shown(r, width);
            // Only the prompt and the final line may be left on the screen: everything drawn while
            // editing must have been erased or overwritten.
            EXPECT_EQ(screen.Text(), WrappedRows("=" + c.line, width ? width : 1000));
            // No inverted cell means the caret was hidden before Enter ended the line.
            EXPECT_TRUE(screen.Inverted().empty());
            EXPECT_EQ(screen.CursorColumn(), 0); // the line ended with a line feed
        }
    }
}

// The size counts the terminating NUL, so 256 holds 255 characters and each key that doesn't fit
// rings the bell once. With size 4, "abc", Left and Backspace leave "ac". Then x makes "axc",
// which is full, and y rings the bell.
TEST_F(LineEditor, TheLineKeepsToItsSizeAndRingsTheBell) {
    struct Case {
        uint32_t size;
        std::string keys;
        std::string line;
        int bells;
    };
    const Case cases[] = {
        {256, Repeat("a", 255), Repeat("a", 255), 0},
        {256, Repeat("a", 256), Repeat("a", 255), 1},
        {256, Repeat("a", 255) + HOME + "b", Repeat("a", 255), 1},
        {4, "abcd", "abc", 1},
        {4, "abc" + LEFT + BS + "xy", "axc", 1},
        {1, "a", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        EditRun r = Read(c.keys + ENTER, 0, false, c.size);
        EXPECT_EQ(r.text, c.line);
        EXPECT_EQ(Shown(r, 0).Bells(), c.bells);
        EXPECT_EQ(m_Buffer[c.size], '#'); // nothing written past the buffer
    }
}

// The rows a screen of width columns shows for text written from column 0, trailing blanks cut.
std::string WrappedRows(const std::string& text, int width) {
    std::string rows;
    // Cuts the text into rows of width characters. For example, "=abc" at width 2 gives "=a" and
    // "bc".
    for (size_t i = 0; i < text.size(); i += width) {
        std::string row = text.substr(i, width);
        // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        rows += (i ? "\n" : "") + row;
    }
    return rows;
}

// The line must continue right after text already on the screen, whether or not the terminal
// reports the cursor column.
TEST_F(LineEditor, TheLineBeginsAfterWhatWasWrittenWhetherTheTerminalAnswersOrNot) {
    // Edits across the wrap of a 20-column screen: Left 21 times, Backspace, "MID", Home, "p".
    const std::string keys =
        "rint \"abcdefghijklmnopqrstuvwxyz\"" + Repeat(LEFT, 21) + BS + "MID" + HOME + "p";
    const std::string line = "print \"abcdeMIDghijklmnopqrstuvwxyz\"";
    // Written before the line: nothing, the prompt, output without a line end, a question, a
    // full row (the cursor waits to wrap), and more than a row.
    const std::string befores[] = {
        "", "=", "abc", "Name? ", std::string(19, 'x'), std::string(20, 'x'), std::string(25, 'x')};
    for (const std::string& before : befores) {
        // The column the terminal answers (as xterm does: the last column while the cursor
        // waits to wrap), or no answer.
        VirtualScreen written(20);
        written.Feed(before);
        // -1 means no answer. Otherwise the answer is the column the screen reached after before:
        // 5 for 25 x's, and 19 for 20 x's, because the cursor waits to wrap there.
        for (int answer : {-1, written.CursorColumn()}) {
            SCOPED_TRACE(before + ", answer " + std::to_string(answer));
            ConsoleSetInputForTesting(keys.data(), static_cast<unsigned>(keys.size()));
            std::string out;
            ConsoleSetScreenForTesting(&out, 20, answer);
            // before goes through the console, not straight into out, so when no answer comes the
            // column can only come from what the console saw written.
            ConsoleWrite(before.c_str());
            char buffer[256];
            const char* got = ReadLine(buffer, sizeof buffer, false);
            ConsoleSetScreenForTesting(nullptr, 0, 0);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::string(got), line);
            VirtualScreen screen(20);
            screen.Feed(out);
            // The expected screen is before and the line laid out as one run of text, so no blank
            // or extra row may come between them.
            EXPECT_EQ(screen.Text(), WrappedRows(before + line, 20));
        }
    }
}

// Width 0 echoes the typed keys and a line feed, with no escapes.
TEST_F(LineEditor, PlainOutputEchoesTheLineForTranscripts) {
    EditRun r = Read("r 0\r");
    EXPECT_EQ(r.out, "r 0\n");
    EXPECT_STREQ(r.line, "r 0");
}

// Input that ends before Enter still gives the line typed so far. After that the end is reported,
// and the next read gives null and leaves an empty buffer.
TEST_F(LineEditor, EndOfInputEndsTheLineAndIsReported) {
    EditRun r = Read("abc");
    EXPECT_STREQ(r.line, "abc");
    EXPECT_TRUE(LineInputEnded());
    char buffer[16];
    EXPECT_EQ(ReadCommandLine(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(buffer[0], 0);
}

// A line erased back to nothing counts as empty, just like Enter alone.
TEST_F(LineEditor, EmptyLinesGiveNullAndAreNotStored) {
    EditRun r = Read(ENTER);
    EXPECT_EQ(r.line, nullptr);
    EXPECT_EQ(m_Buffer[0], 0);
    EXPECT_EQ(HistoryCount(), 0u);
    Read("ab" + BS + BS + ENTER);
    EXPECT_EQ(HistoryCount(), 0u);
}

// The plain read of "b" is not stored, but the second "a" is. Entry 0 is the oldest, so entry 1 is
// that second "a".
TEST_F(LineEditor, LinesReadWithHistoryAreStoredPlainOnesNot) {
    Read("a" + ENTER);
    Read("b" + ENTER, 0, false);
    Read("a" + ENTER);
    ASSERT_EQ(HistoryCount(), 2u); // equal lines are stored again
    char buffer[8];
    ASSERT_TRUE(HistoryEntry(buffer, sizeof buffer, 1));
    EXPECT_STREQ(buffer, "a");
}

// The history is a, b, c, oldest first. Up starts at the newest line and stops at the oldest. PgUp
// goes to the oldest and PgDn to the newest. Down past the newest empties the line, and a recall
// replaces text already typed.
TEST_F(LineEditor, RecallKeysAfterThreeLines) {
    const std::vector<KeyCase> cases = {
        {UP, "c"},
        {UP + UP, "b"},
        {Repeat(UP, 5), "a"},
        {UP + UP + DOWN, "c"},
        {UP + DOWN, ""},
        {UP + DOWN + UP, "c"},
        {PGUP, "a"},
        {PGUP + DOWN, "b"},
        {PGUP + PGDN, "c"},
        {UP + UP + F3, "b"},
        {UP + UP + CTRL_R, "c"},
        {"xyz" + UP, "c"},
        {"xyz" + DOWN, ""},
    };
    ExpectLines({"a", "b", "c"}, cases);
}

// At width 6, "long line" wraps, yet the screen ends up showing only "=a", so the wrapped row was
// erased.
TEST_F(LineEditor, RecallReplacesTheShownLine) {
    for (int width : {0, 6}) {
        SCOPED_TRACE(width);
        HistoryClear();
        AddHistory({"a", "long line"});
        EditRun r = Read("some text" + UP + UP + ENTER, width);
        EXPECT_EQ(r.text, "a");
        EXPECT_EQ(Shown(r, width).Text(), "=a");
    }
}

// Size 5 holds four characters, so "abcdefgh" is cut to "abcd".
TEST_F(LineEditor, RecallIsCutToTheLineSize) {
    AddHistory({"abcdefgh"});
    EditRun r = Read(UP + ENTER, 0, true, 5);
    EXPECT_EQ(r.text, "abcd");
    EXPECT_EQ(m_Buffer[5], '#');
}

// Without history every history key does nothing. The line stays empty and nothing is stored.
TEST_F(LineEditor, HistoryKeysAreOffInPlainLines) {
    AddHistory({"a"});
    EXPECT_EQ(Read(UP + CTRL_R + PGUP + F3 + F1 + F8 + F7 + F9 + ENTER, 0, false).line, nullptr);
    EXPECT_EQ(HistoryCount(), 1u);
}

// After 33 reads the history holds line1 to line32. F9 and "0" select the oldest entry, the first
// Enter leaves number mode, and the second Enter ends the line.
TEST_F(LineEditor, TheOldestLineGoesAfter32) {
    for (int i = 0; i < 33; ++i) {
        Read("line" + std::to_string(i) + ENTER);
    }
    EXPECT_EQ(HistoryCount(), kHistorySize);
    EXPECT_EQ(Read(F9 + "0" + ENTER + ENTER).text, "line1");
    // The recalled line was stored again, so line1 is the newest now and line2 the oldest.
    EXPECT_EQ(Read(PGUP + ENTER).text, "line2");
}

// Both halves run on a history filled to 32 entries: Up then Down gives an empty line, and Up once
// more brings back the newest.
TEST_F(LineEditor, DownPastTheNewestEmptiesTheLineWithAFullHistory) {
    for (int i = 0; i < 32; ++i) {
        HistoryAdd(("l" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(Read(UP + DOWN + ENTER).line, nullptr);
    HistoryClear();
    for (int i = 0; i < 32; ++i) {
        HistoryAdd(("l" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(Read(UP + DOWN + UP + ENTER).text, "l31");
}

// F9 selects an entry by its number from 0, oldest first. After three digits, further digits are
// ignored, so "0001" selects entry 0. A number with no entry, or none at all, gives an empty line.
TEST_F(LineEditor, NumberModeSelectsAnEntry) {
    struct Case {
        std::string keys;
        std::string line;
    };
    const Case cases[] = {
        {F9 + "1" + ENTER, "second"},
        {F9 + "9" + BS + "2" + ENTER, "third"},
        {F9 + "x" + UP + "0" + ENTER, "first"}, // other keys are ignored
        {F9 + "0001" + ENTER, "first"},         // three digits at most
        {F9 + "5" + ENTER, ""},
        {F9 + ENTER, ""},
        {"typed" + F9 + "2" + ENTER + "!", "third!"}, // Enter leaves the mode, editing goes on
    };
    for (int width : {0, 30}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line + ", width " + std::to_string(width));
            HistoryClear();
            AddHistory({"first", "second", "third"});
            EditRun r = Read(c.keys + ENTER, width);
            EXPECT_EQ(r.text, c.line);
            // Nothing number mode wrote is left on the screen, only the prompt and the line.
            EXPECT_EQ(Shown(r, width).Text(), "=" + c.line);
        }
    }
}

// F8 cycles through the entries that begin with the text before the cursor. With "r 1", "w 2" and
// "r 3", the text "r " gives r 1, then r 3, then r 1 again.
TEST_F(LineEditor, F8FindsLinesThatBeginWithTheTextBeforeTheCursor) {
    const std::vector<KeyCase> cases = {
        {"r " + F8, "r 1"},
        {"r " + F8 + F8, "r 3"},
        {"r " + F8 + F8 + F8, "r 1"}, // wraps round
        {"r " + F8 + "x", "r x1"},    // the cursor stays after the typed text
        {"q" + F8, "q"},              // nothing begins so: the line stays
        {"r 3" + HOME + RIGHT + F8 + F8, "r 3"},
    };
    ExpectLines({"r 1", "w 2", "r 3"}, cases);
}

// F1 past the end of "hello" adds nothing, so nine presses still give "hello".
TEST_F(LineEditor, F1TakesOneMoreCharacterOfTheCurrentEntry) {
    const std::vector<KeyCase> cases = {
        {F1, "h"},        {F1 + F1 + F1, "hel"},    {"he" + F1, "hel"},
        {"hx" + F1, "h"}, {Repeat(F1, 9), "hello"},
    };
    ExpectLines({"hello"}, cases);
}

// The listing numbers the entries from 0, oldest first. The typed "abc" is dropped and not stored.
TEST_F(LineEditor, F7ListsTheHistoryAndEndsTheLineEmpty) {
    AddHistory({"r 0", "help"});
    EditRun r = Read("abc" + F7);
    EXPECT_EQ(r.line, nullptr);
    const std::string listing =
        "\n\n========================= Command Buffer List "
        "=================================\n\n"
        " 0: r 0\n"
        " 1: help\n"
        "\n==============================================================================="
        "\n\n\r";
    EXPECT_NE(r.out.find(listing), std::string::npos) << r.out;
    EXPECT_EQ(HistoryCount(), 2u);
}

// After Alt+F7, Up has nothing to recall, and HistoryList reports false for the empty history.
TEST_F(LineEditor, AltF7EmptiesTheHistory) {
    AddHistory({"a", "b"});
    EXPECT_EQ(Read(ALT_F7 + UP + ENTER).line, nullptr);
    EXPECT_EQ(HistoryCount(), 0u);
    EXPECT_FALSE(HistoryList());
}

// "hdp" and "hdisp" share the beginning "hd", which the listing cases rely on. "vdp" is the only
// keyword that begins with v.
class LineEditorTab : public LineEditor {
protected:
    void SetUp() override {
        LineEditor::SetUp();
        KeywordInit(&m_Dictionary);
        for (const char* w : {"hdp", "hdisp", "vdp"}) {
            KeywordAdd(&m_Dictionary, w);
        }
        KeywordSetActive(&m_Dictionary);
    }
    Tree m_Dictionary{&FreeWordNode};
};

// Only the word after the last blank is completed, and the command word alone is left as it is. A
// single match gets a blank after it, and several matches are completed to their longest common
// beginning.
TEST_F(LineEditorTab, CompletesTheWordAfterTheLastBlank) {
    struct Case {
        const char* name;
        std::string keys;
        std::string line;
        int bells;
        bool listed;
    };
    const Case cases[] = {
        {"one match", "set v" + TAB, "set vdp ", 0, false},
        {"the whole keyword", "set hdp" + TAB, "set hdp ", 0, false},
        {"no match", "set x" + TAB, "set x", 1, false},
        {"longer beginning: completed and listed", "set h" + TAB, "set hd", 0, true},
        {"not longer: the first Tab lists nothing", "set hd" + TAB, "set hd", 0, false},
        {"not longer: the second Tab lists", "set hd" + TAB + TAB, "set hd", 0, true},
        {"another key between the Tabs", "set hd" + TAB + LEFT + TAB, "set hd", 0, false},
        {"the command word alone", "hd" + TAB, "hd", 0, false},
        {"nothing after the blank", "set " + TAB, "set ", 0, false},
        {"the last word only", "set hdp v" + TAB, "set hdp vdp ", 0, false},
        {"completed, then typed on", "set v" + TAB + "1", "set vdp 1", 0, false},
    };
    for (int width : {0, 9}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            EditRun r = Read(c.keys + ENTER, width);
            EXPECT_EQ(r.text, c.line);
            VirtualScreen screen = Shown(r, width);
            EXPECT_EQ(screen.Bells(), c.bells);
            // The test fixes no order for the two matches, so either order counts as listed.
            bool listed = r.out.find("\nhdp\nhdisp\n\n") != std::string::npos ||
                          r.out.find("\nhdisp\nhdp\n\n") != std::string::npos;
            EXPECT_EQ(listed, c.listed) << r.out;
            // The line is drawn again under the listing: the last rows show it.
            std::string text = screen.Text();
            std::string shown = WrappedRows("=" + c.line, width ? width : 1000);
            // A listing may come before the line, so only the last rows are compared.
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), shown.size())), shown);
        }
    }
}

// Size 10 holds nine characters. "set hdisp" fills them, so the blank after the keyword is
// dropped.
TEST_F(LineEditorTab, ACompletionIsCutToTheLineSize) {
    EditRun r = Read("set hdi" + TAB + ENTER, 0, true, 10);
    EXPECT_EQ(r.text, "set hdisp"); // the blank after the keyword no longer fits
    EXPECT_EQ(m_Buffer[10], '#');
    for (int width : {0, 5}) {
        // Size 7 holds six characters, so the completion stops partway through the keyword at "set
        // vd".
        r = Read("set v" + TAB + ENTER, width, true, 7);
        EXPECT_EQ(r.text, "set vd");
        EXPECT_EQ(m_Buffer[7], '#');
        EXPECT_EQ(Shown(r, width).Text(), WrappedRows("=set vd", width ? width : 1000));
    }
}

// pip10 to pip21 share only "pip", because pip1… and pip2… differ at the fourth character. That is
// why the line becomes "set pip" whatever the answer.
TEST_F(LineEditorTab, MoreThanTenMatchesAskFirst) {
    KeywordInit(&m_Dictionary);
    for (int i = 0; i < 12; ++i) {
        KeywordAdd(&m_Dictionary, ("pip" + std::to_string(i + 10)).c_str());
    }
    struct Case {
        std::string answer;
        bool listed;
    };
    for (const Case& c : {Case{"y", true}, Case{"Y", true}, Case{"n", false}, Case{ENTER, false}}) {
        SCOPED_TRACE(c.answer);
        EditRun r = Read("set p" + TAB + c.answer + ENTER);
        EXPECT_NE(r.out.find("\n\n12 results found, display? [y/N]\n"), std::string::npos);
        EXPECT_EQ(r.out.find("\npip10\n") != std::string::npos, c.listed) << r.out;
        EXPECT_EQ(r.text, "set pip");
    }
}

// Ten matches are listed at once, and eleven ask first, so the question comes only above ten.
TEST_F(LineEditorTab, TenMatchesAreListedElevenAskFirst) {
    for (const int count : {10, 11}) {
        SCOPED_TRACE(count);
        const bool asks = count > 10;
        KeywordInit(&m_Dictionary);
        for (int i = 0; i < count; ++i) {
            KeywordAdd(&m_Dictionary, ("pip" + std::to_string(i + 10)).c_str());
        }
        EditRun r = Read("set p" + TAB + (asks ? "y" : "") + ENTER);
        const std::string question =
            "\n\n" + std::to_string(count) + " results found, display? [y/N]\n";
        EXPECT_EQ(r.out.find(question) != std::string::npos, asks) << r.out;
        EXPECT_NE(r.out.find("\npip10\n"), std::string::npos) << r.out;
    }
}

// Without an active dictionary, Tab is neither echoed nor answered with a bell or a listing.
TEST_F(LineEditorTab, NoDictionaryNoCompletion) {
    KeywordSetActive(nullptr);
    EditRun r = Read("set v" + TAB + ENTER);
    EXPECT_EQ(r.text, "set v");
    EXPECT_EQ(r.out, "set v\n");
}

// kKeyEndOfInput comes once the input bytes run out.
TEST(LineEditorKeys, ExtendedKeysComeAsTheirSecondCodeTimes256) {
    const std::string keys = "a" + UP + F7 + ALT_F7 + "\r";
    ConsoleSetInputForTesting(keys.data(), static_cast<unsigned>(keys.size()));
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(GetKey(), kKeyUp);
    EXPECT_EQ(GetKey(), kKeyF7);
    EXPECT_EQ(GetKey(), kKeyAltF7);
    EXPECT_EQ(GetKey(), kKeyEnter);
    EXPECT_EQ(GetKey(), kKeyEndOfInput);
    const std::string cut = "\xE0";
    ConsoleSetInputForTesting(cut.data(), 1);
    EXPECT_EQ(GetKey(), kKeyEndOfInput); // a prefix without its second code
    ConsoleSetInputForTesting(nullptr, 0);
}

// After "abc\b" the cursor is on column 2. CaretShow inverts the cell there, shows the given
// character in it, and leaves the cursor in place. CaretHide writes that cell plain again.
TEST(LineEditorCaret, TheCaretCellIsInvertedAndPutBack) {
    std::string out;
    ConsoleSetScreenForTesting(&out, 10, 0);
    ConsoleWrite("abc\b");
    CaretShow('c');
    VirtualScreen screen(10);
    screen.Feed(out);
    EXPECT_EQ(screen.Inverted(), std::vector<int>{2});
    EXPECT_EQ(screen.CursorColumn(), 2);
    out.clear();
    CaretHide();
    screen.Feed(out);
    EXPECT_TRUE(screen.Inverted().empty());
    EXPECT_EQ(screen.Text(), "abc");
    EXPECT_EQ(screen.CursorColumn(), 2);
    ConsoleSetScreenForTesting(nullptr, 0, 0);
}

TEST(LineEditorCaret, PlainOutputHasNoEscapes) {
    std::string out;
    // Width 0 selects plain output, where CaretShow and CaretHide write nothing, so all of out
    // comes from EraseShownLine.
    ConsoleSetScreenForTesting(&out, 0, 0);
    CaretShow('x');
    CaretHide();
    EraseShownLine(1, 2);
    EXPECT_EQ(out, "  \b\b \b\b \b"); // blanks to the end, then " \b\b" per character, " \b"
    ConsoleSetScreenForTesting(nullptr, 0, 0);
}

} // namespace
