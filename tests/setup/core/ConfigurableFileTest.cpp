// Opening and saving configurable files on disk: the reasons shown, what a save changes, and
// that a failure at any file call leaves the destination as it was.
#include "setup/core/ConfigurableFile.h"
#include "setup/core/ConfigureMultiple.h"
#include "setup/core/FileMenu.h"
#include "setup/core/FileTypes.h"
#include "setup/core/GuardedCommand.h"
#include "setup/core/SetupChipDef.h"

#include "setup/SetupFixture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The whole warning a refused open must show, since the tests compare complete texts: for the path
// /t/a.exe and the reason X it is File "/t/a.exe" could not be opened because:, a blank line, then
// X.
std::string OpenFailure(const std::string& path, const std::string& reason) {
    return "File \"" + path + "\" could not be opened because:\n\n" + reason;
}

// The same form for a save, with only the verb changed, so an open refusal and a save refusal of
// one path and reason never compare equal.
std::string SaveFailure(const std::string& path, const std::string& reason) {
    return "File \"" + path + "\" could not be saved because:\n\n" + reason;
}

// The mask 07777 keeps the permission, set-id and sticky bits and drops the file type, so a
// regular file with st_mode 0100751 reads as 0751; a path that stat cannot reach leaves the zeroed
// status and reads as 0.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The shared fixture with one helper added for files bigger than any image, made without writing
// their bytes.
class ConfigurableFileTest : public SetupFileTest {
protected:
    // A file of size bytes that takes no room on disk.
    std::string SparseFile(const std::string& name, std::uint64_t size) {
        // An empty file is made first and then stretched by resize_file, so a size such as
        // 0x100000000 (4 GiB, past 32 bits) can be tested quickly.
        const std::string path = Write(name, {});
        std::filesystem::resize_file(path, size);
        return path;
    }
};

TEST_F(ConfigurableFileTest, LoadRefusalsNameTheReason) {
    // The template block with its CRC field set to 0 is expected to load as not configured, while
    // the rest of its bytes still make a configurable file.
    oxHclData unconfigured = TemplateBlock();
    unconfigured.HclCRC = 0;
    struct Case {
        std::string Path;
        std::string Reason;
    };
    const std::string fifo = PathOf("fifo.exe");
    // The pipe must exist before the cases are built; no writer ever opens it, so a loader that
    // opened it for reading would wait on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each case is one reason: the two sparse files sit past the bound at 4 GiB and at just one
    // byte over kLargestImage, and both show the same 256 MB text; /dev/zero is a device, not a
    // pipe, and gets the same text as the pipe.
    const Case cases[] = {
        {Write("empty.exe", {}), kTextZeroLength},
        {PathOf("missing.exe"), std::strerror(ENOENT)},
        {Folder.string(), "The specified file is a folder."},
        {Write("plain.txt", std::vector<std::uint8_t>(20000, 'x')), kTextNoConfigData},
        {Write("fresh.exe", ConfigurableBytes(unconfigured)), kTextNotConfigured},
        {SparseFile("huge.exe", 0x100000000ull), "The specified file is larger than 256 MB."},
        {SparseFile("past.exe", kLargestImage + 1), "The specified file is larger than 256 MB."},
        {fifo, "The specified file is not a regular file."}, // no writer: refused, not waited on
        {"/dev/zero", "The specified file is not a regular file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // Every refusal must return false, show exactly OpenFailure(path, reason) and show it as a
        // warning.
        EXPECT_FALSE(LoadConfigurableFile(c.Path.c_str()));
        EXPECT_EQ(Recorder.LastMessage(), OpenFailure(c.Path, c.Reason));
        EXPECT_EQ(Recorder.Messages.back().Kind, MessageKind::Warning);
    }
}

TEST_F(ConfigurableFileTest, OpenKeepsThePathWhenTheLoadFails) {
    const std::string good = Write("good.exe", ConfigurableBytes());
    const std::string empty = Write("empty.exe", {});
    // The two answers serve the two Open dialogs in turn: the first picks the good file, the
    // second the empty one.
    Recorder.Answers = {good, empty};
    EXPECT_TRUE(OnFileOpen());
    EXPECT_EQ(g_OpenPath, good);
    // The empty file fails to load, and the open path must stay on the good file.
    EXPECT_FALSE(OnFileOpen());
    EXPECT_EQ(g_OpenPath, good);
    EXPECT_EQ(Recorder.Requests[0].Title, "Open");
    EXPECT_EQ(Recorder.Requests[0].DefaultExtension, "exe");
}

// The notice of a list changed by an import belongs to the file it was imported into.
TEST_F(ConfigurableFileTest, OpeningAFileEndsTheImportedListNotice) {
    const std::string path = Write("play", ConfigurableBytes());
    g_ChipDef.SetRegListImported(true);
    char text[128] = "";
    // The import mark makes the diagnostic text non-empty; after a successful load, the length of
    // 0 shows that the load cleared it.
    ASSERT_NE(g_ChipDef.GetDiagnosticText(text, sizeof text), 0u);
    ASSERT_TRUE(LoadConfigurableFile(path.c_str()));
    EXPECT_EQ(g_ChipDef.GetDiagnosticText(text, sizeof text), 0u);
}

TEST_F(ConfigurableFileTest, SaveInPlaceChangesOnlyTheBlockAndKeepsTheMode) {
    const auto original = ConfigurableBytes();
    const std::string path = Write("play", original);
    ::chmod(path.c_str(), 0751);
    ASSERT_TRUE(LoadConfigurableFile(path.c_str()));
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    ASSERT_TRUE(SaveConfigurableFile(path.c_str(), nullptr, false));
    const auto saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), original.size());
    // Each byte that differs must lie from kFileBlockOffset + 530 up to the end of the block, so a
    // change at kFileBlockOffset + 10 or past the block fails the test.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] != original[i]) {
            EXPECT_GE(i, kFileBlockOffset + 530) << i;
            EXPECT_LT(i, kFileBlockOffset + oxHCL_DATA_SIZE) << i;
        }
    }
    EXPECT_EQ(ModeOf(path), 0751u);
    // Nothing but play may remain in the folder, so no temporary file of the save is left behind.
    EXPECT_TRUE(Leftovers({"play"}).empty());
}

