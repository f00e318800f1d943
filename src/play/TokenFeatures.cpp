// Features as tokens: reading and showing, setting with range and step checks, the explanation
// with the range, and the prompt for a new value.
#include "common/Numbers.h"
#include "common/Text.h"
#include "play/ChipTexts.h"
#include "play/FeatureAccess.h"
#include "play/LineEditor.h"
#include "play/Output.h"
#include "play/PlayChipDef.h"
#include "play/TokenParts.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The size of the answer buffer read at the value prompt of ShowFeatureValue, its terminating zero
// included.
constexpr uint32_t kAnswerSize = 256;
// The location of a feature in the echo of a write: "REG[24h-b6:0]", "REG[06h-b8] [WO]".
constexpr uint32_t kEchoLocation =
    ChipDefBase::kLocPlace | ChipDefBase::kLocAccess | ChipDefBase::kLocShort;

// The text of a range or step error, kept until the next one.
char s_Message[160];

// Formats into the one shared buffer, so the returned text is only good until the next call;
// callers hand it straight to TokenError. Without b the second "%s" gets an empty string, and a
// text longer than 159 characters is cut.
const char* Message(const char* format, const std::string& a, const std::string& b = {}) {
    std::snprintf(s_Message, sizeof s_Message, format, a.c_str(), b.c_str());
    return s_Message;
}

// NUMB and ADDR features take the numeric path of SetNumber, with its radix, range and step
// checks. Every other type is set as text.
bool IsNumberOrAddress(uint32_t type) {
    return type == FT_NUMB || type == FT_ADDR;
}

// Copies exactly length characters, so name need not end there, and lowers their ASCII letters.
// ShowFeature looks features up under this lower-case key.
std::string Lower(const char* name, uint32_t length) {
    std::string text(name, length);
    LowerAsciiInPlace(text.data());
    return text;
}

// A radix other than 2, 8 or 16 is named "decimal".
const char* RadixWord(uint32_t radix) {
    switch (radix) {
    case 2:
        return "binary";
    case 8:
        return "octal";
    case 16:
        return "hexidecimal";
    default:
        return "decimal";
    }
}

// The prompt for a new value of the feature's type.
void PrintValuePrompt(const char* name) {
    // The prompt ends with ">" and no line feed, so the answer is typed on the same line. A NUMB
    // prompt carries the feature's unit right after "NUMB". Any type not listed, SEQU among them,
    // gets the SEQU prompt.
    switch (g_ChipDef.GetFeatureType(name)) {
    case FT_NUMB:
        PlayPrint(CAT_OUT, "New NUMB%s in %s>", g_ChipDef.GetFeatureUnit(name),
                  RadixWord(g_ChipDef.GetFeatureRadix(name)));
        break;
    case FT_ADDR:
        PlayPrint(CAT_OUT, "New ADDR in hexidecimal>");
        break;
    case FT_FREQ:
        PlayPrint(CAT_OUT, "New FREQ in NN.NNN XHz>");
        break;
    case FT_TEXT:
        PlayPrint(CAT_OUT, "New TEXT>");
        break;
    case FT_LIST:
        PlayPrint(CAT_OUT, "New LIST in hexidecimal>");
        break;
    case FT_BOOL:
        PlayPrint(CAT_OUT, "New BOOL in hexidecimal>");
        break;
    default:
        PlayPrint(CAT_OUT, "New SEQU>");
        break;
    }
}

// A text value of a number or address feature in its radix (radix letters allowed; a number
// too wide for 32 bits is none).
bool ParseInRadix(const char* text, uint32_t radix, uint32_t* number) {
    // An empty text is refused before ReadNumberText runs, so "" never counts as 0.
    const size_t length = std::strlen(text);
    return length != 0 && ReadNumberText(text, length, radix, number);
}

