// One board per folder, whatever happens to its files while plays run: a play whose state file
// is removed, cut short or replaced fails its accesses with the transport's error (no signal,
// nothing written to a file nobody else sees) and a new play starts on the new file; a lock file
// removed, replaced by a folder or made anew on a full disk never lets two plays run
// unserialised; dumps and logs refuse the board's own files, also when their name is switched
// to one while they write.
#include "PipedPlay.h"
#include "support/FileBytes.h"
#include "support/PlayProcess.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Folders {
    q3vtest::TempFolder Root{"q3v-boardfiles"};
    std::string Board() const { return Root.Path() + "/sim"; }
    std::string Work() const { return Root.Path() + "/work"; }
    std::string State() const { return Board() + "/board-0.state"; }
    std::string Lock() const { return Board() + "/47264MGEMutex0"; }
    Folders() {
        fs::create_directories(Board());
        fs::create_directories(Work());
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const char kUnplugged[] = "IOCTL failed";

struct StateFileCase {
    const char* Name;
    std::function<void(const Folders&)> Change;
};

TEST(BoardFilesProcess, AStateFileGoneUnderARunningPlayUnplugsItsBoard) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const StateFileCase cases[] = {
        {"removed", [](const Folders& f) { fs::remove(f.State()); }},
        {"truncated", [](const Folders& f) { fs::resize_file(f.State(), 4096); }},
        {"replaced",
         [](const Folders& f) {
             fs::copy_file(f.State(), f.State() + ".new");
             fs::rename(f.State() + ".new", f.State());
         }},
        {"moved away", [](const Folders& f) { fs::rename(f.State(), f.Board() + "/kept"); }},
    };
    for (const StateFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Folders folders;
        q3vtest::PipedPlay play(folders.Board(), folders.Work());
        const std::string written = play.Type("w16 100 1234");
        ASSERT_TRUE(Contains(written, "00000100:  1234")) << written;
        c.Change(folders);
        // The access that finds the file gone and the next fail with the transport's error.
        const std::string first = play.Type("w16 200 abcd");
        EXPECT_TRUE(Contains(first, kUnplugged)) << first;
        const std::string next = play.Type("r16 100");
        EXPECT_TRUE(Contains(next, kUnplugged)) << next;
        std::string rest;
        const int code = play.Finish(&rest);
        EXPECT_TRUE(code == 0 || code == 1) << code << rest;

        // A new play is on the new file: the write after the change is nowhere.
        const q3vtest::PlayRun after = q3vtest::RunPlay(folders.Board(), "r16 200");
        EXPECT_EQ(after.Code, 0) << after.Output;
        EXPECT_TRUE(Contains(after.Output, "00000200:  0000")) << after.Output;
    }
}

// A RESET after the file went attaches the new file, as a new play does.
TEST(BoardFilesProcess, AResetAfterTheStateFileWentUsesTheNewFile) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const Folders folders;
    q3vtest::PipedPlay play(folders.Board(), folders.Work());
    play.Type("w16 100 1234");
    fs::remove(folders.State());
    EXPECT_TRUE(Contains(play.Type("r16 100"), kUnplugged));
    const std::string reset = play.Type("reset usb 0");
    EXPECT_TRUE(Contains(reset, " done.")) << reset;
    EXPECT_TRUE(Contains(play.Type("w16 100 5678"), "00000100:  5678"));
    EXPECT_EQ(play.Finish(), 0);
    const q3vtest::PlayRun after = q3vtest::RunPlay(folders.Board(), "r16 100");
    EXPECT_TRUE(Contains(after.Output, "00000100:  5678")) << after.Output;
}

// A state file cut short while a play waits at its prompt: whichever access comes first, a read
// (the stale-reply look before a request) as much as a write, finds the board unplugged before
// it touches the file, and fails with the transport's error, never a signal.
TEST(BoardFilesProcess, AStateFileCutShortUnderAnIdlePlayFailsTheNextAccessWhateverItIs) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const char* const firstCommands[] = {
        "r16 1000", "x 24", "d 0 L10", "fdump d.bin mem 0 L10", "calc disp16[1000]", "w16 1000 5",
    };
    for (const std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{1000}}) {
        for (const char* command : firstCommands) {
            SCOPED_TRACE(std::to_string(size) + " bytes, then " + command);
            const Folders folders;
            q3vtest::PipedPlay play(folders.Board(), folders.Work());
            ASSERT_TRUE(Contains(play.Type("w16 1000 1111"), "00001000:  1111"));
            fs::resize_file(folders.State(), size);
            const std::string first = play.Type(command);
            EXPECT_TRUE(Contains(first, kUnplugged)) << first;
            std::string rest;
            const int code = play.Finish(&rest);
            EXPECT_TRUE(code == 0 || code == 1) << code << rest;
            // A new play finds the board the folder holds now: at power-on.
            const q3vtest::PlayRun after = q3vtest::RunPlay(folders.Board(), "r16 1000");
            EXPECT_TRUE(Contains(after.Output, "00001000:  0000")) << after.Output;
        }
    }
}

