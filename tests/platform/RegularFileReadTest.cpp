// Files named by a user read whole only when they are regular files within a bound: folders,
// devices, named pipes and sockets are refused before anything is read, and a named pipe with
// no writer never holds the caller; failures come back as refusals, never as exceptions.
#include "platform/IniFile.h"
#include "platform/RegularFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Kind = FileRefusal::Kind;

constexpr std::uint64_t kBound = 1u << 20;

struct ReadCase {
    std::string Name;
    std::string Path;
    Kind Refused;
    int Error = 0;
    std::size_t Size = 0; // the bytes read
};

// The read of path on a thread of its own: when it waits (a named pipe opened for reading
// waits for a writer), a writer opened on pipe and closed at once lets it go to the pipe's end,
// and the case fails.
bool ReadWithoutWaiting(const std::string& path, std::vector<std::uint8_t>& bytes,
                        FileRefusal& refusal, bool& ok,
                        const FileReadCalls& calls = PosixFileReadCalls(),
                        const std::string& pipe = {}) {
    auto reading = std::async(
        std::launch::async, [&] { ok = ReadRegularFile(path, kBound, 0, bytes, refusal, calls); });
    if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        return true;
    }
    const int writer = ::open((pipe.empty() ? path : pipe).c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
    reading.wait();
    return false;
}

TEST(RegularFileRead, OnlyRegularFilesWithinTheBoundAreRead) {
    q3vtest::TempFolder temp("q3v-regular");
    ASSERT_FALSE(temp.Path().empty());
    const std::string root = temp.Path();
    std::ofstream(root + "/a.ini", std::ios::binary) << "[s]\nk=v\n";
    fs::create_symlink("a.ini", root + "/link.ini");
    fs::create_directory(root + "/x.ini");
    fs::create_symlink("x.ini", root + "/folderlink.ini");
    fs::create_symlink("none.ini", root + "/dangling.ini");
    ASSERT_EQ(::mkfifo((root + "/fifo.ini").c_str(), 0600), 0);
    std::ofstream(root + "/bound.ini", std::ios::binary) << std::string(kBound, 'x');
    std::ofstream(root + "/past.ini", std::ios::binary) << std::string(kBound + 1, 'x');
    std::ofstream(root + "/sparse.ini", std::ios::binary).close();
    fs::resize_file(root + "/sparse.ini", 2ull << 30);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root + "/socket.ini";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const ReadCase cases[] = {
        {"a regular file", root + "/a.ini", Kind::None, 0, 8},
        {"a link to a regular file", root + "/link.ini", Kind::None, 0, 8},
        {"a file of the bound's size", root + "/bound.ini", Kind::None, 0, kBound},
        {"a file a byte past the bound", root + "/past.ini", Kind::TooLarge},
        {"a sparse file past the bound", root + "/sparse.ini", Kind::TooLarge},
        {"a folder", root + "/x.ini", Kind::Folder},
        {"a link to a folder", root + "/folderlink.ini", Kind::Folder},
        {"a named pipe without a writer", root + "/fifo.ini", Kind::NotRegular},
        {"a socket", socketPath, Kind::NotRegular},
        {"/dev/zero", "/dev/zero", Kind::NotRegular},
        {"/dev/null", "/dev/null", Kind::NotRegular},
        {"a missing file", root + "/missing.ini", Kind::Failed, ENOENT},
        {"a dangling link", root + "/dangling.ini", Kind::Failed, ENOENT},
        {"a name below a file", root + "/a.ini/b", Kind::Failed, ENOTDIR},
    };
    for (const ReadCase& c : cases) {
        std::vector<std::uint8_t> bytes{1, 2, 3};
        FileRefusal refusal;
        bool ok = false;
        ASSERT_TRUE(ReadWithoutWaiting(c.Path, bytes, refusal, ok)) << c.Name << ": it waited";
        EXPECT_EQ(ok, c.Refused == Kind::None) << c.Name;
        EXPECT_EQ(refusal.What, c.Refused) << c.Name;
        EXPECT_EQ(refusal.Error, c.Error) << c.Name;
        EXPECT_EQ(bytes.size(), c.Size) << c.Name;
    }
    ::close(sock);
}

