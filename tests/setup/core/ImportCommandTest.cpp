/*
 * Drives the Import command through SetupFileTest. Recorder answers each file request from a queue
 * and records the requests and message boxes, while OnImport reads the chosen INI file into
 * g_ChipDef and returns whether it was imported. The overwrite-registers choice is a setting that
 * outlives a single import, so the fixture resets it before and after each test. Refused or
 * cancelled imports are checked by comparing the whole HclData bytes before and after.
 */
#include "setup/core/ImportCommand.h"
#include "setup/SetupFixture.h"
#include "setup/core/RegistersPage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

class ImportCommandTest : public SetupFileTest {
protected:
    void SetUp() override {
        SetupFileTest::SetUp();
        SetImportOverwriteRegisters(false);
    }
    void TearDown() override {
        SetImportOverwriteRegisters(false);
        SetupFileTest::TearDown();
    }
    // Binary mode writes the text byte for byte, so the CRLF line ends and byte-order mark of
    // later tests reach the file unchanged.
    std::string WriteIni(const std::string& name, const std::string& text) {
        const std::string path = (Folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(ImportCommandTest, AsksForAnIniFileAndShowsTheReport) {
    // ClkI is read as hex. The unknown key Foo is listed in the report instead of failing the
    // import.
    Recorder.Answers.push_back(WriteIni("a.ini", "[47K20]\nClkI=00B71B00\nFoo=1\n"));
    ASSERT_TRUE(OnImport());
    ASSERT_EQ(Recorder.Requests.size(), 1u);
    const FileRequest& request = Recorder.Requests[0];
    EXPECT_EQ(request.Title, "Import");
    ASSERT_EQ(request.Filters.size(), 1u);
    EXPECT_EQ(request.Filters[0].Label, "Initialization Files (*.ini)");
    EXPECT_EQ(request.DefaultExtension, "ini");
    EXPECT_TRUE(request.MustExist);
    EXPECT_EQ(request.AcceptText, "&Import");
    EXPECT_EQ(request.CheckBoxText, "&Overwrite Registers from Imported Data");
    EXPECT_EQ(oxHclGetClkI(g_ChipDef.HclData()), 0x00B71B00u);
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    // A successful import with ignored keys is still an Information box, not a Warning.
    EXPECT_EQ(Recorder.Messages[0].Kind, MessageKind::Information);
    EXPECT_NE(Recorder.LastMessage().find("ignored (cannot import):\n\tFoo.\n"), std::string::npos);
}

TEST_F(ImportCommandTest, ARefusedFileIsAWarningAndCancelDoesNothing) {
    // The only section is [47390], so the required [47K20] section is missing and the file is
    // refused.
    Recorder.Answers.push_back(WriteIni("b.ini", "[47390]\nClkI=1\n"));
    const oxHclData before = g_ChipDef.HclData();
    EXPECT_FALSE(OnImport());
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Kind, MessageKind::Warning);
    EXPECT_NE(Recorder.LastMessage().find("missing [47K20] section!"), std::string::npos);
    // With no answer left in the queue, the request is cancelled: OnImport returns false and no
    // new message is shown.
    EXPECT_FALSE(OnImport()); // cancelled
    EXPECT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(std::memcmp(&before, &g_ChipDef.HclData(), sizeof before), 0);
}

// Only a regular file of at most 4 MB is read: anything else is refused at once in the warning
// box of a failed import, saying what it is, and nothing changes. A byte-order mark is skipped.
TEST_F(ImportCommandTest, FilesThatAreNoRegularFilesAreRefusedWithWhatTheyAre) {
    const std::string fifo = (Folder / "pipe.ini").string();
    // A FIFO with no writer would block a plain open for reading, so this case only passes if the
    // kind is checked first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (Folder / "x.ini").string();
    std::filesystem::create_directory(folder);
    const std::string big = WriteIni("big.ini", "");
    // 2 << 30 bytes is 2 GiB, far past the 4 MB bound; resize_file grows the empty file without
    // writing its content.
    std::filesystem::resize_file(big, (2ull << 30));
    const std::string missing = (Folder / "missing.ini").string();
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {"/dev/zero", "/dev/zero is not a 47K20SETUP import file, it is not a regular file!"},
        {fifo, fifo + " is not a 47K20SETUP import file, it is not a regular file!"},
        {folder, folder + " is not a 47K20SETUP import file, it is a folder!"},
        {big, big + " is not a 47K20SETUP import file, it is larger than 4 MB!"},
        {missing, missing + " could not be read: " + std::strerror(ENOENT) + "."},
    };
    const oxHclData before = g_ChipDef.HclData();
    for (const auto& c : cases) {
        Recorder.Answers.push_back(c.Path);
        EXPECT_FALSE(OnImport()) << c.Path;
        EXPECT_EQ(Recorder.LastMessage(), c.Message);
        EXPECT_EQ(Recorder.Messages.back().Kind, MessageKind::Warning);
        // Each refusal leaves the chip data byte for byte as it was.
        EXPECT_EQ(std::memcmp(&before, &g_ChipDef.HclData(), sizeof before), 0) << c.Path;
    }
    Recorder.Answers.push_back(WriteIni("bom.ini", "\xEF\xBB\xBF[47K20]\r\nClkI=00B71B00\r\n"));
    EXPECT_TRUE(OnImport());
    EXPECT_EQ(oxHclGetClkI(g_ChipDef.HclData()), 0x00B71B00u);
}

TEST_F(ImportCommandTest, TheCheckBoxChoosesReplaceAndIsKeptForTheRun) {
    // A list of one register: merged it only sets a value, replaced it becomes the list.
    const std::string path = WriteIni("c.ini", "[47K20]\nClkI=1\n[Regs]\n0=0024,0050\n");
    SetupServices services = GetSetupServices();
    // Ticks the dialog's check box as a user would, and the request must carry one.
    services.ChooseFile = [&path](const FileRequest& request) -> std::optional<std::string> {
        EXPECT_NE(request.CheckBox, nullptr);
        if (request.CheckBox) {
            *request.CheckBox = true;
        }
        return path;
    };
    SetSetupServices(services);
    EXPECT_FALSE(GetImportOverwriteRegisters());
    ASSERT_TRUE(OnImport());
    // The ticked box is stored back and is still set after the import returns.
    EXPECT_TRUE(GetImportOverwriteRegisters());
    // In replace mode the list now holds only register 0x24, and the next entry is the end marker.
    EXPECT_EQ(g_ChipDef.GetRegListCount(), 1u);
    EXPECT_EQ(oxHclGetReg(g_ChipDef.HclData(), 0).Index, 0x24);
    EXPECT_EQ(oxHclGetReg(g_ChipDef.HclData(), 1).Index, oxHCL_REG_END);
}

// Marks are cleared only when the import really put another list in place.
TEST_F(ImportCommandTest, MarksGoOnlyWithTheListTheyBelongTo) {
    // Replacing is on for every import here. The lambda captures path by reference, so each import
    // gets the file named just before it.
    SetImportOverwriteRegisters(true);
    SetupServices services = GetSetupServices();
    std::string path;
    services.ChooseFile = [&path](const FileRequest& request) -> std::optional<std::string> {
        if (request.CheckBox) {
            *request.CheckBox = true;
        }
        return path;
    };
    SetSetupServices(services);
    g_RegistersPage.ClearMarks();
    g_RegistersPage.Fill(g_ChipDef);
    const uint32_t value = g_ChipDef.GetRegListValue(0);
    // Flipping the lowest bit gives a value different from the current one, which marks the row
    // Manual.
    ASSERT_TRUE(g_RegistersPage.ApplyValue(g_ChipDef, 0, value ^ 1));
    ASSERT_EQ(g_RegistersPage.State(0).Mark, RegisterMark::Manual);

    path = WriteIni("no-regs.ini", "[47K20]\nClkI=1\n");
    ASSERT_TRUE(OnImport());
    // Without a [Regs] section nothing replaced the list, so the mark stays.
    EXPECT_EQ(g_RegistersPage.State(0).Mark, RegisterMark::Manual);

    path = WriteIni("regs.ini", "[47K20]\nClkI=1\n[Regs]\n0=0024,0050\n");
    ASSERT_TRUE(OnImport());
    EXPECT_EQ(g_RegistersPage.State(0).Mark, RegisterMark::None);
    // g_RegistersPage is global; clearing its marks keeps them out of later tests.
    g_RegistersPage.ClearMarks();
}

} // namespace
