/*
 * Reads and writes the number and frequency texts that Numbers.h describes. Reading is two steps:
 * GetNumberRadix settles the radix from the whole text (IsNumberInRadix, with RadixOfLetter for a
 * closing letter), then Convert turns the digits into a value while tracking in 64 bits whether
 * they still fit in 32. That tracking lets the checked readers refuse a value where the plain ones
 * wrap. Frequencies go through ReadFreq the same way: StrToFreq keeps the wrapped value and
 * StrToFreqChecked refuses it. Formatting uses sprintf, except radix 2, which is built bit by bit.
 */
#include "common/Numbers.h"

#include "common/Assert.h"
#include "common/StrPool.h"
#include "common/Text.h"

#include <cstdio>
#include <cstring>

namespace {

// The value of c as a digit of radix, or -1 when it is none.
int DigitValue(char c, uint32_t radix) {
    int d;
    if (c >= '0' && c <= '9') {
        d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
    } else {
        return -1;
    }
    // 'c' gives 12 here, which radix 10 turns into -1: letters count as digits only in radix 16.
    return static_cast<uint32_t>(d) < radix ? d : -1;
}

// The number of characters of text within its first len, ending early at a NUL.
size_t BoundedLength(const char* text, size_t len) {
    size_t n = 0;
    while (n < len && text[n] != '\0') {
        ++n;
    }
    return n;
}

bool IsSupportedRadix(uint32_t radix) {
    return radix == 2 || radix == 8 || radix == 10 || radix == 16;
}

bool IsUnitLetters(const char* q, char first, char second) {
    return UpperAscii(q[0]) == first &&
           UpperAscii(q[1]) == second; // q[1] is read only past a letter
}

} // namespace

uint32_t RadixOfLetter(char c) {
    switch (c) {
    case 'H':
    case 'h':
        return 16;
    case 'T':
    case 't':
        return 10;
    case 'O':
    case 'o':
        return 8;
    case 'I':
    case 'i':
        return 2;
    default:
        return 0;
    }
}

bool IsNumberInRadix(const char* text, size_t len, uint32_t radix) {
    if (!Q3V_ASSERT_TEXT(text != nullptr, "Str != NULL")) {
        return false;
    }
    const size_t n = BoundedLength(text, len);
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '_' || DigitValue(c, radix) >= 0) {
            continue;
        }
        // A radix letter is accepted only as the last character, and only when it names this
        // radix: "43h" passes in radix 16 but not in 10, and "4h3" passes in neither.
        if (i + 1 == n && RadixOfLetter(c) == radix) {
            continue;
        }
        return false;
    }
    return true;
}

// Example: "43h" with defaultRadix 10 fails the first check because h names 16, then passes with
// its letter and settles 16; "12" with defaultRadix 16 settles 16 at once.
bool GetNumberRadix(const char* text, size_t len, uint32_t defaultRadix, uint32_t* radix) {
    if (IsNumberInRadix(text, len, defaultRadix)) {
        if (radix) {
            *radix = defaultRadix;
        }
        return true;
    }
    if (!text) {
        return false;
    }
    const size_t n = BoundedLength(text, len);
    // A single character cannot be digits plus a letter, so only texts of two or more characters
    // look at the closing letter.
    if (n >= 2) {
        const uint32_t letterRadix = RadixOfLetter(text[n - 1]);
        if (letterRadix != 0 && IsNumberInRadix(text, n, letterRadix)) {
            if (radix) {
                *radix = letterRadix;
            }
            return true;
        }
    }
    return false;
}

namespace {

// A number text converted: its value modulo 2^32, and whether the digits fit in 32 bits.
struct Conversion {
    uint32_t Value = 0;
    bool Fits = true;
};

// The conversion of StrToNumN: "_" skipped, any other character that is no digit of radix
// ends it. radix must be supported.
Conversion Convert(const char* text, size_t len, uint32_t radix) {
    Conversion conversion;
    // exact stops growing once Fits is false, so it never overflows 64 bits: at most FFFFFFFFh ×
    // 16 + 15 before the check. "1_0000_0000" in radix 16 leaves Value 0 and Fits false.
    uint64_t exact = 0; // held while it fits in 32 bits
    // With len 0 the loop runs until the first character that is no digit, and the NUL always is
    // one.
    for (size_t i = 0; len == 0 || i < len; ++i) {
        const char c = text[i];
        if (c == '_') {
            continue;
        }
        const int d = DigitValue(c, radix);
        if (d < 0) {
            break;
        }
        conversion.Value = conversion.Value * radix + static_cast<uint32_t>(d);
        if (conversion.Fits) {
            exact = exact * radix + static_cast<uint64_t>(d);
            conversion.Fits = exact <= UINT32_MAX;
        }
    }
    return conversion;
}

} // namespace

