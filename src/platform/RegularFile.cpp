/*
 * Reads a whole file into memory only when it is a regular file no larger than a given bound;
 * otherwise it reports why, as a FileRefusal that FileRefusalText turns into words.
 * ReadRegularFile checks the name with stat, opens it through the supplied calls, and then checks
 * the opened descriptor again. It then allocates the size plus room zero bytes and reads exactly
 * the size. OpenFile closes the descriptor on every return path, and bytes is empty whenever the
 * result is false.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The refusal of a file by its status: what it is, or None for a regular file within the bound.
FileRefusal Classify(const struct stat& status, std::uint64_t largest) {
    FileRefusal refusal;
    if (S_ISDIR(status.st_mode)) {
        refusal.What = FileRefusal::Kind::Folder;
    } else if (!S_ISREG(status.st_mode)) {
        refusal.What = FileRefusal::Kind::NotRegular;
    } else if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > largest) {
        refusal.What = FileRefusal::Kind::TooLarge;
        refusal.Largest = largest;
    }
    return refusal;
}

FileRefusal Failure(int error) {
    FileRefusal refusal;
    refusal.What = FileRefusal::Kind::Failed;
    refusal.Error = error;
    return refusal;
}

class OpenFile {
public:
    // A negative descriptor from a failed open is kept but never closed.
    explicit OpenFile(int fd) : m_Fd(fd) {}
    ~OpenFile() {
        if (m_Fd >= 0) {
            ::close(m_Fd);
        }
    }
    // No copies, so each descriptor is closed exactly once.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Get() const { return m_Fd; }

private:
    int m_Fd;
};

// Reads size bytes; false with errno set when the file fails or ends early (it shrank).
bool ReadAll(const FileReadCalls& calls, int fd, std::uint8_t* at, std::size_t size) {
    while (size > 0) {
        const ssize_t got = calls.Read(fd, at, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A read of 0 means the file ended before size bytes arrived; EIO gives the caller an
            // errno to report.
            if (got == 0) {
                errno = EIO;
            }
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::string FileRefusalText(const FileRefusal& refusal) {
    switch (refusal.What) {
    case FileRefusal::Kind::None:
        return "";
    case FileRefusal::Kind::Folder:
        return "is a folder";
    case FileRefusal::Kind::NotRegular:
        return "is not a regular file";
    case FileRefusal::Kind::TooLarge:
        // A bound that is a whole number of MiB is shown in MB: 4 << 20 gives "is larger than 4
        // MB", while 1000 gives "is larger than 1000 bytes".
        if (refusal.Largest % (1u << 20) == 0) {
            return "is larger than " + std::to_string(refusal.Largest >> 20) + " MB";
        }
        return "is larger than " + std::to_string(refusal.Largest) + " bytes";
    case FileRefusal::Kind::Failed:
        return std::strerror(refusal.Error);
    }
    // Reached only for a value outside the listed kinds.
    return "";
}

FileReadCalls PosixFileReadCalls() {
    FileReadCalls calls;
    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    calls.Open = [](const char* path, int flags) { return ::open(path, flags | O_CLOEXEC); };
    calls.Read = [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); };
    return calls;
}

bool ReadRegularFile(const std::string& path, std::uint64_t largest, std::size_t room,
                     std::vector<std::uint8_t>& bytes, FileRefusal& refusal,
                     const FileReadCalls& calls) {
    bytes.clear();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        refusal = Failure(errno);
        return false;
    }
    // The first check keeps folders, devices and oversized files from being opened at all.
    if (refusal = Classify(status, largest); refusal.What != FileRefusal::Kind::None) {
        return false;
    }
    // The name may stand for another file by now: opened without waiting, then checked again.
    OpenFile file(calls.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        refusal = Failure(errno);
        return false;
    }
    if (::fstat(file.Get(), &status) != 0) {
        refusal = Failure(errno);
        return false;
    }
    // This check applies to the file actually opened, which decides the outcome.
    if (refusal = Classify(status, largest); refusal.What != FileRefusal::Kind::None) {
        return false;
    }
    // st_size is non-negative and at most largest here.
    const auto size = static_cast<std::size_t>(status.st_size);
    try {
        // The room bytes stay zero after the contents: a 10-byte file with room 1 gives 11 bytes,
        // the last one 0.
        bytes.assign(size + room, 0);
    } catch (const std::exception&) { // bad_alloc, or length_error past the address space
        refusal = Failure(ENOMEM);
        return false;
    }
    // Only size bytes are read; anything the file gained after fstat is left unread.
    if (!ReadAll(calls, file.Get(), bytes.data(), size)) {
        refusal = Failure(errno);
        bytes.clear();
        return false;
    }
    return true;
}
