// ChipDefBase: feature values as text (shown in the feature's radix, as a frequency, or as the
// name of a value entry), texts parsed back into values, and the value entries of list and bool
// features.
#include "chipdef/ChipDefBase.h"

#include "common/Assert.h"
#include "common/Numbers.h"
#include "common/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sequence entry kinds as stored in an entry's flags. SequenceLetters and ReadSequenceText map
// each kind to and from its letters, and a delay's number is decimal where the others are
// hexadecimal.
constexpr uint32_t kSeqCommand = 0x10000000;
constexpr uint32_t kSeqParam = 0x20000000;
constexpr uint32_t kSeqDelay = 0x40000000;
constexpr uint32_t kSeqAp = 0x60000000;
constexpr uint32_t kSeqAs = 0x70000000;
// Longest text kept from an entry's parentheses; characters past it are read but dropped.
constexpr uint32_t kMaxSeqText = 255;

// Flags that are no known kind give no letters, so such an entry is written as its number alone.
const char* SequenceLetters(uint32_t kind) {
    switch (kind) {
    case kSeqCommand:
        return "c";
    case kSeqParam:
        return "p";
    case kSeqDelay:
        return "d";
    case kSeqAp:
        return "ap";
    case kSeqAs:
        return "as";
    default:
        return "";
    }
}

// Appends a formatted text to the pool text dst, cut at the end of the buffer.
void AppendText(char* dst, const char* text) {
    const size_t used = std::strlen(dst);
    // The text is only extended while one character and the terminator still fit, and snprintf
    // cuts the rest, so the pool text stays terminated within kTextSize.
    if (text && used + 1 < ChipDefBase::kTextSize) {
        std::snprintf(dst + used, ChipDefBase::kTextSize - used, "%s", text);
    }
}

bool IsListType(uint32_t type) {
    // Bool features keep value entries like lists, so both go through the entry lookups below.
    return type == FT_LIST || type == FT_BOOL;
}

// The width in bits of the run of set bits from the mask's lowest set bit (1 for no bits).
int32_t MaskWidth(uint32_t mask) {
    int32_t high = 0;
    int32_t low = 0;
    MaskBitRange(mask, &high, &low);
    return high - low + 1;
}

// Calls visit(flags, data, entry text) for the entries of the sequence feature name in order,
// while it returns true.
template <typename Visit>
void ForEachSequenceEntry(ChipDefBase& chip, const char* name, Visit visit) {
    uint32_t flags = 0;
    uint32_t data = 0;
    const char* entryText = nullptr;
    // Entry positions start at 0, and the walk ends at the first position GetSequenceEntry
    // rejects.
    for (uint32_t e = 0; chip.GetSequenceEntry(name, e, &flags, &data, &entryText); ++e) {
        if (!visit(flags, data, entryText)) {
            break;
        }
    }
}

// True when text is the name, case-insensitively, either bare or with the unit right after it:
// name "Fast" with unit "Hz" matches "fast" and "FASTHZ" but not "Fast Hz".
bool EqualsWithUnit(const char* name, const char* unit, const char* text) {
    if (!name) {
        return false;
    }
    if (EqualsNoCase(name, text)) {
        return true;
    }
    if (!unit) {
        return false;
    }
    const size_t nameLength = std::strlen(name);
    const size_t textLength = std::strlen(text);
    // The length check makes the name a prefix and the rest exactly the unit.
    return textLength == nameLength + std::strlen(unit) &&
           CompareNoCase(text, name, nameLength) == 0 && EqualsNoCase(text + nameLength, unit);
}

// One entry of a sequence text: its kind, its number and its text in parentheses.
struct SequenceTextEntry {
    uint32_t Kind = 0;
    uint32_t Number = 0;
    std::string Text;
};

