#pragma once
// The simulated boards' own files in the board folder (SimFolder): each board's state file
// "board-N.state", its lock file "47264MGEMutexN" and the kernel driver node's lock
// "Q3V47xxx-N.lock". Running programs map the first two: a file written over them would end
// those programs or split the board. Every route that opens a file by name for writing opens it
// here: the open file itself is compared with them, before anything in it is lost.

#include <cstdio>
#include <string>

// Opens the file at path for writing as fopen would in mode ("w", "wb", "a", "a+" or "a+b"), never
// one of those files. The file is opened (created when missing) without losing anything in it,
// then compared by identity (device and inode) with the boards' files, so that any name of
// theirs (a link, a path through another folder, a name switched to one of them at any moment)
// is found; only a file that is none of them is then emptied, for a "w" mode. nullptr, errno
// set (EPERM for a board's file), when it cannot be opened or is one of them.
std::FILE* OpenForWriting(const std::string& path, const char* mode);
