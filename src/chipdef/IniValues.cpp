/*
 * Reads the numbers held in key texts: a key as a decimal position, and hexadecimal values and
 * register pairs with an optional note after ';'. Each reader trims blanks and gives no value,
 * rather than a partial one, when the text does not hold exactly what it expects. ReadHexValue and
 * ReadRegPair drop the note first, then pass each number to ReadNumber, which bounds it by a
 * largest value.
 */
#include "chipdef/IniValues.h"

#include "common/Numbers.h"

#include <algorithm>

namespace inivalues {

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The text before a note (";" and what follows it), without the blanks around it.
std::string_view WithoutNote(std::string_view text) {
    return TrimBlanks(text.substr(0, text.find(';')));
}

// A text that is one hexadecimal number of at most largest, blanks around it allowed.
std::optional<uint32_t> ReadNumber(std::string_view text, uint32_t largest) {
    text = TrimBlanks(text);
    // A text with an embedded NUL is refused outright.
    if (text.empty() || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view digits = text;
    if (digits.back() == 'h' || digits.back() == 'H') {
        digits.remove_suffix(1);
    }
    // At least one hex digit must remain after an optional 'h' suffix.
    if (std::none_of(digits.begin(), digits.end(), IsHexDigit)) {
        return std::nullopt; // "", "_", "h"
    }
    uint32_t value = 0;
    uint32_t radix = 0;
    // Only a number that ReadNumberText reports as hexadecimal and that is no larger than largest
    // counts; the whole text, suffix included, is read.
    if (!ReadNumberText(text.data(), text.size(), 16, &value, &radix) || radix != 16 ||
        value > largest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool KeyPosition(const std::string& key, uint32_t count, uint32_t* position) {
    // Takes one to four decimal digits. *position is set even when it is out of range, so "12"
    // with count 10 writes 12 and returns false.
    if (key.empty() || key.size() > 4) {
        return false;
    }
    uint32_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    *position = value;
    return value < count;
}

uint32_t LargestOfWidth(uint32_t width) {
    // Width is in bytes: 2 gives 0xFFFF, 0 gives 0, and 4 or more give the full 32 bits without an
    // overflowing shift.
    return width >= 4 ? UINT32_MAX : (1u << (8 * width)) - 1;
}

std::optional<uint32_t> ReadHexValue(std::string_view text, uint32_t largest) {
    return ReadNumber(WithoutNote(text), largest);
}

std::optional<oxHclRegEntry> ReadRegPair(std::string_view text) {
    text = WithoutNote(text);
    std::string_view index;
    std::string_view value;
    // A comma splits first, then the first blank, then a bare run of eight hex digits as four and
    // four: "001F00FF" gives "001F" and "00FF".
    if (const size_t comma = text.find(','); comma != std::string_view::npos) {
        index = text.substr(0, comma);
        value = text.substr(comma + 1);
    } else if (const size_t blank = text.find_first_of(" \t"); blank != std::string_view::npos) {
        index = text.substr(0, blank);
        value = text.substr(blank);
    } else if (text.size() == 8 && std::all_of(text.begin(), text.end(), IsHexDigit)) {
        index = text.substr(0, 4);
        value = text.substr(4);
    } else {
        return std::nullopt;
    }
    const std::optional<uint32_t> readIndex = ReadNumber(index, 0xFFFF);
    // Both halves must be numbers of at most 16 bits.
    const std::optional<uint32_t> readValue = ReadNumber(value, 0xFFFF);
    if (!readIndex || !readValue) {
        return std::nullopt;
    }
    return oxHclRegEntry{static_cast<uint16_t>(*readIndex), static_cast<uint16_t>(*readValue)};
}

} // namespace inivalues
