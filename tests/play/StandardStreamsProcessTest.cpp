// Play's standard streams as a shell leaves them: closed ones never become a board's file (the
// console text would be written into the lock or the display memory, the prompt would read the
// lock file), and output that cannot be written is said at exit and fails the run, while a reader
// that left ends play quietly, as it always did.
#include "PipedPlay.h"
#include "support/FileBytes.h"
#include "support/PlayProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct StreamsCase {
    const char* Line; // as typed at a shell, "$PLAY" for play
    int Code;
    const char* Says;   // a part of what the line writes ("" for nothing to look for)
    bool Whole = false; // Says is all it writes
};

// Each line runs while another play on the board reads its own value again and again: none
// hangs, the other play's reads all come back right, and neither the lock file nor display
// memory from 0 ever holds Play's text.
TEST(StandardStreamsProcess, ClosedStreamsNeverBecomeABoardsFile) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const StreamsCase cases[] = {
        {"\"$PLAY\" r16 0 >&-", 0, ""},
        {"\"$PLAY\" <&-", 0, "\n="},
        {"\"$PLAY\" x 24 <&- >&-", 0, ""},
        {"\"$PLAY\" d 0 L1000 >&-", 0, ""},
        {"\"$PLAY\" r16 0 2>&-", 0, "00000000:  0000"},
        {"\"$PLAY\" <&- >&- 2>&-", 0, ""},
    };
    const q3vtest::TempFolder root("q3v-streams");
    const std::string board = root.File("sim");
    fs::create_directories(board);
    const std::string lockFile = board + "/47264MGEMutex0";
    const std::string stateFile = board + "/board-0.state";

    q3vtest::PipedPlay reader(board, root.Path());
    ASSERT_TRUE(Contains(reader.Type("w16 100 1234"), "00000100:  1234"));
    const auto lockSize = fs::file_size(lockFile);
    std::atomic<bool> done{false};
    unsigned reads = 0;
    unsigned wrong = 0;
    std::thread reading([&] {
        while (!done || reads < 100) {
            ++reads;
            if (!Contains(reader.Type("r16 100"), "00000100:  1234")) {
                ++wrong;
            }
        }
    });
    for (const StreamsCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const q3vtest::PlayRun run = q3vtest::RunShellLine(board, c.Line, root.Path());
        EXPECT_EQ(run.Code, c.Code) << run.Output;
        EXPECT_TRUE(Contains(run.Output, c.Says)) << run.Output;
        EXPECT_FALSE(Contains(run.Output, "ERROR")) << run.Output;
    }
    done = true;
    reading.join();
    EXPECT_EQ(wrong, 0u) << "of " << reads << " reads";
    EXPECT_EQ(reader.Finish(), 0);

    EXPECT_EQ(fs::file_size(lockFile), lockSize);
    EXPECT_FALSE(Contains(q3vtest::ReadFileText(lockFile), "PLAY"));
    const std::string state = q3vtest::ReadFileText(stateFile);
    ASSERT_GE(state.size(), 0x102u);
    EXPECT_EQ(state.substr(0, 0x100), std::string(0x100, '\0')) << "display memory from 0";
    EXPECT_EQ(state.substr(0x100, 2), "\x34\x12");
}

// A failed write of the output is said once on standard error at exit, and the run fails;
// a reader that left (SIGPIPE, or EPIPE where SIGPIPE is ignored) is no failure and is not said.
TEST(StandardStreamsProcess, OutputThatCannotBeWrittenIsSaid) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const char kFull[] = "play: cannot write the output: No space left on device\n";
    const StreamsCase cases[] = {
        // One command, the prompt, a usage text, a paged listing: all on a full device.
        {"\"$PLAY\" d 0 L1000 > /dev/full", 1, kFull, true},
        {"\"$PLAY\" r16 0 > /dev/full", 1, kFull, true},
        {"\"$PLAY\" '/?' > /dev/full", 1, kFull, true},
        {"echo 'd 0 L1000' | \"$PLAY\" > /dev/full", 1, kFull, true},
        {"printf 'h 5\\nd 0 L100\\n' | \"$PLAY\" > /dev/full", 1, kFull, true},
        // The reader leaves after the first line: play ends by SIGPIPE, or goes on without a word
        // where SIGPIPE is ignored.
        {"{ \"$PLAY\" d 0 L60000; echo \"play exit $?\" >&2; } | head -1", 0, "play exit 141"},
        {"trap '' PIPE; { \"$PLAY\" d 0 L60000; echo \"play exit $?\" >&2; } | head -1", 0,
         "play exit 0"},
        {"{ \"$PLAY\" d 0 L1000; echo \"play exit $?\" >&2; } | head -1", 0, "47K20PLAY"},
    };
    const q3vtest::TempFolder root("q3v-output");
    for (const StreamsCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const q3vtest::PlayRun run = q3vtest::RunShellLine(root.File("sim"), c.Line, root.Path());
        EXPECT_EQ(run.Code, c.Code) << run.Output;
        if (c.Whole) {
            EXPECT_EQ(run.Output, c.Says);
        } else {
            EXPECT_TRUE(Contains(run.Output, c.Says)) << run.Output;
            EXPECT_FALSE(Contains(run.Output, "cannot write")) << run.Output;
        }
    }
}

} // namespace
