#pragma once
// Reading a file that the user named, whole, only when it is a regular file (a symbolic link to
// one is followed) of at most a given size. Anything else is refused before a byte is read, and
// nothing waits: the file's type is checked before it is opened, and it is opened without
// blocking, so a named pipe with no writer, a device or a folder is refused at once. A file
// past the bound is refused by its size, never read into memory first.
//
//     std::vector<uint8_t> bytes;
//     FileRefusal refusal;
//     if (!ReadRegularFile(path, 4 << 20, 0, bytes, refusal)) {
//         std::printf("%s %s\n", path.c_str(), FileRefusalText(refusal).c_str());
//     }
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Why a file was not read.
struct FileRefusal {
    enum class Kind : uint8_t {
        None,
        Folder,
        NotRegular, // a device, a named pipe, a socket
        TooLarge,
        Failed, // the system's error (Error): not found, no permission, no memory, ...
    };
    Kind What = Kind::None;
    int Error = 0;        // the errno of a failure
    uint64_t Largest = 0; // the bound that a file too large exceeds
};

// What the file is, worded to follow "the file": "is a folder", "is not a regular file", "is
// larger than 4 MB"; for a failure the system's text of its error.
std::string FileRefusalText(const FileRefusal& refusal);

// The calls through which the file is opened and read (a test may make one fail).
struct FileReadCalls {
    std::function<int(const char* path, int flags)> Open;
    std::function<ssize_t(int fd, void* buffer, size_t size)> Read;
};
FileReadCalls PosixFileReadCalls();

// Reads the file at path whole into bytes, followed by room bytes of zeros. False, with bytes
// empty and the reason in refusal, when it is no regular file, is larger than largest bytes or
// cannot be read. A lack of memory for its bytes is a failure with ENOMEM, never an exception.
bool ReadRegularFile(const std::string& path, std::uint64_t largest, std::size_t room,
                     std::vector<std::uint8_t>& bytes, FileRefusal& refusal,
                     const FileReadCalls& calls = PosixFileReadCalls());
