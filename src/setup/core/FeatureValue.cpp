// The value dialogs' logic over the chip definition's feature setters.
#include "setup/core/FeatureValue.h"

#include "chipdef/ChipDefBase.h"
#include "chipdef/ChipDefRecords.h"
#include "common/Numbers.h"
#include "setup/core/UIFeatures.h"

#include <optional>

namespace {

// These are the display flags used to build the dialog's title.
constexpr uint32_t kNameAndAccess = 0x01 | 0x08;

std::string Number(uint32_t value, uint32_t radix) {
    char text[48];
    // The text is turned into a std::string before the local buffer goes out of scope.
    return NumToStr(text, value, radix, 0, false, false);
}

// The edit's number (an empty edit is 0); nothing when its digits do not fit in 32 bits.
std::optional<uint32_t> ReadNumber(const std::string& text, uint32_t radix) {
    uint32_t value = 0;
    // Only a non-empty edit is parsed, which is why an empty edit reads as 0.
    if (!text.empty() && !StrToNumChecked(text.c_str(), text.size(), radix, &value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int FeatureDialogFor(UIFeatures& model, TreeHandle node) {
    // Only templates and items open a dialog; groups and every other node type give 0.
    switch (model.GetType(node)) {
    case UIT_TEMPLATE:
        return kDialogTemplate;
    case UIT_ITEM:
        break;
    default:
        return 0;
    }
    // Read-only is checked before the feature is looked up, so such a node gives -1 even when it
    // has no feature.
    if (model.IsReadOnly(node)) {
        return -1;
    }
    const char* feature = model.GetChipDefFeature(node);
    if (feature == nullptr) {
        return 0;
    }
    // Frequencies share the text dialog, and switches share the list dialog.
    switch (model.GetChipDef().GetFeatureType(feature)) {
    case FT_NUMB:
        return kDialogNumber;
    case FT_ADDR:
        return kDialogAddress;
    case FT_FREQ:
    case FT_TEXT:
        return kDialogText;
    case FT_LIST:
    case FT_BOOL:
        return kDialogList;
    case FT_SEQU:
        return kDialogSequence;
    default:
        return 0;
    }
}

FeatureValue::FeatureValue(UIFeatures& model, TreeHandle node)
    : m_Model(&model), m_Node(node), m_Feature(model.GetChipDefFeature(node)),
      m_Override(model.GetOverride(node)),
      m_Type(m_Feature != nullptr ? model.GetChipDef().GetFeatureType(m_Feature) : 0) {
    ChipDefBase& chip = model.GetChipDef();
    // Addresses are always hex. Numbers keep their feature's radix only when it is 2 or 16, so a
    // radix of 8 becomes 10, and every other type keeps the default of 10.
    if (m_Type == FT_ADDR) {
        m_Radix = 16;
    } else if (m_Type == FT_NUMB) {
        const uint32_t radix = chip.GetFeatureRadix(m_Feature);
        m_Radix = radix == 2 || radix == 16 ? radix : 10;
    }
    if (m_Override != nullptr) {
        // The switch starts from the override feature's stored raw value, and any non-zero value
        // means on.
        m_OverrideOn = chip.GetFeatureRawValue(m_Override) != 0;
    }
}

std::string FeatureValue::Title() {
    return m_Model->GetDisplayText(m_Node, kNameAndAccess);
}

std::string FeatureValue::CurrentlyText() {
    if (!m_Warning.empty()) {
        return m_Warning;
    }
    ChipDefBase& chip = m_Model->GetChipDef();
    std::string text = "Currently  =  ";
    if (m_Feature == nullptr) {
        return text;
    }
    if (m_Type == FT_NUMB) {
        // A unit brings its own blank where it wants one (" pixels", ":1").
        text += Number(chip.GetFeatureValue(m_Feature), m_Radix) + Unit();
    } else if (m_Type == FT_TEXT || m_Type == FT_SEQU) {
        // Texts and sequences are quoted, with an empty value shown as "(empty)"; addresses, lists
        // and frequencies show the chip definition's formatted text unquoted.
        const std::string value = OrEmpty(chip.GetFeatureText(m_Feature, true));
        text += value.empty() ? "(empty)" : "\"" + value + "\"";
    } else {
        text += OrEmpty(chip.GetFeatureText(m_Feature, true));
    }
    return text;
}

std::string FeatureValue::OverrideLabel() const {
    const char* label =
        m_OverrideOn ? m_Model->GetOverridePos(m_Node) : m_Model->GetOverrideNeg(m_Node);
    return label != nullptr ? label : "";
}

std::string FeatureValue::EditText() {
    ChipDefBase& chip = m_Model->GetChipDef();
    // A write-only feature has no value to read back, so its edit starts empty.
    if (m_Feature == nullptr || chip.IsFeatureWriteOnly(m_Feature)) {
        return {};
    }
    if (m_Type == FT_ADDR) {
        char text[16];
        // Addresses are always eight hex digits with leading zeros, so 0x1F00 becomes "00001F00".
        std::snprintf(text, sizeof text, "%08X", chip.GetFeatureValue(m_Feature));
        return text;
    }
    if (m_Type == FT_NUMB) {
        return Number(chip.GetFeatureValue(m_Feature), m_Radix);
    }
    return OrEmpty(chip.GetFeatureText(m_Feature, true));
}

std::string FeatureValue::Unit() {
    const char* unit =
        m_Feature != nullptr ? m_Model->GetChipDef().GetFeatureUnit(m_Feature) : nullptr;
    return unit != nullptr ? unit : "";
}

std::string FeatureValue::ChangeRadix(const std::string& editText, uint32_t radix) {
    // The edit is read in the old radix before the switch, so "255" in radix 10 becomes "FF" in
    // radix 16.
    const std::optional<uint32_t> value = ReadNumber(editText, m_Radix);
    if (!value) {
        // Digits past 32 bits have no value to write in another radix: the edit and its radix
        // stay, with the range warning.
        CheckValueRange(editText);
        return editText;
    }
    m_Radix = radix;
    const std::string text = Number(*value, radix);
    // A warning that is already showing is checked again, so its limits are written in the new
    // radix.
    if (!m_Warning.empty()) {
        CheckValueRange(text);
    }
    return text;
}

std::string FeatureValue::CheckValueRange(const std::string& editText) {
    ChipDefBase& chip = m_Model->GetChipDef();
    const std::optional<uint32_t> value = ReadNumber(editText, m_Radix);
    const uint32_t min = chip.GetFeatureMin(m_Feature);
    const uint32_t max = chip.GetFeatureMax(m_Feature);
    const uint32_t step = chip.GetFeatureStep(m_Feature);
    // An edit too wide for 32 bits counts as out of range.
    if (!value || *value < min || *value > max) {
        m_Warning =
            "Must be between " + Number(min, m_Radix) + " and " + Number(max, m_Radix) + "!";
    } else if (step != 0 && (*value - min) % step != 0) { // a STEP of 0 asks for no alignment
        m_Warning = "Must be aligned by " + std::to_string(step) + "!";
    } else {
        m_Warning.clear();
    }
    return m_Warning;
}

void FeatureValue::WriteOverride() {
    if (m_Override != nullptr) {
        m_Model->GetChipDef().SetFeatureRawValue(m_Override, m_OverrideOn ? 1 : 0);
    }
}

bool FeatureValue::AcceptNumber(const std::string& editText) {
    if (!CheckValueRange(editText).empty()) {
        return false; // nothing is written, not even the override, while the number is refused
    }
    WriteOverride();
    // The check has just passed, so the edit parses, and an empty edit writes 0.
    m_Model->GetChipDef().SetFeatureValue(m_Feature, ReadNumber(editText, m_Radix).value_or(0));
    return true;
}

bool FeatureValue::AcceptText(const std::string& text) {
    ChipDefBase& chip = m_Model->GetChipDef();
    // The raw override value is saved before the switch is written, so a refused text can restore
    // it.
    const uint32_t overrideBefore = m_Override != nullptr ? chip.GetFeatureRawValue(m_Override) : 0;
    WriteOverride();
    if (chip.SetFeatureText(m_Feature, text.c_str())) {
        return true;
    }
    // A text the feature refuses (a frequency too high for 32 bits of Hz) writes nothing, not
    // even the override, as a refused number.
    if (m_Override != nullptr) {
        chip.SetFeatureRawValue(m_Override, overrideBefore);
    }
    return false;
}

std::vector<std::string> FeatureValue::ListRows() {
    ChipDefBase& chip = m_Model->GetChipDef();
    std::vector<std::string> rows;
    uint32_t index = 0;
    uint32_t toIndex = 0;
    // n counts list entries, and the loop stops at the first n for which GetFeatureListEntry gives
    // false; the index it returns is the value that gets formatted.
    for (uint32_t n = 0; chip.GetFeatureListEntry(m_Feature, n, &index, &toIndex); ++n) {
        const char* text = chip.FormatFeatureValue(m_Feature, index, true);
        std::string row = text != nullptr ? text : "";
        // Reserved is checked by the entry's position n, not by its value index.
        if (chip.IsListEntryReserved(m_Feature, n)) {
            row += " [RESERVED]";
        }
        rows.push_back(row);
    }
    return rows;
}

int FeatureValue::CurrentRow() {
    ChipDefBase& chip = m_Model->GetChipDef();
    uint32_t row = 0;
    // -1 means no row is selected, because the feature is write-only or its current index was not
    // found.
    if (chip.IsFeatureWriteOnly(m_Feature) || !chip.GetFeatureListIndex(m_Feature, &row)) {
        return -1;
    }
    return static_cast<int>(row);
}

bool FeatureValue::AcceptListRow(int row) {
    WriteOverride();
    // A negative row still writes the override but leaves the list value as it is, and counts as
    // accepted.
    if (row < 0) {
        return true;
    }
    return m_Model->GetChipDef().SetFeatureListIndex(m_Feature, static_cast<uint32_t>(row));
}