// Two plays write and read back their own addresses, before and after the lock file goes (or is
// cut short, its mutex with it); a read never returns another value than the one written just
// before it.
struct LockFileCase {
    const char* Name;
    std::function<void(const Folders&)> Change;
    bool AccessesFail; // no lock can be had after the change
};

int WrongReads(q3vtest::PipedPlay& play, unsigned base, unsigned rounds, unsigned* failed) {
    int wrong = 0;
    for (unsigned i = 0; i < rounds; ++i) {
        char address[16];
        char value[16];
        std::snprintf(address, sizeof address, "%X", base + i * 4);
        std::snprintf(value, sizeof value, "%08X", 0x5A000000u + base + i);
        play.Type(std::string("w32 ") + address + " " + value);
        const std::string read = play.Type(std::string("r32 ") + address);
        if (Contains(read, kUnplugged)) {
            ++*failed;
        } else if (!Contains(read, std::string(":  ") + value)) {
            ++wrong;
        }
    }
    return wrong;
}

TEST(BoardFilesProcess, ALockFileGoneNeverLetsTwoPlaysInterleave) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const LockFileCase cases[] = {
        {"removed", [](const Folders& f) { fs::remove(f.Lock()); }, false},
        {"moved away", [](const Folders& f) { fs::rename(f.Lock(), f.Board() + "/old"); }, false},
        {"cut short", [](const Folders& f) { fs::resize_file(f.Lock(), 0); }, false},
        {"replaced by a folder",
         [](const Folders& f) {
             fs::remove(f.Lock());
             fs::create_directory(f.Lock());
         },
         true},
    };
    constexpr unsigned kRounds = 150;
    for (const LockFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Folders folders;
        q3vtest::PipedPlay a(folders.Board(), folders.Work());
        q3vtest::PipedPlay b(folders.Board(), folders.Work());
        unsigned failed = 0;
        EXPECT_EQ(WrongReads(a, 0x1000, 4, &failed), 0);
        EXPECT_EQ(WrongReads(b, 0x2000, 4, &failed), 0);
        EXPECT_EQ(failed, 0u);
        c.Change(folders);
        // One play's next access comes before any other play opens the file again.
        unsigned failedFirst = 0;
        EXPECT_EQ(WrongReads(a, 0x3000, 1, &failedFirst), 0);
        EXPECT_EQ(failedFirst, c.AccessesFail ? 1u : 0u);
        // A newcomer after the change, and the two plays from before, all at once.
        q3vtest::PipedPlay late(folders.Board(), folders.Work());
        int wrongA = 0;
        int wrongB = 0;
        int wrongLate = 0;
        unsigned failedA = 0;
        unsigned failedB = 0;
        unsigned failedLate = 0;
        std::thread second([&] { wrongB = WrongReads(b, 0x20000, kRounds, &failedB); });
        std::thread third([&] {
            if (!c.AccessesFail) {
                wrongLate = WrongReads(late, 0x30000, kRounds, &failedLate);
            }
        });
        wrongA = WrongReads(a, 0x10000, kRounds, &failedA);
        second.join();
        third.join();
        EXPECT_EQ(wrongA + wrongB + wrongLate, 0);
        if (c.AccessesFail) {
            EXPECT_EQ(failedA + failedB, 2 * kRounds) << "no lock, no access";
            EXPECT_TRUE(Contains(late.Banner(), "ERROR: Unable to locate the USB adapter"))
                << late.Banner();
        } else {
            EXPECT_EQ(failedA + failedB + failedLate, 0u);
        }
        for (q3vtest::PipedPlay* play : {&a, &b, &late}) {
            const int code = play->Finish();
            EXPECT_TRUE(code == 0 || code == 1) << code;
        }
    }
}

