// The boards' own files found by identity, whatever the name an open file came by.

#include "common/BoardFileNames.h"

#include <sys/stat.h>

namespace {

// Compares by device and inode, so any path that reaches the same file matches; a path that cannot
// be stat'ed, such as a board file not yet made, never matches.
bool SameFile(const struct stat& file, const std::string& path) {
    struct stat other {};
    return ::stat(path.c_str(), &other) == 0 && other.st_dev == file.st_dev &&
           other.st_ino == file.st_ino;
}

} // namespace

// Tries each board from 0 to kSimBoards - 1, and only the kinds whose bit is set; with kinds
// kBoardLockFiles, just the eight lock names are looked at.
bool IsBoardFileIn(const struct stat& file, const std::string& folder, unsigned kinds) {
    const std::string prefix = folder + "/";
    for (unsigned board = 0; board < kSimBoards; ++board) {
        if (((kinds & kBoardStateFiles) != 0 &&
             SameFile(file, prefix + BoardStateFileName(board))) ||
            ((kinds & kBoardLockFiles) != 0 && SameFile(file, prefix + BoardLockFileName(board))) ||
            ((kinds & kDriverNodeLockFiles) != 0 &&
             SameFile(file, prefix + DriverNodeLockFileName(board)))) {
            return true;
        }
    }
    return false;
}