uint32_t StrToNumN(const char* text, size_t len, uint32_t radix) {
    if (!text) {
        return 0;
    }
    if (!Q3V_ASSERT_TEXT(IsSupportedRadix(radix), "false")) {
        return 0;
    }
    return Convert(text, len, radix).Value;
}

uint32_t StrToNum(const char* text, uint32_t radix) {
    return text ? StrToNumN(text, 0, radix) : 0;
}

// A null text reads as 0 and succeeds, matching the 0 that StrToNumN gives for it.
bool StrToNumChecked(const char* text, size_t len, uint32_t radix, uint32_t* value) {
    if (!text) {
        *value = 0;
        return true;
    }
    if (!Q3V_ASSERT_TEXT(IsSupportedRadix(radix), "false")) {
        return false;
    }
    const Conversion conversion = Convert(text, len, radix);
    if (!conversion.Fits) {
        return false;
    }
    *value = conversion.Value;
    return true;
}

bool ReadNumberText(const char* text, size_t len, uint32_t defaultRadix, uint32_t* value,
                    uint32_t* radix) {
    // The settled radix drives the conversion, so "43h" converts in radix 16, where the 'h' ends
    // the digits and gives 0x43.
    uint32_t settled = 0;
    if (!GetNumberRadix(text, len, defaultRadix, &settled) ||
        !StrToNumChecked(text, len, settled, value)) {
        return false;
    }
    if (radix) {
        *radix = settled;
    }
    return true;
}

char* NumToStr(char* buf, uint32_t value, uint32_t radix, int32_t SigDigits, bool isSigned,
               bool separator) {
    // Widths below 0 would turn zero padding into left justification.
    // Widths are bounded by the longest text of the system (255 characters).
    const int width = SigDigits < 0 ? 0 : (SigDigits > 255 ? 255 : SigDigits);
    switch (radix) {
    case 2: {
        if (!Q3V_ASSERT_TEXT(SigDigits >= 0 && SigDigits <= 32, "SigDigits>=0 && SigDigits<=32")) {
            return buf;
        }
        // top starts at the lowest bit the width demands and rises to the highest set bit. Value 5
        // with SigDigits 8 prints bits 7 to 0, "00000101", or "0000_0101" with separator. Value 0
        // with SigDigits 0 still prints "0".
        int top = SigDigits - 1;
        for (int bit = 31; bit > top; --bit) {
            if (value & (1u << bit)) {
                top = bit;
                break;
            }
        }
        if (top < 0) {
            top = 0;
        }
        char* out = buf;
        for (int bit = top; bit >= 0; --bit) {
            *out++ = (value & (1u << bit)) ? '1' : '0';
            if (separator && bit != 0 && bit % 4 == 0) {
                *out++ = '_';
            }
        }
        *out = '\0';
        return buf;
    }
    case 8:
        std::sprintf(buf, "%0*o", width, value);
        return buf;
    case 10:
        if (isSigned) {
            std::sprintf(buf, "%0*d", width, static_cast<int32_t>(value));
        } else {
            std::sprintf(buf, "%0*u", width, value);
        }
        return buf;
    case 16:
        // Example: 0x016E3600 with SigDigits 8 and separator gives "016E" at width 4, then "_",
        // then "3600". 0x12345 with width 0 gives "1" then "2345".
        if (width <= 4 && value <= 0xFFFF) {
            std::sprintf(buf, "%0*X", width, value);
        } else {
            std::sprintf(buf, "%0*X%s%04X", width > 4 ? width - 4 : 0, value >> 16,
                         separator ? "_" : "", value & 0xFFFF);
        }
        return buf;
    default:
        Q3V_ASSERT(false);
        return buf;
    }
}

char* AppendNum(char* buf, uint32_t value, uint32_t radix, int32_t SigDigits) {
    // end is the old NUL, so the digits overwrite it; the text in buf must leave room for them.
    char* end = buf + std::strlen(buf);
    NumToStr(end, value, radix, SigDigits, false, false);
    return end;
}

