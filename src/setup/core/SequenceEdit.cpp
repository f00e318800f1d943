// The sequence dialog's working copy.
#include "setup/core/SequenceEdit.h"

#include "chipdef/ChipDefBase.h"
#include "common/Numbers.h"
#include "hcl/HclData.h"

#include <cstdio>

namespace {

// Sequence positions whose labels the strings pool can tell apart.
constexpr uint32_t kLabelledPositions = 255;

// Flags are compared whole: only an exact delay flag counts, and Rows and ValueText treat anything
// else as hex.
bool IsDelay(uint32_t flags) {
    return flags == oxHCL_LCD_DELAY;
}

} // namespace

// Entries are read until the chip reports no more or the capacity is reached; a null label becomes
// empty. From here on m_Position is -1 exactly when the list is empty and otherwise a valid index,
// and every editing method below keeps that.
SequenceEdit::SequenceEdit(ChipDefBase& chip, const char* feature)
    : m_Chip(&chip), m_Feature(feature), m_Capacity(chip.GetSequenceCapacity(feature)) {
    uint32_t flags = 0;
    uint32_t value = 0;
    const char* label = nullptr;
    for (uint32_t i = 0;
         i < m_Capacity && chip.GetSequenceEntry(feature, i, &flags, &value, &label); ++i) {
        m_Entries.push_back({flags, value, label != nullptr ? label : ""});
    }
    m_Position = m_Entries.empty() ? -1 : 0;
}

// A position out of range is ignored and the selection stays as it was.
void SequenceEdit::Select(int position) {
    if (position >= 0 && position < static_cast<int>(m_Entries.size())) {
        m_Position = position;
    }
}

std::vector<std::string> SequenceEdit::Rows() const {
    std::vector<std::string> rows;
    for (const SequenceEntry& entry : m_Entries) {
        char text[48];
        if (IsDelay(entry.Flags)) {
            // Delays show in decimal, params as at least two hex digits, commands as bare hex:
            // "DELAY 10", "PARAM 0Ah", "COMMAND 2Ch".
            std::snprintf(text, sizeof text, "DELAY %u", entry.Value);
        } else if (entry.Flags == oxHCL_LCD_PARAM) {
            std::snprintf(text, sizeof text, "PARAM %02Xh", entry.Value);
        } else {
            std::snprintf(text, sizeof text, "COMMAND %Xh", entry.Value);
        }
        std::string row = text;
        if (!entry.Label.empty()) {
            row += "  ( " + entry.Label + " )";
        }
        rows.push_back(row);
    }
    return rows;
}

std::string SequenceEdit::ValueText() const {
    if (m_Position < 0) {
        return {};
    }
    const SequenceEntry& entry = m_Entries[static_cast<size_t>(m_Position)];
    char text[16];
    std::snprintf(text, sizeof text, IsDelay(entry.Flags) ? "%u" : "%X", entry.Value);
    return text;
}

bool SequenceEdit::Insert() {
    if (m_Entries.size() >= m_Capacity) {
        return false;
    }
    // In an empty list the new command goes in at 0; otherwise it goes before the selected entry
    // and takes over the selection.
    const size_t at = m_Position < 0 ? 0 : static_cast<size_t>(m_Position);
    m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(at),
                     {oxHCL_LCD_COMMAND, 0, {}});
    m_Position = static_cast<int>(at);
    return true;
}

bool SequenceEdit::Append() {
    if (m_Entries.size() >= m_Capacity) {
        return false;
    }
    // The new entry takes the kind of the last one, so a run of params continues as params.
    const uint32_t flags = m_Entries.empty() ? oxHCL_LCD_COMMAND : m_Entries.back().Flags;
    m_Entries.push_back({flags, 0, {}});
    m_Position = static_cast<int>(m_Entries.size()) - 1;
    return true;
}

bool SequenceEdit::Delete() {
    if (m_Entries.empty()) {
        return false;
    }
    // A non-empty list always has a valid position here; deleting the last entry moves the
    // selection up one, and emptying the list leaves -1.
    m_Entries.erase(m_Entries.begin() + m_Position);
    if (m_Position >= static_cast<int>(m_Entries.size())) {
        m_Position = static_cast<int>(m_Entries.size()) - 1;
    }
    return true;
}

bool SequenceEdit::DeleteAll() {
    if (m_Entries.empty()) {
        return false;
    }
    m_Entries.clear();
    m_Position = -1;
    return true;
}

bool SequenceEdit::SetFlags(uint32_t flags) {
    if (m_Position < 0) {
        return false;
    }
    m_Entries[static_cast<size_t>(m_Position)].Flags = flags;
    return true;
}

bool SequenceEdit::SetValueText(const std::string& text) {
    if (m_Position < 0) {
        return false;
    }
    SequenceEntry& entry = m_Entries[static_cast<size_t>(m_Position)];
    // Delays are typed in decimal and everything else in hex, the same radix ValueText shows.
    const uint32_t radix = IsDelay(entry.Flags) ? 10 : 16;
    // A value past the data bits would reach the flags: refused, as one too wide for 32 bits.
    uint32_t value = 0;
    if (!IsNumberInRadix(text.c_str(), text.size(), radix) ||
        !StrToNumChecked(text.c_str(), text.size(), radix, &value) || value > oxHCL_LCD_DATAMASK) {
        return false;
    }
    entry.Value = value;
    return true;
}

void SequenceEdit::SetLabel(const std::string& label) {
    if (m_Position >= 0) {
        // A longer label is cut to kSequenceLabelMax characters rather than refused.
        m_Entries[static_cast<size_t>(m_Position)].Label = label.substr(0, kSequenceLabelMax);
    }
}

std::vector<std::string> SequenceEdit::Accept() {
    std::vector<std::string> refused;
    // Labels of deleted or moved entries must not stay behind at their old places.
    m_Chip->ClearSequenceTexts(m_Feature);
    // Each entry is written at its index. Only a non-empty label is read back; one at or past
    // kLabelledPositions, or not stored exactly as given, is listed as refused and its entry is
    // written again without a label.
    for (uint32_t i = 0; i < m_Entries.size(); ++i) {
        const SequenceEntry& entry = m_Entries[i];
        const bool canLabel = i < kLabelledPositions;
        const char* label = canLabel ? entry.Label.c_str() : "";
        m_Chip->SetSequenceEntry(m_Feature, i, entry.Flags, entry.Value, label);
        if (entry.Label.empty()) {
            continue;
        }
        const char* stored = nullptr;
        m_Chip->GetSequenceEntry(m_Feature, i, nullptr, nullptr, &stored);
        if (!canLabel || stored == nullptr || entry.Label != stored) {
            refused.push_back(entry.Label);
            m_Chip->SetSequenceEntry(m_Feature, i, entry.Flags, entry.Value, "");
        }
    }
    // Entries past the new count are dropped on the chip, so a shortened sequence loses its old
    // tail.
    m_Chip->TruncateSequence(m_Feature, static_cast<uint32_t>(m_Entries.size()));
    return refused;
}
