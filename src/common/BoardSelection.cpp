/*
 * Turns a Q3VBOARD value into a board number by its first character alone, so "3x" names board 3
 * and "9" names none.
 */
#include "common/BoardSelection.h"

#include <cstdlib>

BoardSelection BoardSelectionOf(const char* text) {
    BoardSelection selection;
    selection.Text = text;
    if (text == nullptr) {
        return selection;
    }
    if (text[0] >= '0' && text[0] < static_cast<char>('0' + kSimBoards)) {
        selection.Board = static_cast<unsigned>(text[0] - '0');
    } else {
        selection.Named = false;
    }
    return selection;
}

BoardSelection ReadBoardSelection() {
    return BoardSelectionOf(std::getenv("Q3VBOARD"));
}
