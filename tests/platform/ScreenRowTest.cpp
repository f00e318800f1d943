/*
 * Checks a tracker that is fed the bytes written to a screen of a given width and keeps the cursor
 * column and the text before it on the current row. Feed may be called many times with pieces of
 * the output. Column and Before read the result. SetColumn overrides the count, and Reset clears
 * it.
 */
#include "platform/ScreenRow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A column of 10 on this 10-column screen means the cursor is past the last cell, so the next
// character starts a new row: 27 characters fill two rows and leave 7 on the third.
TEST(ScreenRow, FollowsTheColumnAndTheTextBeforeIt) {
    struct Case {
        const char* name;
        std::string bytes;
        int column;
        std::string before;
    };
    // A screen of 10 columns.
    const Case cases[] = {
        {"nothing written", "", 0, ""},
        {"a prompt", "=", 1, "="},
        {"output without a line end", "=print \"abc\"\nabc", 3, "abc"},
        {"a line end", "Name? \n", 0, ""},
        {"a carriage return keeps the row", "abc\r", 0, ""},
        {"and is written over", "abcdef\rxy", 2, "xy"},
        {"backspace", "abc\b", 2, "ab"},
        {"backspace at the start", "\b\b", 0, ""},
        {"the pager's prompt erased", "-- more --\b \b\b \b", 8, "-- more "},
        {"a tab", "a\tb", 9, "a       b"},
        {"a tab near the end stops at the last column", "abcdefghi\tx", 10, "abcdefghix"},
        {"the bell does not move", "ab\a", 2, "ab"},
        {"the last column: the next character wraps", "0123456789", 10, "0123456789"},
        {"it wraps", "0123456789ab", 2, "ab"},
        {"a long text wraps row after row", std::string(25, 'x') + "yz", 7, "xxxxxyz"},
        {"UTF-8 takes one column a character", "\xc3\xa9t\xc3\xa9", 3, "\xc3\xa9t\xc3\xa9"},
        {"colours take none", "\x1b[7mab\x1b[27mc", 3, "abc"},
        {"cursor left and right", "abcdef\x1b[3D\x1b[1C", 4, "abcd"},
        {"right stops at the last column", "ab\x1b[20C", 9, "ab       "},
        {"the editor's wrap fix-up", "0123456789 \r", 0, ""},
        {"the caret cell",
         "ab\x1b"
         "7\x1b[7mc\x1b[27m\x1b"
         "8",
         2, "ab"},
        {"erase to the end of the screen", "abcdef\x1b[3D\x1b[J", 3, "abc"},
        {"another row: its text is not known", "abcdef\x1b[1A", 6, "      "},
        {"a column set", "abcdef\x1b[3G", 2, "ab"},
        {"a title string shows nothing",
         "ab\x1b]0;title\x07"
         "c",
         3, "abc"},
        {"private modes", "ab\x1b[?25hc", 3, "abc"},
        {"a question for the cursor", "ab\x1b[6n", 2, "ab"},
    };
    // A fresh row for each case keeps one case's column from carrying into the next.
    for (const Case& c : cases) {
        ScreenRow row;
        row.Feed(c.bytes, 10);
        EXPECT_EQ(row.Column(), c.column) << c.name;
        EXPECT_EQ(row.Before(), c.before) << c.name;
    }
}

// Feeding one byte at a time must match one whole feed, so half an escape sequence or UTF-8
// character is held between calls. Here "ab" and "cd" reach column 4, two steps left return to 2,
// and "e" and é write over c and d.
TEST(ScreenRow, APieceAtATimeCountsAsAWhole) {
    const std::string bytes = "ab\x1b[7mcd\x1b[27m\x1b[2De\xc3\xa9";
    ScreenRow whole, pieces;
    whole.Feed(bytes, 10);
    for (char c : bytes) {
        pieces.Feed(std::string(1, c), 10);
    }
    EXPECT_EQ(pieces.Column(), whole.Column());
    EXPECT_EQ(pieces.Before(), whole.Before());
    EXPECT_EQ(whole.Before(), "abe\xc3\xa9");
}

TEST(ScreenRow, TheTerminalsAnswerSetsTheColumn) {
    ScreenRow row;
    row.Feed("abc", 10);
    // Moving past the known text pads Before with spaces, so "abc" at column 5 reads "abc  ". The
    // next character counts on from there, 5 to 6.
    row.SetColumn(5); // something the count did not see wrote two more characters
    EXPECT_EQ(row.Before(), "abc  ");
    row.Feed("x", 10);
    EXPECT_EQ(row.Column(), 6);
    row.Reset();
    EXPECT_EQ(row.Column(), 0);
    EXPECT_EQ(row.Before(), "");
}

} // namespace