TEST_F(ConfigurableFileTest, SaveAsWritesANewFileAndLeavesTheSource) {
    const auto original = ConfigurableBytes();
    const std::string source = Write("play", original);
    ::chmod(source.c_str(), 0555);
    ASSERT_TRUE(LoadConfigurableFile(source.c_str()));
    // Setting the open path makes the dialog start at the source, which the InitialPath check
    // relies on.
    g_OpenPath = source;
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    Recorder.Answers = {PathOf("copy")};
    ASSERT_TRUE(OnFileSaveAs());
    EXPECT_EQ(g_OpenPath, PathOf("copy"));
    EXPECT_EQ(ReadFileBytes(source), original);
    EXPECT_EQ(ModeOf(PathOf("copy")), 0755u); // the source's mode with the owner's write bit
    EXPECT_EQ(Recorder.LastMessage(),
              "Configuration data saved in file \"" + PathOf("copy") + "\".");
    EXPECT_EQ(Recorder.Requests[0].Title, "Save As");
    EXPECT_EQ(Recorder.Requests[0].InitialPath, source);
}

TEST_F(ConfigurableFileTest, SaveAsOntoTheOpenFileSavesInPlace) {
    const auto original = ConfigurableBytes();
    const std::string path = Write("play", original);
    ::chmod(path.c_str(), 0700);
    g_OpenPath = path;
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    // The dialog answers with the open file itself, so Save As must save in place: same size, new
    // bytes, and the 0700 mode kept.
    Recorder.Answers = {path};
    ASSERT_TRUE(OnFileSaveAs());
    EXPECT_EQ(ReadFileBytes(path).size(), original.size());
    EXPECT_NE(ReadFileBytes(path), original);
    EXPECT_EQ(ModeOf(path), 0700u);
    EXPECT_TRUE(Leftovers({"play"}).empty());
}

