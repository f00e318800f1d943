#pragma once
// The console layer's count of what the program writes to the screen: standard output, and
// standard error when it shows on the same terminal, pass through streams that follow every
// byte on its way to the terminal (ScreenRow), whatever writes it (the console layer, the
// program's output function, or any printf).
#include "platform/ScreenRow.h"

// The row as written so far. Never destroyed: the streams flushed at exit still count.
ScreenRow& WrittenRow();

// Others wrote on the screen (a shell while the program was stopped), whose output ends with a
// line end: the row begins anew. Safe in a signal handler; takes effect at the next use.
void ForgetWrittenRow();

// From now on, standard output (and standard error when it is the same terminal) is counted.
// Once; only for a terminal.
void CountOutputStreams();