// Reads a sequence text such as "c2A p34(x) d100": a kind's letters, a number (decimal for a
// delay, else hexadecimal), an optional text in parentheses, blanks; a character that starts
// no entry skips to the next ';'. False when a number does not fit in 32 bits.
bool ReadSequenceText(const char* p, std::vector<SequenceTextEntry>& entries) {
    while (*p != '\0') {
        SequenceTextEntry entry;
        const char c = *p++;
        if (c == 'c') {
            entry.Kind = kSeqCommand;
        } else if (c == 'p') {
            entry.Kind = kSeqParam;
        } else if (c == 'd') {
            entry.Kind = kSeqDelay;
        } else if (c == 'a') {
            // After 'a', a 'p' gives the ap kind and any other character the as kind. That second
            // character is consumed either way, unless the text ends there.
            entry.Kind = (*p == 'p') ? kSeqAp : kSeqAs;
            if (*p != '\0') {
                ++p;
            }
        } else {
            // Any other character starts no entry, and the pass ends at the next ';' or at the end
            // of the text.
            while (*p != '\0' && *p != ';') {
                ++p;
            }
            continue;
        }
        // A delay's number is read as decimal and the others as hexadecimal, as
        // AppendSequenceEntry writes them. One that does not fit fails the whole text before any
        // entry is used.
        if (!StrToNumChecked(p, 0, entry.Kind == kSeqDelay ? 10 : 16, &entry.Number)) {
            return false;
        }
        // Passes over the number's characters and anything else up to a '(' or a blank.
        while (*p != '\0' && *p != '(' && *p != ' ') {
            ++p;
        }
        if (*p == '(') {
            ++p;
            // A ';' also ends the parenthesized text, so an unclosed '(' does not take in the next
            // part.
            while (*p != '\0' && *p != ')' && *p != ';') {
                if (entry.Text.size() < kMaxSeqText) {
                    entry.Text += *p;
                }
                ++p;
            }
            if (*p == ')') {
                ++p;
            }
        }
        while (*p == ' ') {
            ++p;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace

// ---- Value entries ----

bool ChipDefBase::FindListEntryByValue(uint32_t iFeature, uint32_t raw, uint32_t* entry) const {
    // Ranges are inclusive and the first entry whose range holds raw wins: with entries 0..3 and
    // 4..7, raw 5 gives entry 1.
    if (iFeature >= m_Features.size()) {
        return false;
    }
    const auto& values = m_Features[iFeature].Values;
    for (uint32_t e = 0; e < values.size(); ++e) {
        if (values[e].Index <= raw && raw <= values[e].ToIndex) {
            if (entry) {
                *entry = e;
            }
            return true;
        }
    }
    return false;
}

bool ChipDefBase::FindListEntryByText(uint32_t iFeature, const char* text, uint32_t* entry) const {
    if (iFeature >= m_Features.size() || !text) {
        return false;
    }
    const size_t length = std::strlen(text);
    uint32_t value = 0;
    // An empty text names no entry, not the value 0; a number too wide for 32 bits is looked
    // up as a name.
    if (length > 0 && ReadNumberText(text, length, 16, &value) &&
        FindListEntryByValue(iFeature, value, entry)) {
        return true;
    }
    // Failing a numeric match, the text is compared with each entry's Value, ReadValue and
    // WriteValue names, in entry order.
    const ChipFeature& feature = m_Features[iFeature];
    for (uint32_t e = 0; e < feature.Values.size(); ++e) {
        const ChipFeatureValue& v = feature.Values[e];
        if (EqualsWithUnit(v.Value, feature.Unit, text) ||
            EqualsWithUnit(v.ReadValue, feature.Unit, text) ||
            EqualsWithUnit(v.WriteValue, feature.Unit, text)) {
            if (entry) {
                *entry = e;
            }
            return true;
        }
    }
    return false;
}

// Maps n, counted only among the entries shown for the selected product, to that entry's position
// in Values. With entries A (shown), B (other product) and C (shown), n 1 gives position 2.
uint32_t ChipDefBase::GetListEntryPosition(const char* name, uint32_t n) {
    uint32_t i = 0;
    if (!ResolveFeature(name, &i)) {
        return 0;
    }
    const auto& values = m_Features[i].Values;
    uint32_t seen = 0;
    for (uint32_t e = 0; e < values.size(); ++e) {
        if (!IsInSelectedProduct(values[e].Product)) {
            continue;
        }
        // An entry reserved for the selected product is hidden unless m_fShowReserved is set.
        if (!m_fShowReserved && values[e].Reserved && IsInSelectedProduct(values[e].Reserved)) {
            continue;
        }
        if (seen++ == n) {
            return e;
        }
    }
    // Fewer than n + 1 shown entries give Values.size(), which callers take as no entry.
    return static_cast<uint32_t>(values.size());
}

const ChipFeatureValue* ChipDefBase::AvailableEntry(uint32_t iFeature, uint32_t n) {
    // iFeature must be a valid index. The feature is passed on by its KeyName, so
    // GetListEntryPosition counts only shown entries.
    const ChipFeature& feature = m_Features[iFeature];
    const uint32_t pos = GetListEntryPosition(feature.KeyName, n);
    return pos < feature.Values.size() ? &feature.Values[pos] : nullptr;
}

ChipDefBase::ListEntryLookup ChipDefBase::LookUpListEntry(const char* name, uint32_t n,
                                                          bool quiet) {
    uint32_t i = 0;
    // Quiet picks FindFeature in place of ResolveFeature. Either way, only list and bool features
    // get past the assertion.
    const bool known = quiet ? FindFeature(name, &i) : ResolveFeature(name, &i);
    if (!known || !Q3V_ASSERT(IsListType(m_Features[i].Type))) {
        return {};
    }
    if (m_Features[i].Values.empty()) {
        // Found, but the feature has no value entries, so there is no Entry to give.
        return {true, false, nullptr};
    }
    return {true, true, AvailableEntry(i, n)};
}

bool ChipDefBase::GetFeatureListEntry(const char* name, uint32_t n, uint32_t* index,
                                      uint32_t* toIndex) {
    const ListEntryLookup list = LookUpListEntry(name, n, false);
    // A feature without value entries has one entry, 0.
    if (!list.Found || (list.HasValues ? list.Entry == nullptr : n != 0)) {
        return false;
    }
    // Either out pointer may be null. A feature without entries has the range 0..0.
    if (index) {
        *index = list.Entry ? list.Entry->Index : 0;
    }
    if (toIndex) {
        *toIndex = list.Entry ? list.Entry->ToIndex : 0;
    }
    return true;
}

bool ChipDefBase::IsListEntryInProduct(const char* name, uint32_t n) {
    const ListEntryLookup list = LookUpListEntry(name, n, true);
    // A feature without value entries counts as in the product. Otherwise the n-th shown entry
    // must exist, and its own products must include the selected one.
    return list.Found &&
           (!list.HasValues || (list.Entry && IsInSelectedProduct(list.Entry->Product)));
}

const ChipFeatureValue* ChipDefBase::QueriedEntry(const char* name, uint32_t n) {
    return LookUpListEntry(name, n, false).Entry;
}

bool ChipDefBase::IsListEntryReserved(const char* name, uint32_t n) {
    const ChipFeatureValue* entry = QueriedEntry(name, n);
    // Reserved for the selected product, tested as GetListEntryPosition tests it. False when n
    // names no shown entry.
    return entry && entry->Reserved && IsInSelectedProduct(entry->Reserved);
}

bool ChipDefBase::IsListEntryReadOnly(const char* name, uint32_t n) {
    const ChipFeatureValue* entry = QueriedEntry(name, n);
    // Read-only means the entry has a name for reading but none for writing.
    return entry && entry->ReadValue && !entry->WriteValue;
}

bool ChipDefBase::IsListEntryWriteOnly(const char* name, uint32_t n) {
    const ChipFeatureValue* entry = QueriedEntry(name, n);
    return entry && entry->WriteValue && !entry->ReadValue;
}

bool ChipDefBase::IsListEntryDirectional(const char* name, uint32_t n) {
    const ChipFeatureValue* entry = QueriedEntry(name, n);
    // Directional means the entry has a read or a write name, which FormatFeatureValue shows in
    // place of Value.
    return entry && (entry->ReadValue || entry->WriteValue);
}

bool ChipDefBase::GetFeatureListIndex(const char* name, uint32_t* ListIndex) {
    uint32_t i = 0;
    if (!Q3V_ASSERT_TEXT(ListIndex != nullptr, "ListIndex != NULL") || !ResolveFeature(name, &i) ||
        !Q3V_ASSERT(IsListType(m_Features[i].Type))) {
        return false;
    }
    *ListIndex = 0;
    // A feature without value entries always has index 0.
    if (m_Features[i].Values.empty()) {
        return true;
    }
    const uint32_t raw = GetFeatureRawValue(name);
    uint32_t first = 0;
    uint32_t last = 0;
    // Walks the shown entries in order and gives the first whose range holds the current raw
    // value. When none does, the result is false and *ListIndex stays 0.
    for (uint32_t n = 0; GetFeatureListEntry(name, n, &first, &last); ++n) {
        if (first <= raw && raw <= last) {
            *ListIndex = n;
            return true;
        }
    }
    return false;
}

bool ChipDefBase::SetFeatureListIndex(const char* name, uint32_t n) {
    const ListEntryLookup list = LookUpListEntry(name, n, false);
    if (!list.Found) {
        return false;
    }
    // There is nothing to write for a feature without value entries, which still counts as set.
    if (!list.HasValues) {
        return true;
    }
    if (!list.Entry) {
        return false; // no such entry: nothing is written
    }
    // The low end of the entry's range is written, so an entry 4..7 sets raw 4.
    return SetFeatureRawValue(name, list.Entry->Index);
}

// ---- Values as text ----

void ChipDefBase::AppendSequenceEntry(std::string& out, uint32_t flags, uint32_t data,
                                      const char* entryText) {
    char number[48];
    number[0] = '\0';
    // Delays are written in decimal and the rest in hexadecimal, the radixes ReadSequenceText and
    // IsFeatureTextEqual read back. A delay of 100 gives "d100".
    AppendNum(number, data, flags == kSeqDelay ? 10 : 16, 0);
    out += SequenceLetters(flags);
    out += number;
    // Parentheses appear only for a non-empty text.
    if (entryText && entryText[0] != '\0') {
        out += '(';
        out += entryText;
        out += ')';
    }
}

void ChipDefBase::AppendSequenceEntry(char* text, uint32_t flags, uint32_t data,
                                      const char* entryText) {
    std::string entry;
    // The entry is built whole and then appended, so a cut at the pool text's end falls inside
    // this entry.
    AppendSequenceEntry(entry, flags, data, entryText);
    AppendText(text, entry.c_str());
}

void ChipDefBase::FormatValue(char* text, const ChipFeature& feature, uint32_t value,
                              int hexDigits) {
    // A frequency is written by FreqToStr alone, without the feature's unit.
    if (feature.Type == FT_FREQ) {
        AppendText(text, FreqToStr(value));
        return;
    }
    if (feature.Radix == 2) {
        // Binary digits are appended to what text holds, while the hexadecimal and decimal forms
        // below write from its start.
        char digits[48];
        NumToStr(digits, value, 2, 0, false, false);
        AppendText(text, digits);
    } else if (feature.Radix == 16) {
        // Zero-padded to hexDigits and marked with 'h': 0x1F with 4 digits gives "001Fh".
        std::snprintf(text, kTextSize, "%0*Xh", hexDigits, value);
    } else {
        std::snprintf(text, kTextSize, "%u", value);
    }
    // The unit follows the number directly, with no blank.
    AppendText(text, feature.Unit);
}

const char* ChipDefBase::GetFeatureText(const char* name, bool forRead) {
    uint32_t i = 0;
    if (!ResolveFeature(name, &i)) {
        return nullptr;
    }
    Q3V_ASSERT_TEXT(m_Features[i].WriteOnly == 0, "m_Features[iFeature].WriteOnly==false");
    const ChipFeature& feature = m_Features[i];
    if (feature.Type == FT_TEXT) {
        Q3V_ASSERT(false);
        return nullptr;
    }
    if (IsListType(feature.Type)) {
        // List and bool features show the name of the entry that covers the current raw value.
        return FormatFeatureValue(name, GetFeatureRawValue(name), forRead);
    }
    char* text = NextText();
    if (!text) {
        return nullptr;
    }
    if (feature.Type == FT_SEQU) {
        // The entries two blanks apart, as many as the text holds.
        const auto append = [text](uint32_t flags, uint32_t data, const char* entryText) {
            AppendSequenceEntry(text, flags, data, entryText);
            AppendText(text, "  ");
            // Stops the walk once the text is full, so a cut entry is the last one shown.
            return std::strlen(text) + 1 < kTextSize;
        };
        ForEachSequenceEntry(*this, name, append);
        const size_t length = std::strlen(text);
        // Drops the blanks after the last entry. When the text was cut they may be absent, and
        // then nothing is dropped.
        if (length >= 2 && text[length - 1] == ' ' && text[length - 2] == ' ') {
            text[length - 2] = '\0';
        }
        return text;
    }
    // The hex width is the mask's bits rounded up to whole digits: a 6-bit mask gives (6 + 3) / 4
    // = 2 digits.
    FormatValue(text, feature, GetFeatureValue(name), (MaskWidth(feature.Mask) + 3) / 4);
    return text;
}

// Shows a given raw value, not the feature's current one.
const char* ChipDefBase::FormatFeatureValue(const char* name, uint32_t raw, bool forRead) {
    uint32_t i = 0;
    if (!ResolveFeature(name, &i)) {
        return nullptr;
    }
    const ChipFeature& feature = m_Features[i];
    char* text = NextText();
    if (!text) {
        return nullptr;
    }
    if (feature.Type == FT_TEXT) {
        Q3V_ASSERT(false);
        return text;
    }
    if (feature.Type == FT_SEQU) {
        // The first entry whose data is the value.
        const auto appendMatch = [text, raw](uint32_t flags, uint32_t data, const char* entryText) {
            // Entries whose data differ are passed over, so no entry is written when none matches.
            if (data != raw) {
                return true;
            }
            AppendSequenceEntry(text, flags, data, entryText);
            return false;
        };
        ForEachSequenceEntry(*this, name, appendMatch);
        return text;
    }
    if (IsListType(feature.Type)) {
        uint32_t e = 0;
        if (!FindListEntryByValue(i, raw, &e)) {
            // A raw value that no entry covers is shown as a reserved setting in hex, and the unit
            // is still appended after it.
            std::snprintf(text, kTextSize, "[RESERVED SETTING OF %Xh]", raw);
        } else {
            const ChipFeatureValue& v = feature.Values[e];
            // The read or write name, chosen by forRead, takes the place of Value when the entry
            // has one.
            const char* shown = forRead ? (v.ReadValue ? v.ReadValue : v.Value)
                                        : (v.WriteValue ? v.WriteValue : v.Value);
            AppendText(text, shown);
        }
        AppendText(text, feature.Unit);
        return text;
    }
    // The raw value is taken through Op1 and then Op2 before it is clamped and shown.
    uint32_t value = ApplyFeatureOp(ApplyFeatureOp(raw, feature.Op1, false), feature.Op2, false);
    // Clamped to Max above and to the smaller of Min and Max below. With Min 10 and Max 100, 150
    // shows as 100 and 3 as 10; if Min exceeds Max, every value shows as Max.
    value = std::clamp(value, std::min(feature.Min, feature.Max), feature.Max);
    // Here the width is one digit more than the mask's whole digits: an 8-bit mask gives 8 / 4 + 1
    // = 3 digits.
    FormatValue(text, feature, value, MaskWidth(feature.Mask) / 4 + 1);
    return text;
}

bool ChipDefBase::SetFeatureText(const char* name, const char* text) {
    uint32_t i = 0;
    if (!ResolveFeature(name, &i) || !text) {
        return false;
    }
    const ChipFeature& feature = m_Features[i];
    switch (feature.Type) {
    case FT_NUMB:
    case FT_ADDR: {
        uint32_t number = 0;
        // Read in the feature's own radix; SetFeatureValue is only called when the whole number
        // fits.
        return StrToNumChecked(text, 0, feature.Radix, &number) && SetFeatureValue(name, number);
    }
    case FT_FREQ: {
        uint32_t hz = 0;
        return StrToFreqChecked(text, 1000000, &hz) && SetFeatureValue(name, hz);
    }
    case FT_LIST: {
        uint32_t e = 0;
        if (!FindListEntryByText(i, text, &e)) {
            return false;
        }
        // A list text sets the low end of the named entry's range.
        return SetFeatureRawValue(name, feature.Values[e].Index);
    }
    case FT_BOOL: {
        // Bool texts are these words, not entry names, compared case-insensitively; the two lists
        // share no word.
        static constexpr const char* kTrueWords[] = {"Enabled", "True", "T", "On", "1"};
        static constexpr const char* kFalseWords[] = {"Disabled", "False", "F", "Off", "0"};
        int32_t bit = -1;
        for (const char* word : kTrueWords) {
            if (EqualsNoCase(text, word)) {
                bit = 1;
            }
        }
        for (const char* word : kFalseWords) {
            if (EqualsNoCase(text, word)) {
                bit = 0;
            }
        }
        if (bit < 0) {
            return false;
        }
        // Inverted features store the opposite bit, so "Off" writes raw 1.
        if (feature.Inverted) {
            bit = 1 - bit;
        }
        return SetFeatureRawValue(name, static_cast<uint32_t>(bit));
    }
    case FT_SEQU: {
        // The whole text is read before anything changes: a number that does not fit leaves
        // the sequence as it was.
        std::vector<SequenceTextEntry> entries;
        if (!ReadSequenceText(text, entries)) {
            return false;
        }
        // Entries are written from position 0, and the sequence is cut to the count written. A
        // failed write stops there: with three entries and the second failing, one entry remains
        // and the result is false.
        ClearSequenceTexts(name);
        uint32_t count = 0;
        bool result = true;
        for (const SequenceTextEntry& entry : entries) {
            result = SetSequenceEntry(name, count, entry.Kind, entry.Number, entry.Text.c_str());
            if (!result) {
                break;
            }
            ++count;
        }
        TruncateSequence(name, count);
        return result;
    }
    case FT_TEXT:
        Q3V_ASSERT(false);
        return false;
    default:
        return false;
    }
}

bool ChipDefBase::IsFeatureTextEqual(const char* name, const char* text) {
    uint32_t i = 0;
    if (!ResolveFeature(name, &i) || !text) {
        return false;
    }
    // A sequence is compared entry by entry with the stored entries: letters case-sensitively,
    // numbers by value, and parenthesized texts passed over without comparing them.
    if (m_Features[i].Type == FT_SEQU) {
        bool matched = true;
        const char* p = text;
        uint32_t flags = 0;
        uint32_t data = 0;
        const char* entryText = nullptr;
        for (uint32_t e = 0; matched && GetSequenceEntry(name, e, &flags, &data, &entryText); ++e) {
            if (*p == '\0') {
                // A text that ends before the stored entries do is not equal.
                return false;
            }
            const char* letters = SequenceLetters(flags);
            const size_t n = std::strlen(letters);
            if (std::strncmp(p, letters, n) != 0) {
                matched = false;
                break;
            }
            p += n;
            // Letters with nothing after them at the text's end skip the number check.
            if (*p != '\0') {
                uint32_t number = 0;
                if (!StrToNumChecked(p, 0, flags == kSeqDelay ? 10 : 16, &number) ||
                    number != data) {
                    matched = false;
                    break;
                }
            }
            while (*p != '\0' && *p != '(' && *p != ' ') {
                ++p;
            }
            if (*p == '(') {
                while (*p != '\0' && *p != ')') {
                    ++p;
                }
                if (*p == ')') {
                    ++p;
                }
            }
            while (*p == ' ') {
                ++p;
            }
        }
        // Text left after the last stored entry is not looked at.
        return matched;
    }
    // Other features compare the text shown for reading, case-insensitively.
    const char* shown = GetFeatureText(name, true);
    return shown && EqualsNoCase(shown, text);
}
