// Numbers too wide for 32 bits, typed as a user types them: as a one-command run, piped to the
// prompt and as a line of a script. Each is refused with the error of any invalid number in its
// place (or, where a word that is no number is a name, taken as a name) and nothing is written:
// display memory, registers and the look-up table read back through play are as before. Numbers
// that fit are taken as they always were, and the operators still wrap.
#include "PlayBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Form { OneCommand, Piped, Script };

struct TypedLine {
    std::string Line;       // as typed at the prompt
    std::string Shows;      // a text of the output: the error, or what a taken line shows
    const char* After;      // for a taken line: a command to read back, else nullptr
    const char* AfterShows; // what that read-back shows
    bool Refused = true;    // refused: exit code 1 (0 for a piped session), nothing written
};

TypedLine Refused(std::string line, std::string error) {
    return {std::move(line), std::move(error), nullptr, nullptr, true};
}

TypedLine Taken(std::string line, std::string shows, const char* after = nullptr,
                const char* afterShows = nullptr) {
    return {std::move(line), std::move(shows), after, afterShows, false};
}

constexpr const char* kBadStart = "isn't a valid start address.";
constexpr const char* kBadData = "isn't a valid data parameter.";
constexpr const char* kBadLength = "isn't a valid end address or length.";
constexpr const char* kUnknownName = "ERROR: Unknown feature or token.";
constexpr const char* kInvalidArgument = "ERROR: Invalid/missing argument.";
constexpr const char* kFeatureRefused = "ERROR: Failed to set feature. (Invalid value?)";

// 2^32 and 2^64 in every spelling of the number grammar.
const char* const kTooWide[] = {
    "100000000",         "100000000h",
    "1_0000_0000",       "4294967296t",
    "40000000000o",      "100000000000000000000000000000000i",
    "10000000000000000", "18446744073709551616t",
    "0000100000000",
};