// On a full disk, a play whose lock file was removed cannot set a mutex up in the file it makes
// anew: it takes no lock (its access fails with the transport's error) rather than one of another
// kind, and a play started then cannot acquire the board. Once there is room, a play started
// later and the first one share the one mutex in the file at the name: no read of either ever
// shows the other's value.
TEST(BoardFilesProcess, ALockFileMadeAnewOnAFullDiskNeverLetsTwoPlaysInterleave) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const Folders folders;
    // Room for the board's state (4.3 MB) and little else.
    const q3vtest::SmallDisk disk(folders.Board(), "8m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Why();
    }
    q3vtest::PipedPlay a(folders.Board(), folders.Work());
    unsigned failed = 0;
    EXPECT_EQ(WrongReads(a, 0x1000, 4, &failed), 0);
    EXPECT_EQ(failed, 0u);

    fs::remove(folders.Lock());
    disk.Fill();
    unsigned failedFull = 0;
    EXPECT_EQ(WrongReads(a, 0x3000, 1, &failedFull), 0);
    EXPECT_EQ(failedFull, 1u) << "no mutex, no lock, no access";
    const q3vtest::PlayRun restarted = q3vtest::RunPlay(folders.Board(), "r16 1000");
    EXPECT_EQ(restarted.Code, 1) << restarted.Output;
    EXPECT_TRUE(Contains(restarted.Output, "ERROR: Unable to locate the USB adapter\n"))
        << restarted.Output;

    disk.Unfill();
    q3vtest::PipedPlay b(folders.Board(), folders.Work());
    constexpr unsigned kRounds = 150;
    int wrongB = 0;
    unsigned failedA = 0;
    unsigned failedB = 0;
    std::thread second([&] { wrongB = WrongReads(b, 0x20000, kRounds, &failedB); });
    const int wrongA = WrongReads(a, 0x10000, kRounds, &failedA);
    second.join();
    EXPECT_EQ(wrongA + wrongB, 0);
    EXPECT_EQ(failedA + failedB, 0u);
    for (q3vtest::PipedPlay* play : {&a, &b}) {
        const int code = play->Finish();
        EXPECT_TRUE(code == 0 || code == 1) << code;
    }
}

// FDUMP with N above 1 opens its file once: a name switched to a link to one of the board's files
// while it runs still leads to the file it opened, never to the board's (which would lose the
// board and end the plays on it by a signal).
TEST(BoardFilesProcess, AFileSwitchedToABoardFileWhileFdumpRepeatsIsNotWrittenThrough) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const struct {
        const char* Name;
        const char* Line;
        const char* Target;
    } cases[] = {
        {"x.ppm", "fdump x.ppm mem 0 L12c w=10 h=10 f=0 n=40 d=20000", "board-0.state"},
        {"x.pgm", "fdump x.pgm mem 0 L64 w=10 h=10 f=2 n=40 d=20000", "47264MGEMutex0"},
        {"x.bin", "fdump x.bin mem 0 L10 n=40 d=20000", "board-0.state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const Folders folders;
        q3vtest::PipedPlay play(folders.Board(), folders.Work());
        ASSERT_TRUE(Contains(play.Type("w16 100 1234"), "00000100:  1234"));
        const std::string target = folders.Board() + "/" + c.Target;
        const auto targetSize = fs::file_size(target);
        const std::string name = folders.Work() + "/" + c.Name;
        // As soon as the dump made its file, its name becomes a link to the board's file.
        std::thread switcher([&] {
            ASSERT_TRUE(q3vtest::WaitUntil([&] { return fs::exists(name); }));
            fs::create_symlink(target, name + ".link");
            fs::rename(name + ".link", name);
        });
        const std::string dumped = play.Type(c.Line);
        switcher.join();
        EXPECT_FALSE(Contains(dumped, "ERROR")) << dumped;
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_EQ(fs::file_size(target), targetSize);
        EXPECT_TRUE(Contains(play.Type("r16 100"), "00000100:  1234"));
        EXPECT_EQ(play.Finish(), 0);
        // The board's memory from 0 is as it was (a picture there would begin with "P").
        std::ifstream state(folders.State(), std::ios::binary);
        char head[16] = {1};
        state.read(head, sizeof head);
        EXPECT_EQ(std::string(head, sizeof head), std::string(sizeof head, '\0'));
    }
}

// Every exchange with the bridge waits for the board's lock, the bridge's configuration bytes
// (usbsetup[..]) as much as memory: where no lock can be had (a folder in the lock file's place),
// each fails with the transport's error instead of running beside the other plays.
TEST(BoardFilesProcess, WithoutTheLockNoCommandExchangesWithTheBridge) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    for (const char* command : {"r16 100", "calc usbsetup[1]", "set usbsetup[1] 13"}) {
        SCOPED_TRACE(command);
        const Folders folders;
        q3vtest::PipedPlay play(folders.Board(), folders.Work());
        ASSERT_TRUE(Contains(play.Type("w16 100 1234"), "00000100:  1234"));
        fs::remove(folders.Lock());
        fs::create_directory(folders.Lock());
        const std::string output = play.Type(command);
        EXPECT_TRUE(Contains(output, kUnplugged)) << output;
        const int code = play.Finish();
        EXPECT_TRUE(code == 0 || code == 1) << code;
    }
}

