#pragma once
// The values of the INI import read as the export writes them: hexadecimal numbers, register
// pairs and the keys of the strings pool. The text comes from a file: a value is read whole or
// not at all, and a value that cannot be read, or does not fit its field, gives nothing, never
// a number made up or cut to the field's width.
#include "hcl/HclData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inivalues {

// The key of a pool entry as the sequence position it labels: decimal digits only, below count.
bool KeyPosition(const std::string& key, uint32_t count, uint32_t* position);

// The largest number a field of width bytes holds (1, 2 or 4).
uint32_t LargestOfWidth(uint32_t width);

// A value that is one hexadecimal number of at most largest: hexadecimal digits of either case
// with "_" anywhere and an optional closing H or h ("0012", "43h", "016E_3600"), with blanks
// around it and a note starting with ";" after it ("00000010  ;HCL_..."). Nothing for anything
// else: no digit, another character ("0x12", "24MHz", "DF x"), another radix letter, or a
// number larger than largest (leading zeros do not count).
std::optional<uint32_t> ReadHexValue(std::string_view text, uint32_t largest);

// A register pair: an index and a value, each a number as ReadHexValue reads it of at most FFFF,
// separated by a comma, blanks, or both ("0012,000F", "0012 000F", "12h , Fh"), or written as
// exactly eight hexadecimal digits without a separator, split 4 + 4 ("0012000F"); blanks and a
// ";" note may follow. Nothing for any other text: no pair lands on a register its text does
// not name.
std::optional<oxHclRegEntry> ReadRegPair(std::string_view text);

} // namespace inivalues
