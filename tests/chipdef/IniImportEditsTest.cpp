// INI files written by the export and then edited by hand, imported again: the register list
// and the LCD sequence that the block holds afterwards, and the report, for each edit in merge
// and in replace mode.
#include "IniEditSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace initest;

namespace {

// The built-in list with the value of the pair at one position changed.
RegList BuiltInWithValue(size_t position, uint16_t value) {
    RegList list = kBuiltInList;
    list[position].Value = value;
    return list;
}

// Pairs of register 40h, as many as count, whose values count up from 0.
RegList CountingPairs(size_t count) {
    RegList list;
    for (size_t i = 0; i < count; ++i) {
        list.push_back({0x40, static_cast<uint16_t>(i)});
    }
    return list;
}

RegList Then(RegList list, const RegList& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

std::string PairLines(const RegList& pairs) {
    std::string body;
    char line[32];
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::snprintf(line, sizeof line, "%zu=%04X,%04X\n", i, pairs[i].Index, pairs[i].Value);
        body += line;
    }
    return body;
}

const std::string kLcdSequence = "0=10000029\n1=20000011\n2=40000014\n3=11000005\n4=00000000\n";

const std::string kCrcWarning =
    "\nWarning: CRC mismatch, the import file may have been manually edited.\n";

std::string AllRegsRefused() {
    std::string keys;
    for (size_t i = 0; i < kBuiltInList.size(); ++i) {
        keys += (i ? ", Regs/" : "Regs/") + std::to_string(i);
    }
    return "\nWarning: The following items were not imported (missing):\n\tRegs.\n"
           "\nWarning: The following items were ignored (cannot import):\n\t" +
           keys + ".\n";
}

struct EditCase {
    std::string Name;
    std::function<std::string(const std::string&)> Edit;
    bool Replace;
    RegList Regs; // the list as the block holds it afterwards (zero pairs after it)
    LcdList Lcd;  // the LCD sequence afterwards (zero entries after it)
    std::string Report;
    bool WholeReport = true; // else Report is a part of it
    // The other fields of the block afterwards, changed from the built-in block's.
    std::function<void(oxHclData&)> Fields = [](oxHclData&) {};
    // What the block holds before the import, changed from the built-in block's.
    std::function<void(oxHclData&)> Before = [](oxHclData&) {};
};

std::vector<EditCase> Cases() {
    const auto unedited = [](const std::string& ini) { return ini; };
    const auto renamed = [](const std::string& ini) {
        return RenameKeys(RenameKeys(ini, "Regs"), "LCD1Regs");
    };
    const auto withoutCommas = [](const std::string& ini) {
        return EditSection(ini, "Regs", [](const std::string& key, const std::string& value) {
            std::string joined = value;
            joined.erase(joined.find(','), 1);
            return key + "=" + joined;
        });
    };
    const auto regsLineDeleted = [](const std::string& ini) { return DeleteKey(ini, "Regs", "3"); };
    const auto lcdLineDeleted = [](const std::string& ini) {
        return DeleteKey(SetSection(ini, "LCD1Regs", kLcdSequence), "LCD1Regs", "1");
    };
    const auto malformed = [](const std::string& ini) {
        std::string edited =
            SetValue(SetSection(ini, "LCD1Regs", kLcdSequence), "LCD1Regs", "1", "zz");
        edited = SetValue(edited, "Regs", "3", "zz");
        return SetValue(edited, "Regs", "5", "0014"); // a pair without its value
    };
    const auto allMalformed = [](const std::string& ini) {
        return EditSection(ini, "Regs",
                           [](const std::string& key, const std::string&) { return key + "=zz"; });
    };
    const auto pastedLine = [](const std::string& ini) {
        return InsertAfter(ini, "Regs", "39", "39=0068,0001");
    };
    const auto fullList = [](const std::string& ini) {
        return SetSection(ini, "Regs", PairLines(CountingPairs(593)));
    };
    const auto fullListWithEnd = [](const std::string& ini) {
        return SetSection(ini, "Regs", PairLines(Then(CountingPairs(592), {{0xFF, 0}})));
    };
    const auto fullListWithoutEnd = [](const std::string& ini) {
        return SetSection(ini, "Regs", PairLines(CountingPairs(592)));
    };
    std::string missing, ignored;
    for (size_t i = 0; i + 1 < kBuiltInList.size(); ++i) {
        if (i != 21) {
            char index[8];
            std::snprintf(index, sizeof index, "%04X", kBuiltInList[i].Index);
            missing += (missing.empty() ? "" : ", ") + std::string(index);
        }
    }
    for (size_t i = 0; i + 1 < 592; ++i) {
        ignored += i ? ", 0040" : "0040";
    }
    const std::string fullListMerged =
        "\nWarning: The following registers were not imported (missing):\n\t" + missing +
        ".\n\nWarning: The following registers were ignored (cannot import):\n\t" + ignored + ".\n";
    const auto endInTheMiddle = [](const std::string& ini) {
        return SetSection(ini, "Regs", "0=0006,0000\n1=00FF,0000\n2=0010,1234\n3=0012,5678\n");
    };
    // Numbers that cannot be read are left out and listed; so is one too wide for its field,
    // never cut to its first digits.
    const auto unreadableScalars = [](const std::string& ini) {
        std::string edited = SetValue(ini, "47K20", "ClkI", "hello");
        edited = SetValue(edited, "47K20", "BaseAddress", "");
        return SetValue(edited, "47K20", "MemoryOffset", "12345678ABCD");
    };
    const std::string scalarsRefused = "\nWarning: The following items were ignored (cannot "
                                       "import):\n\tClkI, BaseAddress, MemoryOffset.\n";
    // A section one value short: the last byte is 0.
    const auto usbShort = [](const std::string& ini) { return DeleteKey(ini, "USBConfig", "5"); };
    const auto usbLastZero = [](oxHclData& block) { block.USBConfig[5] = 0; };
    const std::string usbShortWarning =
        "\nWarning: The following items were not fully imported (short array):\n\tUSBConfig.\n";
    const LcdList lcdWithoutSecond = {0x10000029, 0x40000014, 0x11000005};
    // An unreadable line keeps its place: its entry keeps the value it had (0 here).
    const LcdList lcdSecondKept = {0x10000029, 0x00000000, 0x40000014, 0x11000005};
    const std::string missing10 =
        "\nWarning: The following registers were not imported (missing):\n\t0010.\n";
    const std::string malformedRefused =
        "\nWarning: The following items were ignored (cannot import):\n\t"
        "LCD1Regs/1, Regs/3, Regs/5.\n";
    const std::string fullWarning = "\nWarning: The register list is full, its end pair "
                                    "replaced the last imported pair:\n\t0040,0250.\n";
    return {
        {"unedited, merged", unedited, false, kBuiltInList, {}, ""},
        {"unedited, replaced", unedited, true, kBuiltInList, {}, ""},
        {"renamed keys, merged", renamed, false, kBuiltInList, {}, ""},
        {"renamed keys, replaced", renamed, true, kBuiltInList, {}, ""},
        // FE: 2710 and 52: 8400 keep the first digit of their value.
        {"values without the comma, merged", withoutCommas, false, kBuiltInList, {}, ""},
        {"values without the comma, replaced", withoutCommas, true, kBuiltInList, {}, ""},
        // Register 10h stands twice: merged, its first occurrence gets no value.
        {"a middle line of Regs deleted, merged",
         regsLineDeleted,
         false,
         kBuiltInList,
         {},
         missing10},
        {"a middle line of Regs deleted, replaced",
         regsLineDeleted,
         true,
         BuiltInWithout({3}),
         {},
         kCrcWarning},
        {"a middle line of LCD1Regs deleted, merged", lcdLineDeleted, false, kBuiltInList,
         lcdWithoutSecond, kCrcWarning},
        {"a middle line of LCD1Regs deleted, replaced", lcdLineDeleted, true, kBuiltInList,
         lcdWithoutSecond, kCrcWarning},
        {"malformed values among good ones, merged", malformed, false, kBuiltInList, lcdSecondKept,
         kCrcWarning + malformedRefused +
             "\nWarning: The following registers were not imported (missing):\n\t0010, 0014.\n"},
        {"malformed values among good ones, replaced", malformed, true, BuiltInWithout({3, 5}),
         lcdSecondKept, kCrcWarning + malformedRefused},
        {"every Regs value malformed, merged",
         allMalformed,
         false,
         kBuiltInList,
         {},
         AllRegsRefused()},
        {"every Regs value malformed, replaced",
         allMalformed,
         true,
         kBuiltInList,
         {},
         AllRegsRefused()},
        // A line pasted with the key of the line before it counts as a line of its own;
        // merged, 68h's one occurrence takes the last imported one.
        {"a line pasted with a key that stands already, merged",
         pastedLine,
         false,
         BuiltInWithValue(35, 0x0001),
         {},
         kCrcWarning + "\nWarning: The following registers were ignored (cannot import):\n"
                       "\t0068.\n"},
        {"a line pasted with a key that stands already, replaced",
         pastedLine,
         true,
         Then(BuiltInWithout({40}), {{0x68, 0x0001}, {0xFF, 0}}),
         {},
         kCrcWarning},
        // The last imported occurrence of 40h is the one before the end pair.
        {"593 pairs without an end pair, merged",
         fullList,
         false,
         BuiltInWithValue(21, 0x024F),
         {},
         fullWarning,
         false},
        {"593 pairs without an end pair, replaced",
         fullList,
         true,
         Then(CountingPairs(592), {{0xFF, 0}}),
         {},
         kCrcWarning + fullWarning},
        {"592 pairs and the end pair, replaced",
         fullListWithEnd,
         true,
         Then(CountingPairs(592), {{0xFF, 0}}),
         {},
         kCrcWarning},
        // The end pair fits after 592 pairs: none is lost, no warning of a full list.
        {"592 pairs without an end pair, replaced",
         fullListWithoutEnd,
         true,
         Then(CountingPairs(592), {{0xFF, 0}}),
         {},
         kCrcWarning},
        // Merged, 40h's one current entry takes the last imported; every other is missing.
        {"592 pairs without an end pair, merged",
         fullListWithoutEnd,
         false,
         BuiltInWithValue(21, 0x024F),
         {},
         kCrcWarning + fullListMerged},
        // The pairs after an end pair are left out and listed; the block holds zeros after it.
        {"an end pair in the middle, replaced",
         endInTheMiddle,
         true,
         {{0x06, 0x0000}, {0xFF, 0x0000}},
         {},
         kCrcWarning +
             "\nWarning: The following items were ignored (cannot import):\n\tRegs/2, Regs/3.\n"},
        {"an end pair in the middle, merged",
         endInTheMiddle,
         false,
         BuiltInWithValue(0, 0x0000),
         {},
         kCrcWarning +
             "\nWarning: The following items were ignored (cannot import):\n\tRegs/2, Regs/3.\n"
             "\nWarning: The following registers were not imported (missing):\n\t00FE, 0004,",
         false},
        {"unreadable numbers in the chip section, merged",
         unreadableScalars,
         false,
         kBuiltInList,
         {},
         scalarsRefused},
        {"unreadable numbers in the chip section, replaced",
         unreadableScalars,
         true,
         kBuiltInList,
         {},
         scalarsRefused},
        {"a section one value short, merged",
         usbShort,
         false,
         kBuiltInList,
         {},
         usbShortWarning,
         true,
         usbLastZero},
        {"a section one value short, replaced",
         usbShort,
         true,
         kBuiltInList,
         {},
         usbShortWarning,
         true,
         usbLastZero},
    };
}

std::string CannotImport(const std::string& names) {
    return "\nWarning: The following items were ignored (cannot import):\n\t" + names + ".\n";
}

// Every value of the file that is no text rewritten by value(text): the chip section's numbers
// (Flags with its note), the bytes, the LCD entries and the register pairs.
std::string EachValue(const std::string& ini,
                      const std::function<std::string(std::string)>& value) {
    std::string edited = ini;
    for (const char* section : {"47K20", "USBConfig", "LCD1Regs", "Regs"}) {
        edited = EditSection(edited, section, [&](const std::string& key, const std::string& v) {
            return key + "=" + (key.rfind("sz", 0) == 0 ? v : value(v));
        });
    }
    return edited;
}

// Every number of the file rewritten by number(digits): both numbers of a register pair, and a
// number before its note.
std::string EachNumber(const std::string& ini,
                       const std::function<std::string(std::string)>& number) {
    return EachValue(ini, [&](const std::string& value) {
        const size_t comma = value.find(',');
        if (comma != std::string::npos) {
            return number(value.substr(0, comma)) + "," + number(value.substr(comma + 1));
        }
        const size_t end = value.find(' ');
        return number(value.substr(0, end)) + (end == std::string::npos ? "" : value.substr(end));
    });
}

// The same edit imported with the register list merged and replaced, giving the same block.
void InBothModes(std::vector<EditCase>& cases, EditCase row) {
    const std::string name = row.Name;
    row.Name = name + ", merged";
    row.Replace = false;
    cases.push_back(row);
    row.Name = name + ", replaced";
    row.Replace = true;
    cases.push_back(row);
}

// Values that cannot land whole in the field their line names are refused and listed, the field
// keeping its value; a refused line of a section read by its lines' order keeps its place. The
// forms of numbers that Setup's own export and hand edits use import as before.
std::vector<EditCase> ValueCases() {
    const auto section = [](const char* name, const std::string& body) {
        return [=](const std::string& ini) { return SetSection(ini, name, body); };
    };
    const auto value = [](const char* name, const char* key, const std::string& text) {
        return [=](const std::string& ini) { return SetValue(ini, name, key, text); };
    };
    const auto unchanged = [](oxHclData&) {};
    std::vector<EditCase> cases;
    InBothModes(cases, {"a byte that cannot be read among edited ones",
                        section("USBConfig", "0=11\n1=22\n2=33\n3=zz\n4=55\n5=66\n"),
                        false,
                        kBuiltInList,
                        {},
                        kCrcWarning + CannotImport("USBConfig/3"),
                        true,
                        [](oxHclData& b) {
                            const uint8_t bytes[6] = {0x11, 0x22, 0x33, 0xDF, 0x55, 0x66};
                            std::memcpy(b.USBConfig, bytes, sizeof bytes);
                        }});
    // The labels stand by their keys, so they stay on the entries whose lines name them.
    InBothModes(
        cases, {"an LCD entry that cannot be read, with labels",
                [](const std::string& ini) {
                    return SetSection(SetSection(ini, "LCD1Regs",
                                                 "0=10000029\n1=zz\n2=40000015\n3=11000006\n4=0\n"),
                                      "sLCD1StringPool", "2=\"wait\"\n3=\"sleep out\"\n");
                },
                false,
                kBuiltInList,
                {0x10000029, 0x20000011, 0x40000015, 0x11000006},
                kCrcWarning + CannotImport("LCD1Regs/1"),
                true,
                [](oxHclData& b) {
                    std::memset(b.sLCD1StringPool, 0, sizeof b.sLCD1StringPool);
                    ChipDef::SetPoolString(b.sLCD1StringPool, 2, "wait");
                    ChipDef::SetPoolString(b.sLCD1StringPool, 3, "sleep out");
                },
                [](oxHclData& b) {
                    const uint32_t lcd[4] = {0x10000029, 0x20000011, 0x40000014, 0x11000005};
                    for (size_t i = 0; i < 4; ++i) {
                        oxHclSetLcd1Reg(b, i, lcd[i]);
                    }
                    ChipDef::SetPoolString(b.sLCD1StringPool, 2, "old two");
                    ChipDef::SetPoolString(b.sLCD1StringPool, 3, "old three");
                }});
    // A label that finds no room in the pool is refused, and its entry keeps the label it had.
    InBothModes(cases,
                {"a label too long for the pool",
                 section("sLCD1StringPool", "1=\"one\"\n2=\"" + std::string(300, 'l') + "\"\n"),
                 false,
                 kBuiltInList,
                 {},
                 CannotImport("sLCD1StringPool/2"),
                 true,
                 [](oxHclData& b) {
                     std::memset(b.sLCD1StringPool, 0, sizeof b.sLCD1StringPool);
                     ChipDef::SetPoolString(b.sLCD1StringPool, 1, "one");
                     ChipDef::SetPoolString(b.sLCD1StringPool, 2, "old two");
                 },
                 [](oxHclData& b) {
                     ChipDef::SetPoolString(b.sLCD1StringPool, 2, "old two");
                     ChipDef::SetPoolString(b.sLCD1StringPool, 3, "old three");
                 }});
    // A five-digit index names register 0120, never 0012: merged, 0120 is no entry of the list,
    // and 12h keeps its value.
    cases.push_back(
        {"a register index of five digits, merged",
         value("Regs", "1", "00120,5678"),
         false,
         kBuiltInList,
         {},
         "\nWarning: The following registers were not imported (missing):\n\t00FE.\n"
         "\nWarning: The following registers were ignored (cannot import):\n\t0120.\n"});
    RegList with120 = kBuiltInList;
    with120[1] = {0x0120, 0x5678};
    cases.push_back({"a register index of five digits, replaced",
                     value("Regs", "1", "00120,5678"),
                     true,
                     with120,
                     {},
                     kCrcWarning});
    InBothModes(cases, {"numbers with 0x",
                        [&](const std::string& ini) {
                            return SetValue(SetValue(ini, "47K20", "ClkI", "0x016E3600"),
                                            "USBConfig", "3", "0xDF");
                        },
                        false,
                        kBuiltInList,
                        {},
                        CannotImport("ClkI, USBConfig/3")});
    InBothModes(cases, {"a number with a unit",
                        value("47K20", "ClkI", "24MHz"),
                        false,
                        kBuiltInList,
                        {},
                        CannotImport("ClkI")});
    InBothModes(cases, {"a byte with a word after it",
                        value("USBConfig", "3", "DF x"),
                        false,
                        kBuiltInList,
                        {},
                        CannotImport("USBConfig/3")});
    InBothModes(cases, {"numbers too wide for their fields",
                        [](const std::string& ini) {
                            return SetValue(SetValue(ini, "USBConfig", "0", "1FF"), "47K20",
                                            "Reserved1", "12345");
                        },
                        false,
                        kBuiltInList,
                        {},
                        CannotImport("Reserved1, USBConfig/0")});
    cases.push_back({"a register value of five digits, merged",
                     value("Regs", "4", "0012,56789"),
                     false,
                     kBuiltInList,
                     {},
                     CannotImport("Regs/4") +
                         "\nWarning: The following registers were not imported (missing):\n"
                         "\t0012.\n"});
    cases.push_back({"a register value of five digits, replaced",
                     value("Regs", "4", "0012,56789"),
                     true,
                     BuiltInWithout({4}),
                     {},
                     kCrcWarning + CannotImport("Regs/4")});
    InBothModes(cases, {"a description of 300 characters",
                        value("47K20", "szConfigString", "\"" + std::string(300, 'd') + "\""),
                        false,
                        kBuiltInList,
                        {},
                        CannotImport("szConfigString")});
    InBothModes(cases, {"a description of 255 characters",
                        value("47K20", "szConfigString", std::string(255, 'd')),
                        false,
                        kBuiltInList,
                        {},
                        "",
                        true,
                        [](oxHclData& b) { std::memset(b.szConfigString, 'd', 255); }});
    // The forms that Setup's export and hand edits use: the same block, no warning.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
        identities = {
            {"the export unedited", [](const std::string& ini) { return ini; }},
            {"a byte-order mark before the chip section",
             [](const std::string& ini) {
                 return "\xEF\xBB\xBF" + ini.substr(ini.find("[47K20]"));
             }},
            {"CR LF line ends",
             [](const std::string& ini) {
                 std::string crlf;
                 for (char c : ini) {
                     crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                 }
                 return crlf;
             }},
            {"lower case numbers",
             [](const std::string& ini) {
                 return EachNumber(ini, [](std::string n) {
                     for (char& c : n) {
                         c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                     }
                     return n;
                 });
             }},
            {"quoted values",
             [](const std::string& ini) {
                 return EachValue(ini, [](const std::string& v) { return "\"" + v + "\""; });
             }},
            {"notes after the values",
             [](const std::string& ini) {
                 return EachValue(ini, [](const std::string& v) { return v + "\t; a note"; });
             }},
            {"numbers closed by h",
             [](const std::string& ini) {
                 return EachNumber(ini, [](const std::string& n) { return n + "h"; });
             }},
            {"underscores between digits",
             [](const std::string& ini) {
                 return EachNumber(ini, [](const std::string& n) {
                     return n.size() > 2 ? n.substr(0, 2) + "_" + n.substr(2) : n;
                 });
             }},
            {"register pairs split by blanks",
             [](const std::string& ini) {
                 return EditSection(ini, "Regs", [](const std::string& key, std::string v) {
                     v.replace(v.find(','), 1, "  ");
                     return key + "=" + v;
                 });
             }},
        };
    for (const auto& [name, edit] : identities) {
        InBothModes(cases, {name, edit, false, kBuiltInList, {}, "", true, unchanged});
    }
    return cases;
}

// The built-in block with this register list and LCD sequence, the other fields changed by
// before and then by fields (and its CRC).
oxHclData ExpectedBlock(
    const RegList& regs, const LcdList& lcd,
    const std::function<void(oxHclData&)>& fields = [](oxHclData&) {},
    const std::function<void(oxHclData&)>& before = [](oxHclData&) {}) {
    oxHclData block = ChipDef().HclData();
    before(block);
    fields(block);
    for (size_t i = 0; i < oxHCL_REGSIZE; ++i) {
        oxHclSetReg(block, i, i < regs.size() ? regs[i] : oxHclRegEntry{0, 0});
    }
    for (size_t i = 0; i < oxHCL_LCD1SIZE; ++i) {
        oxHclSetLcd1Reg(block, i, i < lcd.size() ? lcd[i] : 0);
    }
    block.HclCRC = ChipDef::ComputeBlockCrc(block);
    return block;
}

// The pairs up to the last one that is not all zeros.
std::string ListText(const oxHclData& block) {
    std::string text;
    size_t end = oxHCL_REGSIZE;
    while (end > 0 && oxHclGetReg(block, end - 1).Index == 0 &&
           oxHclGetReg(block, end - 1).Value == 0) {
        --end;
    }
    char pair[16];
    for (size_t i = 0; i < end; ++i) {
        const oxHclRegEntry entry = oxHclGetReg(block, i);
        std::snprintf(pair, sizeof pair, "%02X:%04X ", entry.Index, entry.Value);
        text += pair;
    }
    return text;
}

// The entries up to the last one that is not 0.
std::string LcdText(const oxHclData& block) {
    std::string text;
    size_t end = oxHCL_LCD1SIZE;
    while (end > 0 && oxHclGetLcd1Reg(block, end - 1) == 0) {
        --end;
    }
    char entry[16];
    for (size_t i = 0; i < end; ++i) {
        std::snprintf(entry, sizeof entry, "%08X ", oxHclGetLcd1Reg(block, i));
        text += entry;
    }
    return text;
}

void CheckEdit(const EditCase& c) {
    ChipDef chip;
    c.Before(chip.MutableHclData());
    std::string report;
    ASSERT_TRUE(ImportEditedExport(chip, c.Edit, c.Replace, &report)) << c.Name;
    const oxHclData expected = ExpectedBlock(c.Regs, c.Lcd, c.Fields, c.Before);
    EXPECT_EQ(ListText(chip.HclData()), ListText(expected)) << c.Name;
    EXPECT_EQ(LcdText(chip.HclData()), LcdText(expected)) << c.Name;
    EXPECT_EQ(std::memcmp(&chip.HclData(), &expected, sizeof expected), 0) << c.Name;
    EXPECT_EQ(chip.GetRegListCount(), c.Regs.size() - 1) << c.Name;
    if (c.WholeReport) {
        EXPECT_EQ(report, c.Report) << c.Name;
    } else {
        EXPECT_NE(report.find(c.Report), std::string::npos) << c.Name << "\n" << report;
    }
}

TEST(IniImportEdits, TheBlockHoldsWhatTheEditedFileSays) {
    ASSERT_EQ(ListText(ChipDef().HclData()), ListText(ExpectedBlock(kBuiltInList, {})));
    for (const EditCase& c : Cases()) {
        CheckEdit(c);
    }
}

TEST(IniImportEdits, EveryValueLandsWholeInItsFieldOrIsRefused) {
    for (const EditCase& c : ValueCases()) {
        CheckEdit(c);
    }
}

} // namespace
