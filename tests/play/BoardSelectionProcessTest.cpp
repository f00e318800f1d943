// The board that Q3VBOARD names, as RESET reports it and as the transport, the lock and the
// board's files take it: one reading (its first character, 0 to 7, else board 0 with RESET's
// warning), checked by which board's files a write changes. RESET with a board number leaves
// exactly that digit in Q3VBOARD. Also the runs around RESET and the board's files that could
// break unseen: /nocard held after a RESET, dumps refused onto another board's state file, a
// replaced state file taken by the very next RESET, and a script's NUL byte in a CRLF text.
#include "PipedPlay.h"
#include "PlayBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The boards whose state file exists in the board folder.
std::vector<unsigned> BoardsWithFiles(const q3vtest::PlayBench& bench) {
    std::vector<unsigned> boards;
    for (unsigned board = 0; board < 8; ++board) {
        if (fs::exists(bench.Board() + "/board-" + std::to_string(board) + ".state")) {
            boards.push_back(board);
        }
    }
    return boards;
}

// What r16 100 shows on a board, read in a run of its own.
std::string Word100(const q3vtest::PlayBench& bench, unsigned board) {
    return q3vtest::RunPlay(bench.Board(), "r16 100", "", bench.Work(),
                            {"Q3VBOARD=" + std::to_string(board)})
        .Output;
}

q3vtest::PlayRun RunWithBoard(const q3vtest::PlayBench& bench, const char* q3vboard,
                              const std::string& input) {
    const std::string inputPath = bench.WorkFile("input.txt");
    bench.WriteFile("input.txt", input);
    std::vector<std::string> environment;
    if (q3vboard != nullptr) {
        environment.push_back(std::string("Q3VBOARD=") + q3vboard);
    }
    return q3vtest::RunPlay(bench.Board(), "", inputPath, bench.Work(), environment);
}

struct BoardCase {
    const char* Value; // Q3VBOARD, or nullptr when unset
    unsigned Board;    // the board every route takes
    bool Warned;       // RESET reports a value that names no board
};

const BoardCase kBoardCases[] = {
    {nullptr, 0, false}, {"0", 0, false},  {"3", 3, false},  {"7", 7, false}, {"10", 1, false},
    {"07", 0, false},    {"1x", 1, false}, {"3 ", 3, false}, {"8", 0, true},  {"9", 0, true},
    {"x", 0, true},      {"", 0, true},    {" 3", 0, true},
};

TEST(BoardSelectionProcess, ResetNamesTheBoardTheWritesLandOn) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    for (const BoardCase& c : kBoardCases) {
        SCOPED_TRACE(c.Value == nullptr ? "unset" : "'" + std::string(c.Value) + "'");
        const q3vtest::PlayBench bench;
        const q3vtest::PlayRun run = RunWithBoard(bench, c.Value, "reset\nw16 100 abcd\n");
        EXPECT_EQ(run.Code, 0) << run.Output;
        const std::string board = std::to_string(c.Board);
        EXPECT_TRUE(
            Contains(run.Output, " USB Transport Layer, Current board number is " + board + "\n"))
            << run.Output;
        EXPECT_TRUE(Contains(run.Output, " done. Current board number is " + board + "\n"))
            << run.Output;
        EXPECT_EQ(Contains(run.Output, " Invalid board number set by Q3VBOARD=" +
                                           std::string(c.Value != nullptr ? c.Value : "") +
                                           " \n Assume board number 0\n"),
                  c.Warned)
            << run.Output;
        EXPECT_EQ(BoardsWithFiles(bench), std::vector<unsigned>{c.Board});
        EXPECT_TRUE(Contains(Word100(bench, c.Board), "00000100:  ABCD"));
    }
}

TEST(BoardSelectionProcess, ResetToABoardLeavesExactlyItsDigit) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    struct Case {
        const char* Value;
        unsigned Before; // the board taken at the start
        const char* Typed;
        unsigned After;
    };
    const Case cases[] = {
        {"10", 1, "0", 0}, // not "board 0 already": the start took board 1
        {"10", 1, "1", 1}, {"07", 0, "7", 7},    {"3 ", 3, "3", 3},
        {"9", 0, "0", 0},  {nullptr, 0, "5", 5}, {"1x", 1, "2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Value != nullptr ? c.Value : "unset") + " then " + c.Typed);
        const q3vtest::PlayBench bench;
        const q3vtest::PlayRun run =
            RunWithBoard(bench, c.Value,
                         std::string("reset usb ") + c.Typed +
                             "\nw16 100 abcd\nshell \"printenv Q3VBOARD\"\nreset\n");
        EXPECT_EQ(run.Code, 0) << run.Output;
        const std::string after = std::to_string(c.After);
        EXPECT_TRUE(Contains(run.Output, " done. Current board number is " + after + "\n"))
            << run.Output;
        EXPECT_TRUE(Contains(run.Output, "=shell \"printenv Q3VBOARD\"\n" + after + "\n"))
            << run.Output;
        // The plain RESET after it reads the digit back without a warning.
        EXPECT_FALSE(Contains(run.Output, "Invalid board number set by Q3VBOARD=" + after))
            << run.Output;
        EXPECT_TRUE(Contains(Word100(bench, c.After), "00000100:  ABCD"));
        if (c.Before != c.After) {
            EXPECT_TRUE(Contains(Word100(bench, c.Before), "00000100:  0000"));
        }
    }
}