// One file never serves as two of a board's files: a lock file that leads to the state file (its
// mutex would lie in display memory, where any write undoes the lock), or a state file that leads
// to the lock file, is refused. The running play's next access fails with the transport's error,
// a new play cannot acquire the board, and neither file is written.
TEST(BoardFilesProcess, OneFileIsNeverBothTheLockAndTheBoard) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const struct {
        const char* Name;
        std::string (Folders::*Link)() const; // made a link to the other file
        std::string (Folders::*Target)() const;
    } cases[] = {
        {"the lock file a link to the state file", &Folders::Lock, &Folders::State},
        {"the state file a link to the lock file", &Folders::State, &Folders::Lock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Folders folders;
        q3vtest::PipedPlay play(folders.Board(), folders.Work());
        ASSERT_TRUE(Contains(play.Type("w16 100 1234"), "00000100:  1234"));
        const std::string target = (folders.*c.Target)();
        const std::string link = (folders.*c.Link)();
        fs::remove(link);
        fs::create_symlink(target, link);
        const std::string before = q3vtest::ReadFileText(target);
        const std::string output = play.Type("r16 100");
        EXPECT_TRUE(Contains(output, kUnplugged)) << output;
        const q3vtest::PlayRun late = q3vtest::RunPlay(folders.Board(), "r16 100");
        EXPECT_EQ(late.Code, 1) << late.Output;
        EXPECT_TRUE(Contains(late.Output, "ERROR: Unable to locate the USB adapter\n"))
            << late.Output;
        const int code = play.Finish();
        EXPECT_TRUE(code == 0 || code == 1) << code;
        const std::string after = q3vtest::ReadFileText(target);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.substr(0, 4), before.substr(0, 4)) << "the state's memory, the lock's mark";
    }
}

// Every route that opens a file by name for writing refuses the board's own files, whatever the
// name that reaches them: the board survives, the file keeps its size, no signal.
struct WriteRouteCase {
    const char* Words; // the line typed (or the switch and command given), in the board's folder
    const char* Link;  // another name made for a board file first ("" for none)
    const char* Target;
    bool Symbolic;
    const char* Refusal;
};

TEST(BoardFilesProcess, WritingRoutesRefuseTheBoardsOwnFiles) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt());
    const WriteRouteCase cases[] = {
        {"fdump board-0.state mem 0 L10", "", "", false, "ERROR: File open"},
        {"fdump 47264MGEMutex0 mem 0 L10", "", "", false, "ERROR: File open"},
        {"fdump ./board-0.state reg 0 L2", "", "", false, "ERROR: File open"},
        {"fdump a.bin mem 0 L10 a=on", "a.bin", "board-0.state", false, "ERROR: File open"},
        {"fdump pic.ppm mem 0 L10 w=4 h=2 f=1", "pic.ppm", "board-0.state", true,
         "ERROR: File open"},
        {"fdump pic.pgm mem 0 L10 w=4 h=2 f=1", "pic.pgm", "47264MGEMutex0", false,
         "ERROR: File open"},
        {"show mem:500 w=2 h=2 f=2 pat=fill fdump", "show.raw", "board-0.state", true,
         "ERROR: File open"},
        {"flog board-0.state", "", "", false,
         "ERROR: Could not open file 'board-0.state' for writing."},
        {"flog log.txt", "log.txt", "47264MGEMutex0", true,
         "ERROR: Could not open file 'log.txt' for writing."},
        {"/debug:w:board-0.state w16 200 5", "", "", false,
         "Error opening debug logfile board-0.state"},
    };
    for (const WriteRouteCase& c : cases) {
        SCOPED_TRACE(c.Words);
        const Folders folders;
        const std::string board = folders.Board();
        ASSERT_EQ(q3vtest::RunPlay(board, "w16 100 1234", "", board).Code, 0);
        if (c.Link[0] != '\0') {
            const fs::path target = fs::path(board) / c.Target;
            const fs::path link = fs::path(board) / c.Link;
            if (c.Symbolic) {
                fs::create_symlink(c.Target, link);
            } else {
                fs::create_hard_link(target, link);
            }
        }
        const auto stateSize = fs::file_size(folders.State());
        const auto lockSize = fs::file_size(folders.Lock());
        // Typed at the prompt (a one-shot command's words would be lower-cased); switches are
        // given on the command line.
        const bool typed = c.Words[0] != '/';
        const std::string input = folders.Work() + "/input.txt";
        std::ofstream(input) << (typed ? c.Words : "") << "\n";
        const q3vtest::PlayRun run = q3vtest::RunPlay(board, typed ? "" : c.Words, input, board);
        EXPECT_TRUE(run.Code == 0 || run.Code == 1) << run.Output;
        EXPECT_TRUE(Contains(run.Output, c.Refusal)) << run.Output;
        EXPECT_EQ(fs::file_size(folders.State()), stateSize);
        EXPECT_EQ(fs::file_size(folders.Lock()), lockSize);
        const q3vtest::PlayRun after = q3vtest::RunPlay(board, "r16 100", "", board);
        EXPECT_TRUE(Contains(after.Output, "00000100:  1234")) << after.Output;
    }
}

} // namespace