char* FreqToStr(uint32_t hz) {
    // The text goes into the default pool through NextStr, and snprintf keeps it within
    // kStrPoolDefaultSize.
    char* text = NextStr(nullptr);
    const size_t size = kStrPoolDefaultSize;
    // Example: 27000000 gives "27.000 MHz" and 150000 gives "0.150 MHz", while 100000 itself falls
    // to "100.000 KHz".
    if (hz > 100000) {
        std::snprintf(text, size, "%u.%03u MHz", hz / 1000000, (hz / 1000) % 1000);
    } else if (hz > 1000) {
        std::snprintf(text, size, "%u.%03u KHz", hz / 1000, hz % 1000);
    } else {
        std::snprintf(text, size, "%u Hz", hz);
    }
    return text;
}

namespace {

// A frequency text read: the Hz modulo 2^32, and whether the whole value fits in 32 bits.
struct FreqReading {
    uint32_t Hz = 0;
    bool Fits = true;
};

FreqReading ReadFreq(const char* text, uint32_t defaultUnit) {
    FreqReading reading;
    if (!text) {
        return reading;
    }
    uint64_t exactWhole = 0; // held while it fits in 32 bits
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    uint32_t unit = defaultUnit;
    uint32_t whole = 0;
    uint32_t fraction = 0;
    // weight is the place of the next fraction digit in thousandths: 100, 10, 1, then 0, so a
    // fourth fraction digit adds nothing.
    int32_t weight = -1; // -1: no period seen yet
    for (; *p != '\0'; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            const uint32_t d = static_cast<uint32_t>(c - '0');
            if (weight < 0) {
                whole = whole * 10 + d;
                exactWhole = exactWhole * 10 + d;
                // Once past 32 bits, exactWhole is held at UINT32_MAX, which times at most 1000000
                // still fits in 64 bits, and Fits stays false.
                if (exactWhole > UINT32_MAX) {
                    reading.Fits = false;
                    exactWhole = UINT32_MAX;
                }
            } else {
                fraction += d * static_cast<uint32_t>(weight);
                weight /= 10;
            }
            continue;
        }
        if (c == '.') {
            weight = 100;
            continue;
        }
        // One blank may stand between the number and its unit. The first other character ends the
        // reading, whether or not it starts a unit.
        const char* q = (c == ' ') ? p + 1 : p;
        if (IsUnitLetters(q, 'H', 'Z')) {
            unit = 1;
        } else if (IsUnitLetters(q, 'K', 'H')) {
            unit = 1000;
        } else if (IsUnitLetters(q, 'M', 'H')) {
            unit = 1000000;
        }
        break;
    }
    uint32_t result = whole * unit;
    uint64_t exact = exactWhole * unit;
    // The fraction counts only in KHz and MHz, as thousandths of the unit. "12.5" with defaultUnit
    // 1000000 gives 12 × 1000000 + 1000 × 500 = 12500000, and "33.333 khz" gives 33333. In Hz the
    // fraction is dropped.
    if (unit == 1000 || unit == 1000000) {
        result += (unit / 1000) * fraction;
        exact += uint64_t{unit / 1000} * fraction;
    }
    reading.Hz = result;
    reading.Fits = reading.Fits && exact <= UINT32_MAX;
    return reading;
}

} // namespace

uint32_t StrToFreq(const char* text, uint32_t defaultUnit) {
    return ReadFreq(text, defaultUnit).Hz;
}

bool StrToFreqChecked(const char* text, uint32_t defaultUnit, uint32_t* hz) {
    const FreqReading reading = ReadFreq(text, defaultUnit);
    if (!reading.Fits) {
        return false;
    }
    *hz = reading.Hz;
    return true;
}

void MaskBitRange(uint32_t mask, int32_t* highBit, int32_t* lowBit) {
    int32_t low = -1;
    int32_t high = -1;
    if (mask != 0) {
        // __builtin_ctz is undefined for 0, hence the guard. Example: 0xF0 gives low 4 and high 7;
        // 0b1011 gives low 0 and high 1, since the run stops at the first 0.
        low = __builtin_ctz(mask);
        high = low;
        while (high < 31 && (mask & (1u << (high + 1)))) {
            ++high;
        }
    }
    if (highBit) {
        *highBit = high;
    }
    if (lowBit) {
        *lowBit = low;
    }
}

uint32_t MaskShiftDown(uint32_t value) {
    // Example: 0xF0 gives 0xF; 0 is kept apart because __builtin_ctz(0) is undefined.
    return value == 0 ? 0 : value >> __builtin_ctz(value);
}

uint16_t Swap16(uint16_t value) {
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t Swap32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
           (value << 24);
}