TEST_F(ConfigurableFileTest, ShortReadsAndWritesAreContinued) {
    const std::string path = Write("play", ConfigurableBytes());
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    FileIo io = PosixFileIo();
    // Each wrapper keeps the previous call and passes it a smaller count, so a read of 4096 bytes
    // returns at most 1000 and a write at most 777, and the save must go on until every byte is
    // done.
    io.Read = [read = io.Read](int fd, void* b, size_t n) {
        return read(fd, b, n < 1000 ? n : 1000);
    };
    io.Write = [write = io.Write](int fd, const void* b, size_t n) {
        return write(fd, b, n < 777 ? n : 777);
    };
    SetFileIo(io);
    ASSERT_TRUE(SaveConfigurableFile(path.c_str(), nullptr, false));
    // The plain calls are set back before the check, so only the save ran with the short counts.
    SetFileIo(PosixFileIo());
    SetupChipDef reader;
    const auto saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), ConfigurableBytes().size());
    // A separate chip definition loads the saved image, so the value 320 must come from the bytes
    // on disk, not from g_ChipDef.
    ASSERT_TRUE(
        reader.LoadFromImage(saved.data(), static_cast<std::uint32_t>(saved.size()), nullptr));
    EXPECT_EQ(reader.GetFeatureValue("hdp"), 320u);
}

TEST_F(ConfigurableFileTest, AFailedSaveAsOntoAnExistingFileLeavesIt) {
    // A source with no configuration block makes Save As fail, and the failure is named under the
    // destination, not the source.
    const std::string source = Write("noblock.exe", std::vector<std::uint8_t>(9000, 'z'));
    const auto existing = ConfigurableBytes();
    const std::string destination = Write("existing.exe", existing);
    EXPECT_FALSE(SaveConfigurableFile(source.c_str(), destination.c_str(), false));
    EXPECT_EQ(Recorder.LastMessage(), SaveFailure(destination, kTextNoConfigData));
    EXPECT_EQ(ReadFileBytes(destination), existing);
    EXPECT_TRUE(Leftovers({"noblock.exe", "existing.exe"}).empty());
}