std::vector<TypedLine> Lines() {
    std::vector<TypedLine> lines = {
        Refused("w 100000000 55", kBadStart),
        Refused("w16 100000010 1234", kBadStart),
        Refused("bar 0 100000000 55", kInvalidArgument),
        Refused("w32 20 1cafebabe", kBadData),
        Refused("l1 3 1000000ff 0 0", "ERROR: Invalid color parameters for L command."),
        Refused("f 100000040 L4 77", kBadStart),
        Refused("f8 40 L100000004 77", kBadLength),
        Refused("x 100000024 5", kInvalidArgument),
        Refused("x 24 100000005", kInvalidArgument),
        Refused("set 100000028 14", kUnknownName), // no register index: a name
        Refused("set reg[100000024] 5", "ERROR: Invalid syntax."),
        Refused("set reg16[100000024h-b3] 1", "ERROR: Invalid syntax."),
        Refused("xf 26 100000003 9", "ERROR: '100000003' isn't a valid length."),
        Refused("fload f16.bin mem 0 L4 n=4294967298", "ERROR: Invalid entry 'n=4294967298'"),
        Refused("fdump o.bin mem 0 L4 n=4294967297", "ERROR: Invalid entry 'n=4294967297'"),
        Refused("fload f16.bin mem 100000000 *", kBadStart),
        Refused("fload16 f16.bin reg 100000024 L1", kBadStart),
        Refused("fload f16.bin mem 0 L4 o=100000000", "ERROR: Invalid entry 'o=100000000'"),
        Refused("show mem:100000000 pat=fill w=10 h=10 f=2",
                "ERROR: Invalid entry 'mem:100000000'"),
        Refused("show mem:0 pat=fill w=4294967306 h=10 f=2", "ERROR: Invalid entry 'w=4294967306'"),
        Refused("set saddr 100000100", kUnknownName),
        Refused("set hdp 4294967616t", kUnknownName),
        Refused("set format \"100000001\"", kFeatureRefused),
        Refused("set lcdseq \"c100000012 p34 d4294967396\"", kFeatureRefused),
        Refused("set clki \"5000 MHz\"", kFeatureRefused),
        Refused("calc 100000000", kUnknownName),
        Refused("calc 1+100000000", kUnknownName),
        Refused("calc 100000000-5", kUnknownName),
        Refused("calc \"100000000\".n", "ERROR: Number does not fit in 32 bits."),
        Refused("set $v 100000005", kUnknownName),
        Refused("if (100000001==1) w 6 77", kUnknownName),
        Refused("w 6 (100000001==1)?77:66", kBadData),
        Refused("d 100000000 L10", kBadStart),
        Refused("r 100000000", "ERROR: '100000000' isn't a valid address."),
        Refused("s 100000000 L10 0", kBadStart),
        Refused("fdump o.bin mem 100000000 L10", kBadStart),
        Refused("reset usb 100000001h", kInvalidArgument),
        Refused("win main sa=100000000", "ERROR: 'sa=100000000' isn't a valid address."),
        Refused("delay 4294967297t", "ERROR: '4294967297t' isn't a valid delay time."),
        // HELP searches the text of a number too wide to name a register.
        Taken("? 100000024", "NO REGISTERS CONTAINED THE PHRASE '100000024'"),
        // Numbers that fit, whatever their spelling; values cut to the unit when written.
        Taken("w 0000_0010h 55", "00000010:  55", "r 10", "00000010:  55"),
        Taken("w32 20 ffffffff", "00000020:  FFFFFFFF", "r32 20", "00000020:  FFFFFFFF"),
        Taken("w32 20 4294967295t", "00000020:  FFFFFFFF", "r32 20", "00000020:  FFFFFFFF"),
        Taken("w32 20 37777777777o", "00000020:  FFFFFFFF", "r32 20", "00000020:  FFFFFFFF"),
        Taken("w32 20 11111111111111111111111111111111i", "00000020:  FFFFFFFF", "r32 20",
              "00000020:  FFFFFFFF"),
        Taken("w 0 1ff", "00000000:  FF", "r 0", "00000000:  FF"),
        Taken("x 24 00000000000000000005", "[24] < 0005", "x 24", "[24] > 0005"),
        Taken("set 000000028 14", "REG[28h] <- 0014h", "x 28", "[28] > 0014"),
        Taken("f8 40 L0000004 77", "", "d8 40 L8", "00000040:  77 77 77 77 00 00 00 00"),
        Taken("calc ffffffff", "FFFFFFFFh (4294967295t)"),
        // The operators wrap: that is arithmetic, not a typed number.
        Taken("calc ffffffff+1", "0h (0t)"),
        Taken("calc 0-5", "FFFFFFFBh (4294967291t)"),
        Taken("calc 10000*10000", "0h (0t)"),
        Taken("calc \"12345678901\".nt5", "3039h (12345t)"),
    };
    for (const char* number : kTooWide) {
        const std::string n = number;
        lines.push_back(Refused("w " + n + " 55", kBadStart));
        lines.push_back(Refused("w 0 " + n, kBadData));
        lines.push_back(Refused("x 24 " + n, kInvalidArgument));
        lines.push_back(Refused("calc " + n, kUnknownName));
    }
    return lines;
}

