// The numbers and register pairs of the INI import, read whole or refused: the forms that the
// export and hand edits use, and the texts that would have landed a cut or another number.
#include "chipdef/IniValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace inivalues;

namespace {

// The table pairs each text with the largest value it may take, and a value above that is refused
// rather than cut: "1FF" under 0xFF gives nullopt, not 0xFF. Only hex is read. A trailing h, '_'
// between digits, blanks around the digits and a ';' note after them are all accepted. A "0x"
// prefix, the letters t and i, a sign, other trailing text and a lone '_' or 'h' are refused.
TEST(IniValues, NumbersAreReadWholeOrRefused) {
    const struct {
        std::string Text;
        uint32_t Largest;
        // nullopt means the text is refused.
        std::optional<uint32_t> Read;
    } cases[] = {
        {"016E3600", UINT32_MAX, 0x016E3600},
        {"016e3600", UINT32_MAX, 0x016E3600},
        {"016E_3600", UINT32_MAX, 0x016E3600},
        {"43h", 0xFF, 0x43},
        {"43H", 0xFF, 0x43},
        {"00000010  ;oxfADAPTER_USB", UINT32_MAX, 0x10},
        {"DF;note", 0xFF, 0xDF},
        {" DF\t", 0xFF, 0xDF},
        {"000000FF", 0xFF, 0xFF}, // leading zeros do not count
        {"FFFFFFFF", UINT32_MAX, UINT32_MAX},
        {"1FF", 0xFF, std::nullopt},
        {"12345", 0xFFFF, std::nullopt},
        {"100000000", UINT32_MAX, std::nullopt},
        {"12345678ABCD", UINT32_MAX, std::nullopt},
        {"0x016E3600", UINT32_MAX, std::nullopt},
        {"0xDF", 0xFF, std::nullopt},
        {"24MHz", UINT32_MAX, std::nullopt},
        {"DF x", 0xFF, std::nullopt},
        {"12T", UINT32_MAX, std::nullopt}, // another radix letter
        {"101i", UINT32_MAX, std::nullopt},
        {"-1", UINT32_MAX, std::nullopt},
        {"", UINT32_MAX, std::nullopt},
        {"_", UINT32_MAX, std::nullopt},
        {"h", UINT32_MAX, std::nullopt},
        {"; only a note", UINT32_MAX, std::nullopt},
        {"hello", UINT32_MAX, std::nullopt},
        {std::string("12\0zz", 5), UINT32_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadHexValue(c.Text, c.Largest), c.Read) << c.Text;
    }
    // A byte width maps to its all-ones value: 1 gives 0xFF, 2 gives 0xFFFF and 4 gives
    // UINT32_MAX.
    EXPECT_EQ(LargestOfWidth(1), 0xFFu);
    EXPECT_EQ(LargestOfWidth(2), 0xFFFFu);
    EXPECT_EQ(LargestOfWidth(4), UINT32_MAX);
}

// A pair is an index and a value, each at most 0xFFFF, split by a comma or blanks, or run together
// as exactly eight digits split four and four ("0012000F" gives 0x12 and 0x000F). Leading zeros
// let "00120,5678" read index 0x120. "0012,56789" and "10000,0001" go past 0xFFFF and are refused.
// Run-together texts of seven or nine digits, an underscore join, a missing or doubled half and a
// third field are refused too.
TEST(IniValues, RegisterPairsNameTheirRegisterOrAreRefused) {
    const struct {
        const char* Text;
        std::optional<oxHclRegEntry> Read;
    } cases[] = {
        {"0012,000F", oxHclRegEntry{0x12, 0x000F}},
        {"0012 000F", oxHclRegEntry{0x12, 0x000F}},
        {"0012\t 000F", oxHclRegEntry{0x12, 0x000F}},
        {" 24 , 7 ", oxHclRegEntry{0x24, 0x0007}},
        {"0012000F", oxHclRegEntry{0x12, 0x000F}},
        {"12h,Fh", oxHclRegEntry{0x12, 0x000F}},
        {"0012,000f  ; PLL", oxHclRegEntry{0x12, 0x000F}},
        {"00120,5678", oxHclRegEntry{0x120, 0x5678}},
        {"FFFF,FFFF", oxHclRegEntry{0xFFFF, 0xFFFF}},
        {"0012,56789", std::nullopt},
        {"10000,0001", std::nullopt},
        {"0012", std::nullopt},
        {"0012000F0", std::nullopt},
        {"012000F", std::nullopt},
        {"0012_000F", std::nullopt},
        {"0012,", std::nullopt},
        {",000F", std::nullopt},
        {"0012,,000F", std::nullopt},
        {"0012,000F,1", std::nullopt},
        {"0012 000F 1", std::nullopt},
        {"0x12,0x0F", std::nullopt},
        {"zz", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<oxHclRegEntry> read = ReadRegPair(c.Text);
        // The presence check is an ASSERT so that c.Read-> is never used on an empty optional when
        // the two results disagree.
        ASSERT_EQ(read.has_value(), c.Read.has_value()) << c.Text;
        if (read) {
            EXPECT_EQ(read->Index, c.Read->Index) << c.Text;
            EXPECT_EQ(read->Value, c.Read->Value) << c.Text;
        }
    }
}

} // namespace