TEST_F(ConfigurableFileTest, AReadOnlyDestinationIsRefusedBeforeAnythingIsWritten) {
    const auto original = ConfigurableBytes();
    const std::string path = Write("play", original);
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(SaveConfigurableFile(path.c_str(), nullptr, false));
    EXPECT_EQ(Recorder.LastMessage(), SaveFailure(path, std::strerror(EACCES)));
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST_F(ConfigurableFileTest, ASymbolicLinkIsFollowed) {
    const std::string target = Write("real.exe", ConfigurableBytes());
    fs::create_symlink(target, Folder / "link.exe");
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    // Saving through the link must write the target and leave link.exe a link.
    ASSERT_TRUE(SaveConfigurableFile(PathOf("link.exe").c_str(), nullptr, false));
    EXPECT_TRUE(fs::is_symlink(Folder / "link.exe"));
    EXPECT_NE(ReadFileBytes(target), ConfigurableBytes());
}

// Saved as a named pipe, the image goes into the pipe and the pipe stays: a rename would have
// put a plain file in its place.
TEST_F(ConfigurableFileTest, SaveAsIntoAPipeWritesIntoIt) {
    const std::string source = Write("play", ConfigurableBytes());
    const std::string pipe = PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A reader is opened without blocking before the save, so the save's open for writing finds a
    // reader.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    EXPECT_TRUE(SaveConfigurableFile(source.c_str(), pipe.c_str(), false));
    std::vector<std::uint8_t> received;
    std::uint8_t chunk[4096];
    // Reading stops when read returns 0 at the end of the data or -1 when the empty pipe has
    // nothing more.
    for (ssize_t got = 0; (got = ::read(reader, chunk, sizeof chunk)) > 0;) {
        received.insert(received.end(), chunk, chunk + got);
    }
    ::close(reader);
    EXPECT_EQ(received.size(), ConfigurableBytes().size());
    EXPECT_NE(received, ConfigurableBytes()); // the new block
    EXPECT_TRUE(fs::is_fifo(Folder / "pipe"));
}

// Each file call made to fail in turn: the n-th call of that kind gets the error.
struct Fault {
    // The FileIo member to break, by the names FailingIo compares.
    const char* Call;
    // Counted from 1 over the calls of that one member.
    int Occurrence;
    // The errno value the failing call leaves.
    int Error;
};

// Only the member named by Call is replaced; any other name leaves every call plain.
FileIo FailingIo(const Fault& fault, int* calls) {
    FileIo io = PosixFileIo();
    const std::string call = fault.Call;
    // The counter is shared through the pointer, so each copy of the check counts one sequence and
    // the caller can read the count afterwards; on the Occurrence-th call errno is set and -1 is
    // returned without the real call; the calls after it pass again.
    auto fails = [fault, calls]() {
        if (++*calls == fault.Occurrence) {
            errno = fault.Error;
            return true;
        }
        return false;
    };
    if (call == "open") {
        // With {"open", 2, EMFILE} the first open goes through and the second returns -1 with
        // EMFILE.
        io.Open = [fails, open = io.Open](const char* p, int f) {
            return fails() ? -1 : open(p, f);
        };
    } else if (call == "read") {
        io.Read = [fails, read = io.Read](int fd, void* b, size_t n) -> ssize_t {
            return fails() ? -1 : read(fd, b, n);
        };
    } else if (call == "mkstemp") {
        io.Mkstemp = [fails, make = io.Mkstemp](char* t) { return fails() ? -1 : make(t); };
    } else if (call == "write") {
        io.Write = [fails, write = io.Write](int fd, const void* b, size_t n) -> ssize_t {
            return fails() ? -1 : write(fd, b, n);
        };
    } else if (call == "fchmod") {
        io.Fchmod = [fails, chmod = io.Fchmod](int fd, mode_t m) {
            return fails() ? -1 : chmod(fd, m);
        };
    } else if (call == "fchown") {
        io.Fchown = [fails, chown = io.Fchown](int fd, uid_t u, gid_t g) {
            return fails() ? -1 : chown(fd, u, g);
        };
    } else if (call == "fsync") {
        io.Fsync = [fails, sync = io.Fsync](int fd) { return fails() ? -1 : sync(fd); };
    } else if (call == "fsync folder") {
        io.FsyncFolder = [fails, sync = io.FsyncFolder](int fd) { return fails() ? -1 : sync(fd); };
    } else if (call == "rename") {
        io.Rename = [fails, rename = io.Rename](const char* a, const char* b) {
            return fails() ? -1 : rename(a, b);
        };
    }
    return io;
}

TEST_F(ConfigurableFileTest, AFailureAtAnyFileCallLeavesTheDestinationAsItWas) {
    // fchown and the folder's fsync are left out here, because their failures end otherwise; the
    // two tests after this one cover them.
    const Fault faults[] = {
        {"open", 1, EMFILE}, // the source
        {"open", 2, EMFILE}, // the destination's folder
        {"read", 1, EIO},     {"mkstemp", 1, ENOSPC}, {"write", 1, ENOSPC},
        {"fchmod", 1, EPERM}, {"fsync", 1, EIO},      {"rename", 1, EXDEV},
    };
    const auto original = ConfigurableBytes();
    for (const Fault& fault : faults) {
        SCOPED_TRACE(std::string(fault.Call) + " #" + std::to_string(fault.Occurrence));
        for (bool inPlace : {true, false}) {
            SCOPED_TRACE(inPlace ? "in place" : "save as onto an existing file");
            // Writing the source again for each pass starts every pass from the original bytes.
            const std::string source = Write("play", original);
            const std::string destination = inPlace ? source : Write("other", original);
            // A changed value makes the saved block differ from the original, so bytes still equal
            // to the original show that the failed save left nothing.
            ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
            int calls = 0;
            SetFileIo(FailingIo(fault, &calls));
            EXPECT_FALSE(SaveConfigurableFile(source.c_str(),
                                              inPlace ? nullptr : destination.c_str(), false));
            SetFileIo(PosixFileIo());
            // The failure is always named under the destination, with the text of the injected
            // errno.
            EXPECT_EQ(Recorder.LastMessage(), SaveFailure(destination, std::strerror(fault.Error)));
            EXPECT_EQ(ReadFileBytes(destination), original);
            EXPECT_TRUE(Leftovers({"play", "other"}).empty());
        }
    }
}

TEST_F(ConfigurableFileTest, AFailedChownKeepsTheModeAndSaves) {
    const std::string path = Write("play", ConfigurableBytes());
    ::chmod(path.c_str(), 0775);
    int calls = 0;
    SetFileIo(FailingIo({"fchown", 1, EPERM}, &calls));
    // A failed fchown does not fail the save, and a count of 1 shows that it was tried once.
    EXPECT_TRUE(SaveConfigurableFile(path.c_str(), nullptr, false));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ModeOf(path), 0775u);
}

