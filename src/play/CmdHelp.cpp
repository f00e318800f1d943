// HELP: the section browser over the command table, and the search of the chip definition's
// registers and features for a text.
#include "common/Numbers.h"
#include "common/Text.h"
#include "play/ChipTexts.h"
#include "play/Commands.h"
#include "play/Executor.h"
#include "play/FeatureAccess.h"
#include "play/HelpText.h"
#include "play/InfoCommands.h"
#include "play/LineEditor.h"
#include "play/Output.h"
#include "play/PlayChipDef.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Width of the label column in both lists; Cut shortens longer names to fit it.
constexpr size_t kLabelColumns = 33;
constexpr size_t kSourceColumns = 22;

// One section of the browser. False when the output was stopped at the pager.
bool PrintSection(int32_t section) {
    // The && chain stops at the first print that returns false, so a stop at the pager skips the
    // rest of the heading.
    bool ok = PlayPrint(CAT_ALL, "\n") &&
              PlayPrint(CAT_ALL, " %s\n", g_HelpSections[section].Title) &&
              PlayPrint(CAT_ALL, " ---------------------------------------------------------------"
                                 "---------------\n");
    bool unbuilt = false;
    // Rows are printed in table order; ok is checked at the top of each pass, so the loop ends on
    // the row after a failed print.
    for (const CommandEntry& entry : g_Commands) {
        if (!ok) {
            return false;
        }
        if (entry.m_Section != section) {
            continue;
        }
        // Once any row of the section has no handler, the footnote below is printed; such rows
        // carry a leading "*".
        unbuilt = unbuilt || entry.m_Handler == nullptr;
        ok = PlayPrint(CAT_ALL, "%s%s\n", entry.m_Handler == nullptr ? "*" : " ", entry.m_Help);
    }
    // The loop runs on after a failed print, but the && short-circuit keeps it from printing
    // anything more.
    for (const char* line : HelpSectionLines(section)) {
        ok = ok && PlayPrint(CAT_ALL, "%s", line);
    }
    ok = ok && PlayPrint(CAT_ALL, "\n");
    if (ok && unbuilt) {
        ok = PlayPrint(CAT_ALL, "*Marked commands have not been implemented yet.\n");
    }
    return ok;
}

// The browser: Enter goes on to the next section, a digit 1 to 6 jumps, any other key (or the
// end of the input) ends it.
bool BrowseSections() {
    int32_t section = 0;
    while (section < kHelpSectionCount) {
        if (!PrintSection(section)) {
            return false;
        }
        // Restarted for each section, so the next section's lines are counted from zero.
        g_LinesPrinted = 0;
        PlayPrint(CAT_ALL, "HELP ");
        for (int32_t other = 0; other < kHelpSectionCount; ++other) {
            if (other != section) {
                PlayPrint(CAT_ALL, "%d=%s,", other + 1, g_HelpSections[other].Key);
            }
        }
        PlayPrint(CAT_ALL, "ESC=EXIT");
        // The bracket shows the key for the next section, for example [2] while section 0 is
        // shown, or ESC after the last one.
        if (section + 1 < kHelpSectionCount) {
            PlayPrint(CAT_ALL, " [%c]>", static_cast<char>('1' + section + 1));
        } else {
            PlayPrint(CAT_ALL, " [ESC]>");
        }
        std::fflush(stdout);
        const int32_t key = GetKey();
        PlayPrint(CAT_ALL, "\n");
        // Enter on the last section moves past the end, so the loop ends and the browser returns
        // true.
        if (key == kKeyEnter || key == kKeyLineFeed) {
            ++section;
        } else if (key >= '1' && key < '1' + kHelpSectionCount) {
            // A digit becomes an index: '3' shows section 2, the third.
            section = key - '1';
        } else {
            break;
        }
    }
    return true;
}

std::string Cut(const std::string& text, size_t columns) {
    // The buffer starts with columns + 1 zero bytes, so the copy always ends in a terminator; the
    // resize then drops the unused zeros.
    std::string cut(columns + 1, '\0');
    CopyEllipsis(cut.data(), text.c_str(), text.size(), columns);
    cut.resize(std::strlen(cut.c_str()));
    return cut;
}

bool Contains(const std::string& text, const std::string& needle) {
    return FindNoCaseN(text.data(), text.size(), needle.data(), needle.size()) != nullptr;
}

const char* TypeWord(uint32_t type) {
    switch (type) {
    case FT_NUMB:
        return "NUMB";
    case FT_ADDR:
        return "ADDR";
    case FT_FREQ:
        return "FREQ";
    case FT_TEXT:
        return "TEXT";
    case FT_LIST:
        return "LIST";
    case FT_BOOL:
        return "BOOL";
    case FT_SEQU:
        return "SEQU";
    default:
        // Any type code not listed above is shown as this placeholder word.
        return "HUH?";
    }
}