// A name that stands for a named pipe by the time it is opened (replaced after its type was
// checked) is opened without waiting and refused by what it is then.
TEST(RegularFileRead, ANameThatBecomesAPipeIsRefusedWithoutWaiting) {
    q3vtest::TempFolder temp("q3v-regular-swap");
    ASSERT_FALSE(temp.Path().empty());
    const std::string path = temp.Path() + "/a.ini";
    const std::string pipe = temp.Path() + "/pipe.ini";
    std::ofstream(path, std::ios::binary) << "[s]\nk=v\n";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    FileReadCalls swapped = PosixFileReadCalls();
    swapped.Open = [pipe, open = swapped.Open](const char*, int flags) {
        return open(pipe.c_str(), flags);
    };
    std::vector<std::uint8_t> bytes;
    FileRefusal refusal;
    bool ok = true;
    ASSERT_TRUE(ReadWithoutWaiting(path, bytes, refusal, ok, swapped, pipe)) << "it waited";
    EXPECT_FALSE(ok);
    EXPECT_EQ(refusal.What, Kind::NotRegular);
    EXPECT_TRUE(bytes.empty());
}

TEST(RegularFileRead, RefusalsSayWhatTheFileIs) {
    const struct {
        FileRefusal Refusal;
        std::string Text;
    } cases[] = {
        {{Kind::Folder, 0, 0}, "is a folder"},
        {{Kind::NotRegular, 0, 0}, "is not a regular file"},
        {{Kind::TooLarge, 0, 4u << 20}, "is larger than 4 MB"},
        {{Kind::TooLarge, 0, 256u << 20}, "is larger than 256 MB"},
        {{Kind::TooLarge, 0, 1000}, "is larger than 1000 bytes"},
        {{Kind::Failed, ENOENT, 0}, std::strerror(ENOENT)},
        {{Kind::Failed, ENOMEM, 0}, std::strerror(ENOMEM)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileRefusalText(c.Refusal), c.Text);
    }
}

// A failing read, a file that shrinks while it is read and bytes that do not fit in memory are
// failures with the system's error, the bytes left empty.
TEST(RegularFileRead, FailuresAreRefusalsWithTheError) {
    q3vtest::TempFolder temp("q3v-regular-fail");
    ASSERT_FALSE(temp.Path().empty());
    const std::string path = temp.Path() + "/a.ini";
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    struct Case {
        const char* Name;
        FileReadCalls Calls;
        std::size_t Room;
        int Error;
    };
    FileReadCalls failingOpen = PosixFileReadCalls();
    failingOpen.Open = [](const char*, int) {
        errno = EACCES;
        return -1;
    };
    FileReadCalls failingRead = PosixFileReadCalls();
    failingRead.Read = [](int, void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    FileReadCalls shortFile = PosixFileReadCalls();
    shortFile.Read = [read = shortFile.Read](int fd, void* buffer, size_t size) -> ssize_t {
        return ::lseek(fd, 0, SEEK_CUR) >= 1000 ? 0 : read(fd, buffer, size < 1000 ? size : 1000);
    };
    const Case cases[] = {
        {"open fails", failingOpen, 0, EACCES},
        {"read fails", failingRead, 0, EIO},
        {"the file ends early", shortFile, 0, EIO},
        {"no memory for the bytes", PosixFileReadCalls(), SIZE_MAX - 5000, ENOMEM},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        FileRefusal refusal;
        EXPECT_FALSE(ReadRegularFile(path, kBound, c.Room, bytes, refusal, c.Calls)) << c.Name;
        EXPECT_EQ(refusal.What, Kind::Failed) << c.Name;
        EXPECT_EQ(refusal.Error, c.Error) << c.Name;
        EXPECT_TRUE(bytes.empty()) << c.Name;
    }
    // Short reads are continued.
    FileReadCalls trickle = PosixFileReadCalls();
    trickle.Read = [read = trickle.Read](int fd, void* buffer, size_t size) {
        return read(fd, buffer, size < 7 ? size : 7);
    };
    std::vector<std::uint8_t> bytes;
    FileRefusal refusal;
    EXPECT_TRUE(ReadRegularFile(path, kBound, 3, bytes, refusal, trickle));
    EXPECT_EQ(bytes.size(), 5003u);
    EXPECT_EQ(bytes[4999], 'x');
    EXPECT_EQ(bytes[5000], 0);
}

// The INI reader reads files the same way, with its own bound.
TEST(RegularFileRead, IniFilesAreReadWithinTheirBound) {
    q3vtest::TempFolder temp("q3v-regular-ini");
    ASSERT_FALSE(temp.Path().empty());
    const std::string path = temp.Path() + "/big.ini";
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, kLargestIniFile + 1);
    FileRefusal refusal;
    EXPECT_FALSE(IniFile::Load(path, &refusal).has_value());
    EXPECT_EQ(refusal.What, Kind::TooLarge);
    EXPECT_EQ(FileRefusalText(refusal), "is larger than 4 MB");
    EXPECT_FALSE(IniFile::Load("/dev/zero", &refusal).has_value());
    EXPECT_EQ(refusal.What, Kind::NotRegular);
}

} // namespace