TEST_F(ConfigurableFileTest, AFolderThatCannotBeSyncedIsReportedAfterTheRename) {
    const std::string path = Write("play", ConfigurableBytes());
    ASSERT_TRUE(g_ChipDef.SetFeatureValue("hdp", 320));
    int calls = 0;
    SetFileIo(FailingIo({"fsync folder", 1, EIO}, &calls));
    // The fsync of the folder comes after the rename, so the save reports EIO while the file
    // already holds the new bytes.
    EXPECT_FALSE(SaveConfigurableFile(path.c_str(), nullptr, false));
    EXPECT_EQ(Recorder.LastMessage(), SaveFailure(path, std::strerror(EIO)));
    EXPECT_NE(ReadFileBytes(path), ConfigurableBytes()); // the new file is in place
    EXPECT_TRUE(Leftovers({"play"}).empty());
}

TEST_F(ConfigurableFileTest, ConfigureMultipleSumsUpEachFile) {
    const std::string good = Write("a.exe", ConfigurableBytes());
    const std::string bad = Write("b.exe", {});
    // The duplicate good path is listed once, and the list comes out with a.exe before b.exe.
    ConfigureMultiple model(Folder.string(), {bad, good, good});
    EXPECT_EQ(model.Selected(), (std::vector<std::string>{good, bad}));
    std::string summary;
    // Configure returns true although one file fails; the summary holds a line for each file, its
    // state, a tab and its path.
    ASSERT_TRUE(model.Configure(false, summary));
    EXPECT_EQ(summary, "Summary of configured files:\n\nOK\t" + good + "\nError\t" + bad + "\n");
    EXPECT_EQ(Recorder.LastMessage(), SaveFailure(bad, kTextZeroLength));
    model.RemoveAll();
    // With nothing selected, Configure returns false and the summary is only the no-files text.
    EXPECT_FALSE(model.Configure(false, summary));
    EXPECT_EQ(summary, kTextNoFilesSelected);
}