bool ListRegisters(const std::string& text) {
    bool ok = PlayPrint(CAT_OUT, "\n") &&
              PlayPrint(CAT_OUT, " ============REGISTERS============ ==TOKEN=TYPE=&=NAME== "
                                 "========SOURCE========\n");
    bool any = false;
    for (const ChipRegister& reg : g_ChipDef.Registers()) {
        if (!ok) {
            return false;
        }
        // Registers outside the selected product are left out even when they match.
        if (!g_ChipDef.IsInSelectedProduct(reg.Product)) {
            continue;
        }
        const std::string name = RegisterLabel(reg.Reg, ChipDefBase::kLocName);
        const std::string location = RegisterLabel(reg.Reg, ChipDefBase::kLocPlace);
        // A register matches on its name or on its location, case ignored.
        if (!Contains(name, text) && !Contains(location, text)) {
            continue;
        }
        any = true;
        ok = PlayPrint(CAT_OUT, " %-*s NUMB %-16X", static_cast<int>(kLabelColumns),
                       Cut(name, kLabelColumns).c_str(), reg.Reg) &&
             PlayPrint(CAT_OUT, " %-*s\n", static_cast<int>(kSourceColumns),
                       Cut(location, kSourceColumns).c_str());
    }
    if (ok && !any) {
        ok = PlayPrint(CAT_OUT, " NO REGISTERS CONTAINED THE PHRASE '%s'\n", text.c_str());
    }
    return ok;
}

bool ListFeatures(const std::string& text) {
    bool ok = PlayPrint(CAT_OUT, "\n ============FEATURES============= ==TOKEN=TYPE=&=NAME== "
                                 "========SOURCE========\n");
    bool any = false;
    const char* key = nullptr;
    // The loop ends at the first index with no key, or once a print has failed.
    for (uint32_t n = 0; ok && g_ChipDef.GetFeatureKey(n, &key); ++n) {
        const std::string keyName = key;
        const std::string name = FeatureLocationText(keyName.c_str(), ChipDefBase::kLocName);
        const std::string location =
            FeatureLocationText(keyName.c_str(), ChipDefBase::kLocPlace | ChipDefBase::kLocShort);
        // Unlike registers, a feature can also match on its key.
        if (!Contains(name, text) && !Contains(location, text) && !Contains(keyName, text)) {
            continue;
        }
        any = true;
        ok = PlayPrint(CAT_OUT, " %-*s %-4s %-16s", static_cast<int>(kLabelColumns),
                       Cut(name, kLabelColumns).c_str(),
                       TypeWord(g_ChipDef.GetFeatureType(keyName.c_str())), keyName.c_str()) &&
             PlayPrint(CAT_OUT, " %-*s\n", static_cast<int>(kSourceColumns),
                       Cut(location, kSourceColumns).c_str());
    }
    if (ok && !any) {
        ok = PlayPrint(CAT_OUT, " NO FEATURES CONTAINED THE PHRASE '%s'\n", text.c_str());
    }
    return ok;
}

// An exact command alias: its usage, through the dispatcher (a row without handler says so).
bool ShowCommandUsage(const std::string& text) {
    if (!PlayPrint(CAT_OUT, "\n ====================ONE=COMMAND=FOUND=WITH=AN=EXACT=MATCH"
                            "=====================")) {
        return false;
    }
    ArgVector args;
    ExprValue result{};
    uint32_t row = 0;
    // The result is not checked, since Search calls this only after FindCommand has found the
    // alias.
    FindCommand(text.c_str(), &row);
    // HELP itself is dispatched with no "?", which opens the section browser; "help ?" would
    // instead start a search for "?".
    if (g_Commands[row].m_Handler == CmdHelp) {
        std::snprintf(args[0], kArgSize, "%s", "help");
        return DispatchCommand(1, args.Words(), &result);
    }
    if (g_Commands[row].m_Handler == nullptr) {
        // Only for a row without a handler.
        PlayPrint(CAT_OUT, "\n"); // the dispatcher's error follows on a line of its own
    }
    std::snprintf(args[0], kArgSize, "%s", text.c_str());
    std::snprintf(args[1], kArgSize, "%s", "?");
    return DispatchCommand(2, args.Words(), &result);
}

bool Search(const std::string& text) {
    // A number too wide for 32 bits names no register: it is searched for as text.
    uint32_t index = 0;
    // A word that reads as a hex number within 32 bits, such as "1A", shows the detail of register
    // 1Ah, and the lists below are skipped.
    if (ReadNumberText(text.c_str(), text.size(), 16, &index)) {
        const std::string detail = RegisterDetailText(index, g_ScreenWidth);
        return PlayPrint(CAT_OUT, "\n") && PlayPrint(CAT_OUT, "%s", detail.c_str()) &&
               PlayPrint(CAT_OUT, "\n");
    }
    if (!ListRegisters(text) || !ListFeatures(text)) {
        return false;
    }
    std::string key = text;
    // The lowered copy is used both for the exact feature lookup and for the command lookup below.
    LowerAsciiInPlace(key.data());
    if (g_ChipDef.IsFeatureInProduct(key.c_str())) {
        if (!PlayPrint(CAT_OUT, "\n ====================ONE=FEATURE=FOUND=WITH=AN=EXACT=MATCH"
                                "=====================\n")) {
            return false;
        }
        const char* errorText = nullptr;
        // Any error text is not used here; the search goes on to the command lookup.
        ShowFeature(key.c_str(), static_cast<uint32_t>(key.size()), " ", &errorText);
    }
    uint32_t row = 0;
    // A command found by exact alias has its usage shown after both lists.
    if (FindCommand(key.c_str(), &row)) {
        return ShowCommandUsage(key);
    }
    return true;
}

} // namespace

bool CmdHelp(int32_t argc, char** argv, ExprValue* /*result*/) {
    if (argc == 1) {
        return BrowseSections();
    }
    std::string text = argv[1];
    // Words are joined with single spaces, so "help frame rate" searches for "frame rate".
    for (int32_t i = 2; i < argc; ++i) {
        text += " ";
        text += argv[i];
    }
    return Search(text);
}