// A string value is read in the feature's radix, and a numeric value is used as it stands. Returns
// 0 on success, else TokenError's result. "Not a number." passes the name's length plus one as its
// column, while the other errors pass 1.
uint32_t SetNumber(ChipDefBase& chip, const char* name, const ExprValue* value, bool echo,
                   const char** errorText) {
    const uint32_t radix = chip.GetFeatureRadix(name);
    uint32_t number = value->Number;
    if (value->IsString != 0 && !ParseInRadix(value->Text, radix, &number)) {
        return TokenError(errorText, "Not a number.", static_cast<uint32_t>(std::strlen(name)) + 1);
    }
    const uint32_t min = chip.GetFeatureMin(name);
    const uint32_t max = chip.GetFeatureMax(name);
    const uint32_t step = chip.GetFeatureStep(name);
    // The range is inclusive at both ends. For example, with MIN 0, MAX 7 and radix 16, a value of
    // 8 is refused with "Must be between 0h and 7h!".
    if (number < min || number > max) {
        return TokenError(errorText,
                          Message("Must be between %s and %s!", FormatInRadix(min, radix),
                                  FormatInRadix(max, radix)),
                          1);
    }
    // A STEP of 0 asks for no alignment.
    if (step != 0 && (number - min) % step != 0) {
        // Alignment counts from MIN, not from zero. With MIN 1 and STEP 4, the values 1, 5 and 9
        // pass and 4 is refused. The subtraction cannot wrap, since number >= min here.
        return TokenError(errorText, Message("Must be aligned by %s!", FormatInRadix(step, radix)),
                          1);
    }
    // Even a value inside the range and the step can still be refused by the chip definition.
    if (!chip.SetFeatureValue(name, number)) {
        return TokenError(errorText, "Failed to set feature. (Invalid value?)", 1);
    }
    // The echo (CAT_SET) shows the location with access flags, and the value in the feature's
    // radix.
    if (echo) {
        const std::string location = FeatureLocationText(name, kEchoLocation, chip);
        PlayPrint(CAT_SET, "%s (%s) <- %s\n", name, location.c_str(),
                  FormatInRadix(number, radix).c_str());
    }
    return 0;
}

// Used for every type but NUMB and ADDR. A string is copied, cut to EXPR_TEXT_MAX characters. A
// number becomes its upper-case hex digits without an "h" (255 gives "FF").
uint32_t SetText(ChipDefBase& chip, const char* name, const ExprValue* value, bool echo,
                 const char** errorText) {
    char text[EXPR_TEXT_MAX + 1];
    if (value->IsString != 0) {
        std::snprintf(text, sizeof text, "%s", value->Text);
    } else {
        std::snprintf(text, sizeof text, "%X", value->Number);
    }
    if (!chip.SetFeatureText(name, text)) {
        return TokenError(errorText, "Failed to set feature. (Invalid value?)", 1);
    }
    if (echo) {
        const std::string location = FeatureLocationText(name, kEchoLocation, chip);
        PlayPrint(CAT_SET, "%s (%s) <- \"%s\"\n", name, location.c_str(), text);
    }
    return 0;
}

} // namespace