// Save and Configure Multiple read the file again: what is no regular file within the bound is
// refused at once, a named pipe with no writer included, and nothing is written.
TEST_F(ConfigurableFileTest, SavesRefuseWhatIsNoRegularFile) {
    const std::string good = Write("a.exe", ConfigurableBytes());
    const std::string fifo = PathOf("fifo.exe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte past the bound is enough to be refused, and the size checked at the end shows that
    // nothing was written to it.
    const std::string huge = SparseFile("huge.exe", kLargestImage + 1);
    const std::string notRegular = "The specified file is not a regular file.";
    EXPECT_FALSE(SaveConfigurableFile(fifo.c_str(), nullptr, false));
    EXPECT_EQ(Recorder.LastMessage(), SaveFailure(fifo, notRegular));
    EXPECT_FALSE(SaveConfigurableFile(huge.c_str(), nullptr, false));
    EXPECT_EQ(Recorder.LastMessage(),
              SaveFailure(huge, "The specified file is larger than 256 MB."));
    ConfigureMultiple model(Folder.string(), {fifo, good});
    std::string summary;
    // The pipe counts as an error in the summary, while the good file is still configured.
    ASSERT_TRUE(model.Configure(false, summary));
    EXPECT_EQ(summary, "Summary of configured files:\n\nOK\t" + good + "\nError\t" + fifo + "\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(fs::file_size(huge), kLargestImage + 1);
    EXPECT_TRUE(Leftovers({"a.exe", "fifo.exe", "huge.exe"}).empty());
}

// Memory that runs out while a file is read ends the command in a warning box, never in an
// exception that would reach the window system; Configure Multiple goes on with the next file.
TEST_F(ConfigurableFileTest, ACommandThatRunsOutOfMemoryEndsInAWarning) {
    const std::string a = Write("a.exe", ConfigurableBytes());
    const std::string b = Write("b.exe", ConfigurableBytes());
    int reads = 0;
    FileIo io = PosixFileIo();
    // Only the first read after the counter is reset throws, so each command loses exactly one
    // read.
    io.Read = [&reads, read = io.Read](int fd, void* buffer, size_t size) -> ssize_t {
        if (++reads == 1) {
            throw std::bad_alloc();
        }
        return read(fd, buffer, size);
    };
    SetFileIo(io);
    const std::string noMemory = GuardedFailureText(std::strerror(ENOMEM));
    Recorder.Answers = {a};
    // The guarded open returns false, shows the ENOMEM text and leaves the open path empty.
    EXPECT_FALSE(RunGuarded([] { OnFileOpen(); }));
    EXPECT_EQ(Recorder.LastMessage(), noMemory);
    EXPECT_EQ(g_OpenPath, "");
    // The count starts again, so Configure Multiple loses the read of a.exe and configures b.exe.
    reads = 0;
    ConfigureMultiple model(Folder.string(), {a, b});
    std::string summary;
    EXPECT_TRUE(RunGuarded([&] { model.Configure(false, summary); }));
    SetFileIo(PosixFileIo());
    EXPECT_EQ(summary, "Summary of configured files:\n\nError\t" + a + "\nOK\t" + b + "\n");
    // Two warnings in all: the one from the open and the one for a.exe.
    EXPECT_EQ(Recorder.Messages.size(), 2u);
    EXPECT_EQ(Recorder.Messages.back().Text, noMemory);
    EXPECT_EQ(ReadFileBytes(a), ConfigurableBytes());
}

TEST_F(ConfigurableFileTest, ConfigureMultipleListsEachFileOnceByItsFullPath) {
    const std::string a = Write("a.exe", ConfigurableBytes());
    fs::create_directory(Folder / "sub");
    const std::string folder = Folder.string();
    // The three entries clean to two paths: ./ and sub/.. are removed and // becomes /.
    ConfigureMultiple model(
        folder, {folder + "/./a.exe", folder + "//sub/../a.exe", folder + "/sub/../missing.exe"});
    // A file that is not there keeps its cleaned name (it is reported when configured).
    EXPECT_EQ(model.Selected(), (std::vector<std::string>{a, folder + "/missing.exe"}));
    // A bare name is taken in the current folder, and here it is a path already listed.
    EXPECT_FALSE(model.AddEntry("a.exe", false)); // already listed
    // Remove accepts the uncleaned spelling of a listed path.
    model.Remove(folder + "/sub/../missing.exe");
    EXPECT_EQ(model.Selected(), std::vector<std::string>{a});
}

TEST_F(ConfigurableFileTest, SaveAsOffersTheOpenFilesKind) {
    // The ELF magic 0x7F E L F makes play an executable by its bytes, since its name has no
    // extension.
    const std::string elf = Write("play", {0x7F, 'E', 'L', 'F', 2});
    struct Case {
        std::string Path;
        std::vector<std::string> Labels;
        std::string Extension;
    };
    // The other paths are never written, so their kind comes only from the extension, which Save
    // As offers in the same case (Lvb).
    const Case cases[] = {
        {elf, {"EXE Files", "All Files (*.*)"}, ""},
        {PathOf("fw.s19"), {"S9 Files", "All Files (*.*)"}, "s19"},
        {PathOf("BOARD.Lvb"), {"QBRD-SH3 Files", "All Files (*.*)"}, "Lvb"},
        {PathOf("notes.txt"), {"All Files (*.*)"}, "txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        const SaveAsChoice choice = SaveAsFilters(c.Path);
        std::vector<std::string> labels;
        for (const FileFilter& filter : choice.Filters) {
            labels.push_back(filter.Label);
        }
        EXPECT_EQ(labels, c.Labels);
        EXPECT_EQ(choice.DefaultExtension, c.Extension);
    }
}

TEST_F(ConfigurableFileTest, TheBrowserShowsFoldersAndConfigurableFiles) {
    Write("readme.txt", {1});
    Write("FIRMWARE.S19", {1});
    Write("play", {0x7F, 'E', 'L', 'F', 2});
    Write("notes", {'t', 'e', 'x', 't'});
    fs::create_directory(Folder / "sub");
    ConfigureMultiple model(Folder.string(), {});
    // The folders come first, then only the configurable files: FIRMWARE.S19 by its extension,
    // play by its bytes.
    EXPECT_EQ(model.Browser(), (std::vector<std::string>{"[..]", "[sub]", "FIRMWARE.S19", "play"}));
    model.SetShowAllFiles(true);
    EXPECT_EQ(model.Browser(), (std::vector<std::string>{"[..]", "[sub]", "FIRMWARE.S19", "notes",
                                                         "play", "readme.txt"}));
    // A folder entry is refused unless the second argument is true; with true it enters sub, which
    // is empty and so shows only [..].
    EXPECT_FALSE(model.AddEntry("[sub]", false));
    EXPECT_TRUE(model.AddEntry("[sub]", true));
    EXPECT_EQ(model.Browser(), (std::vector<std::string>{"[..]"}));
    EXPECT_TRUE(model.AddEntry("[..]", true));
    // Back in the top folder, with all files still shown, all four files are added.
    model.AddAll();
    EXPECT_EQ(model.Selected().size(), 4u);
}

} // namespace