TEST(BoardSelectionProcess, APlainResetLeavesTheVariableAlone) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    const q3vtest::PlayRun run = RunWithBoard(bench, "1x", "reset\nshell \"printenv Q3VBOARD\"\n");
    EXPECT_TRUE(Contains(run.Output, "=shell \"printenv Q3VBOARD\"\n1x\n")) << run.Output;
}

// A board number RESET cannot take is refused before anything changes.
TEST(BoardSelectionProcess, ResetRefusesABoardWordThatIsNoBoard) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    struct Case {
        const char* Word;
        const char* Error;
    };
    const Case cases[] = {
        {"8", " failed. 8 is an invalid board number\n"},
        {"4294967297", " failed. 4294967297 is an invalid board number\n"},
        {"100000001h", "ERROR: Invalid/missing argument.\n"},
        {"1_0000_0001h", "ERROR: Invalid/missing argument.\n"},
        {"zz", "ERROR: Invalid/missing argument.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Word);
        const q3vtest::PlayBench bench;
        const q3vtest::PlayRun run = bench.Run(std::string("reset usb ") + c.Word);
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_TRUE(Contains(run.Output, c.Error)) << run.Output;
        EXPECT_EQ(BoardsWithFiles(bench), std::vector<unsigned>{0});
    }
}

// /nocard holds for the whole run: a RESET reaches the board, the commands still may not.
TEST(BoardSelectionProcess, NoCardHoldsAfterAReset) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    ASSERT_EQ(bench.Run("x 24 1234").Code, 0);
    const q3vtest::PlayRun run = bench.Run("/nocard", "reset\nx 24\nx 24 5\n");
    EXPECT_TRUE(Contains(run.Output, " done. Current board number is 0\n")) << run.Output;
    EXPECT_FALSE(Contains(run.Output, "[24] >")) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "=x 24\n!!!!! ERROR: This command cannot be invoked with the "
                                     "/nocard switch.\n"))
        << run.Output;
    EXPECT_TRUE(Contains(bench.Run("x 24").Output, "[24] > 1234"));
}

// The state files of every board are refused as dumps, not only the current board's.
TEST(BoardSelectionProcess, DumpsAreRefusedOntoAnyBoardsStateFile) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    ASSERT_EQ(bench.Run("w16 100 1234").Code, 0);
    ASSERT_EQ(RunWithBoard(bench, "1", "w16 100 abcd\n").Code, 0);
    for (const char* board : {"0", "1"}) {
        SCOPED_TRACE(board);
        const std::string state = bench.Board() + "/board-" + board + ".state";
        const auto size = fs::file_size(state);
        const q3vtest::PlayRun run = bench.Run("fdump " + q3vtest::ShellWord(state) + " mem 0 L4");
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_TRUE(Contains(run.Output, "ERROR: File open")) << run.Output;
        EXPECT_EQ(fs::file_size(state), size);
    }
    EXPECT_TRUE(Contains(Word100(bench, 0), "00000100:  1234"));
    EXPECT_TRUE(Contains(Word100(bench, 1), "00000100:  ABCD"));
}

// A state file replaced under a running play is the board after the very next RESET.
TEST(BoardSelectionProcess, TheNextResetTakesAReplacedStateFile) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    const q3vtest::PlayBench other;
    ASSERT_EQ(other.Run("w16 100 abcd").Code, 0);
    q3vtest::PipedPlay play(bench.Board(), bench.Work());
    ASSERT_TRUE(Contains(play.Type("w16 100 1234"), "00000100:  1234"));
    const std::string state = bench.Board() + "/board-0.state";
    fs::copy_file(other.Board() + "/board-0.state", state + ".new");
    fs::rename(state + ".new", state);
    const std::string reset = play.Type("reset usb 0");
    EXPECT_TRUE(Contains(reset, " done. Current board number is 0\n")) << reset;
    const std::string read = play.Type("r16 100");
    EXPECT_TRUE(Contains(read, "00000100:  ABCD")) << read;
    std::string rest;
    EXPECT_EQ(play.Finish(&rest), 0) << rest;
}

// A NUL byte is reported in the line it stands in, whatever the line ends are.
TEST(BoardSelectionProcess, AScriptsNulByteNamesItsLine) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    using namespace std::string_literals;
    struct Case {
        const char* Name;
        std::string Text;
        unsigned Line;
    };
    const Case cases[] = {
        {"crlf", "w 0 1\r\nw 1 2\r\nw 2\0 3\r\nw 3 4\r\n"s, 3},
        {"crlf, first line", "\0w 0 1\r\nw 1 2\r\n"s, 1},
        {"crlf, after a lone cr", "w 0 1\r\nw 1 2\r\0\nw 3 4\r\n"s, 3}, // the cr ends line 2
        {"lf", "w 0 1\nw 1 2\nw 2\0 3\n"s, 3},
        {"cr", "w 0 1\rw 1 2\rw 2\0 3\r"s, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const q3vtest::PlayBench bench;
        bench.WriteFile("nul.txt", c.Text);
        const q3vtest::PlayRun run = bench.Run("nul.txt");
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_TRUE(
            Contains(run.Output, "' holds a NUL byte in line " + std::to_string(c.Line) + ".\n"))
            << run.Output;
        EXPECT_TRUE(Contains(bench.Run("r 0").Output, "00000000:  00"));
    }
}

} // namespace
