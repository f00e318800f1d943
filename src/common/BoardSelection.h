#pragma once
// The board that the environment variable Q3VBOARD names: its first character, '0' to '7'.
// Anything else there (another character, an empty value) names no board and board 0 is used;
// an unset variable is board 0 as well. The bridge's device name, the board lock, the driver
// node and RESET all read it here, so that they never disagree about the board.
#include "common/BoardFileNames.h"

struct BoardSelection {
    unsigned Board = 0;         // the board used: 0 to kSimBoards - 1
    const char* Text = nullptr; // the variable's value; nullptr when it is not set
    bool Named = true;          // false when the variable is set but names no board
};

// The board number a Q3VBOARD value names (text may be nullptr for an unset variable).
BoardSelection BoardSelectionOf(const char* text);

// BoardSelectionOf the current value of Q3VBOARD.
BoardSelection ReadBoardSelection();
