#pragma once
// The standard streams at a program's start. A program started with standard input, output or
// error closed would hand that number to the next file it opens (a board's state or lock file),
// and its console text would then be written into that file, or the file read as its input.

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null (input read at its end, output
// discarded), as daemons and shells do. Called first in a program's entry, before any file is
// opened.
void OpenClosedStandardStreams();