// The words of a line for the shell: split at blanks outside double quotes, each word quoted,
// so that play gets the words (quotes included) as typed.
std::string ShellWords(const std::string& line) {
    std::string words;
    std::string word;
    bool quoted = false;
    const auto flush = [&] {
        if (!word.empty()) {
            words += (words.empty() ? "" : " ") + q3vtest::ShellWord(word);
            word.clear();
        }
    };
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (c == ' ' && !quoted) {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

q3vtest::PlayRun RunIn(const q3vtest::PlayBench& bench, Form form, const std::string& line) {
    switch (form) {
    case Form::OneCommand:
        return bench.Run(ShellWords(line));
    case Form::Piped:
        return bench.Run("", line + "\n");
    case Form::Script:
        bench.WriteFile("typed.txt", line + "\n");
        return bench.Run("typed.txt");
    }
    return {};
}

// What a run of the read-back commands shows: display memory 0-5Fh, the registers the lines
// name and the look-up table's entry 3.
const char kReadBack[] = "d 0 L60\nx 24\nx 26\nx 28\nx 40\nx 42\nx 46\nl1 3\n";

std::string ReadBack(const q3vtest::PlayBench& bench) {
    bench.WriteFile("readback.txt", kReadBack);
    const q3vtest::PlayRun run = bench.Run("readback.txt");
    EXPECT_EQ(run.Code, 0) << run.Output;
    return run.Output;
}

const char* FormName(Form form) {
    return form == Form::OneCommand ? "one command" : form == Form::Piped ? "piped" : "script";
}

TEST(WideNumbersProcess, TooWideNumbersAreRefusedEverywhereAndNothingIsWritten) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    std::string fresh;
    {
        const q3vtest::PlayBench bench;
        fresh = ReadBack(bench);
    }
    for (const TypedLine& line : Lines()) {
        for (const Form form : {Form::OneCommand, Form::Piped, Form::Script}) {
            SCOPED_TRACE(line.Line + " (" + FormName(form) + ")");
            const q3vtest::PlayBench bench;
            bench.WriteFile("f16.bin", std::string(64, '\x5A'));
            const q3vtest::PlayRun run = RunIn(bench, form, line.Line);
            const int failedCode = form == Form::Piped ? 0 : 1;
            EXPECT_EQ(run.Code, line.Refused ? failedCode : 0) << run.Output;
            EXPECT_NE(run.Output.find(line.Shows), std::string::npos) << run.Output;
            EXPECT_EQ(run.Output.find("Abort"), std::string::npos) << run.Output;
            if (line.Refused) {
                EXPECT_EQ(ReadBack(bench), fresh) << "a refused line wrote something";
                EXPECT_FALSE(bench.Exists("o.bin")) << "a refused dump made its file";
            } else if (line.After != nullptr) {
                const q3vtest::PlayRun after = bench.Run(ShellWords(line.After));
                EXPECT_NE(after.Output.find(line.AfterShows), std::string::npos) << after.Output;
            }
        }
    }
}

// The switch refuses its mask as any mask that is no number: the run ends at once.
TEST(WideNumbersProcess, TheCpuSwitchRefusesAMaskTooWide) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    for (const char* mask : {"100000001", "1_0000_0001h", "4294967297t"}) {
        SCOPED_TRACE(mask);
        const q3vtest::PlayRun run = bench.Run(std::string("/cpu:") + mask + " calc 1");
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_EQ(run.Output.find("1h (1t)"), std::string::npos) << run.Output;
    }
    const q3vtest::PlayRun fits = bench.Run("/cpu:ffffffff calc 1");
    EXPECT_EQ(fits.Code, 0) << fits.Output;
    EXPECT_NE(fits.Output.find("1h (1t)"), std::string::npos) << fits.Output;
}

// Texts of features held in the program's own block live for the session: a refused text
// leaves the one set before it whole, not cut at the refused entry.
TEST(WideNumbersProcess, ARefusedSequenceOrFrequencyLeavesTheValueBeforeIt) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    const q3vtest::PlayRun run = bench.Run("", "set lcdseq \"c12 p34 d100\"\n"
                                               "set lcdseq \"c2c p100000034 d1\"\n"
                                               "set lcdseq\n"
                                               "set clki \"27 MHz\"\n"
                                               "set clki \"4294967296 Hz\"\n"
                                               "set clki\n");
    EXPECT_NE(run.Output.find("lcdseq (CODE) = \"c12  p34  d100\""), std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("(27.000 MHz)"), std::string::npos) << run.Output;
}

} // namespace