// Radix 16 gives upper-case hex with a trailing "h" (36 gives "24h"), and radix 2 is formatted by
// NumToStr. Every other radix, 8 among them, gives decimal.
std::string FormatInRadix(uint32_t value, uint32_t radix) {
    char text[40];
    if (radix == 16) {
        std::snprintf(text, sizeof text, "%Xh", value);
    } else if (radix == 2) {
        NumToStr(text, value, 2, 0, false, false);
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return text;
}

// A string comes back for TEXT and SEQU features, or when the value passed in was a string, so a
// caller can ask for a feature's text. Otherwise the number comes back. Returns 0, or TokenError's
// result.
uint32_t GetFeatureToken(const ParsedToken& token, ExprValue* value, bool show,
                         const char** errorText) {
    const char* name = token.Name.c_str();
    if (!g_ChipDef.IsFeatureInProduct(name)) {
        return TokenError(errorText, "Unknown feature or token.", 1);
    }
    if (g_ChipDef.IsFeatureWriteOnly(name)) {
        return TokenError(errorText, "Cannot show value as this feature is write-only.", 1);
    }
    const uint32_t type = g_ChipDef.GetFeatureType(name);
    const bool textFeature = type == FT_TEXT || type == FT_SEQU;
    // Must be taken before *value is reset below, since the reset clears IsString.
    const bool wantsText = textFeature || value->IsString != 0;
    *value = ExprValue{};
    if (wantsText) {
        // A feature without text reads as an empty string.
        const char* text = g_ChipDef.GetFeatureText(name, true);
        value->IsString = 1;
        std::snprintf(value->Text, sizeof value->Text, "%s", text != nullptr ? text : "");
    } else {
        value->Number = g_ChipDef.GetFeatureValue(name);
    }
    // Without show the value is returned silently.
    if (!show) {
        return 0;
    }
    const std::string location =
        FeatureLocationText(name, ChipDefBase::kLocPlace | ChipDefBase::kLocShort);
    // Text features are shown quoted and in full.
    if (textFeature) {
        PlayPrint(CAT_SET, "%s (%s) = \"%s\"\n", name, location.c_str(), value->Text);
        return 0;
    }
    // Other features show the raw value in hex. The feature's text follows in parentheses only
    // when it differs from that raw text.
    char raw[16];
    std::snprintf(raw, sizeof raw, "%Xh", g_ChipDef.GetFeatureRawValue(name));
    const char* text = g_ChipDef.GetFeatureText(name, true);
    PlayPrint(CAT_SET, "%s (%s) = %s", name, location.c_str(), raw);
    if (text != nullptr && std::strcmp(text, raw) != 0) {
        PlayPrint(CAT_SET, " (%s)", text);
    }
    PlayPrint(CAT_SET, "\n");
    return 0;
}

// The same check on the global chip definition.
uint32_t SetFeatureChecked(const char* name, const ExprValue* value, bool echo,
                           const char** errorText) {
    return SetFeatureChecked(g_ChipDef, name, value, echo, errorText);
}

// The feature name is used as given, not lowered. An unknown feature is refused before its type is
// asked for.
uint32_t SetFeatureChecked(ChipDefBase& chip, const char* name, const ExprValue* value, bool echo,
                           const char** errorText) {
    if (!chip.IsFeatureInProduct(name)) {
        return TokenError(errorText, "Unknown feature or token.", 1);
    }
    if (IsNumberOrAddress(chip.GetFeatureType(name))) {
        return SetNumber(chip, name, value, echo, errorText);
    }
    return SetText(chip, name, value, echo, errorText);
}

// Prints the explanation, wrapped to g_ScreenWidth. For NUMB and ADDR features it then prints a
// range line, indented by prefix, such as "  x = MIN:0h, MAX:FFh, STEP:4h".
uint32_t ShowFeature(const char* name, uint32_t length, const char* prefix,
                     const char** errorText) {
    const std::string key = Lower(name, length);
    if (!g_ChipDef.IsFeatureInProduct(key.c_str())) {
        return TokenError(errorText, "Unknown feature or token.", 1);
    }
    const std::string explanation = FeatureExplanation(key.c_str(), g_ScreenWidth);
    PlayPrint(CAT_OUT, "%s\n", explanation.c_str());
    if (IsNumberOrAddress(g_ChipDef.GetFeatureType(key.c_str()))) {
        const uint32_t radix = g_ChipDef.GetFeatureRadix(key.c_str());
        const uint32_t step = g_ChipDef.GetFeatureStep(key.c_str());
        PlayPrint(CAT_OUT, "%s  %s = MIN:%s, MAX:%s", prefix != nullptr ? prefix : "", key.c_str(),
                  FormatInRadix(g_ChipDef.GetFeatureMin(key.c_str()), radix).c_str(),
                  FormatInRadix(g_ChipDef.GetFeatureMax(key.c_str()), radix).c_str());
        // A STEP of 0 or 1 accepts every number in range, so only a larger one is shown.
        if (step > 1) {
            PlayPrint(CAT_OUT, ", STEP:%s", FormatInRadix(step, radix).c_str());
        }
        PlayPrint(CAT_OUT, "\n");
    }
    return 0;
}

// Shows the feature, then asks for a new value. Read-only features are only warned about, and
// setting them is still tried. An empty answer, or input that ended, leaves the feature unchanged
// and returns 0. The answer is passed as a string, so SetNumber reads it in the feature's radix,
// and the write is echoed.
uint32_t ShowFeatureValue(const char* name, uint32_t length, const char** errorText) {
    const uint32_t error = ShowFeature(name, length, nullptr, errorText);
    if (error != 0) {
        return error;
    }
    const std::string key = Lower(name, length);
    if (g_ChipDef.IsFeatureReadOnly(key.c_str())) {
        PlayPrint(CAT_OUT, "WARNING: This feature is read-only and should not be set.\n");
    }
    PrintValuePrompt(key.c_str());
    // The prompt has no line feed, so it is flushed to be seen before the read waits.
    std::fflush(stdout);
    char answer[kAnswerSize] = {};
    if (ReadPlainLine(answer, kAnswerSize) == nullptr || answer[0] == '\0') {
        return 0;
    }
    ExprValue value{};
    value.IsString = 1;
    std::snprintf(value.Text, sizeof value.Text, "%s", answer);
    return SetFeatureChecked(key.c_str(), &value, true, errorText);
}
