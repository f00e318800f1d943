/*
 * Follows one screen row through a byte-driven state machine: Feed hands each byte to Byte, whose
 * m_State persists between calls, so a sequence split across two Feed calls carries on. Printable
 * bytes go to Put, which stores one UTF-8 cell per column in m_Cells and advances m_Column.
 * Control bytes go to Control, and finished CSI sequences go to Sequence, which reads m_Params
 * through Numbers. Any move to another row clears m_Cells, since that row's text is unknown, and
 * Before then reports the cleared cells as blanks.
 */
#include "platform/ScreenRow.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTabStop = 8;

// The parameters of a control sequence: numbers separated by ";" (an empty one is 0).
std::vector<int> Numbers(const std::string& params) {
    // Starting with one 0 keeps numbers[0] present even for empty parameters, which Sequence
    // relies on; "12;;5" gives {12, 0, 5}, and digits stop accumulating past 100000 so the int
    // cannot overflow.
    std::vector<int> numbers{0};
    for (char c : params) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

} // namespace

void ScreenRow::Feed(std::string_view bytes, int width) {
    // A width of at least 1 keeps width - 1 from going negative in the cursor limits of Control
    // and Sequence.
    width = std::max(width, 1);
    for (char c : bytes) {
        Byte(static_cast<unsigned char>(c), width);
    }
}

std::string ScreenRow::Before() const {
    std::string text;
    for (int i = 0; i < m_Column; ++i) {
        // A cell is missing when the cursor moved past the last written cell, and empty when it
        // was erased; both read as a blank.
        const bool written = i < static_cast<int>(m_Cells.size()) && !m_Cells[i].empty();
        text += written ? m_Cells[i] : " ";
    }
    return text;
}

void ScreenRow::SetColumn(int column) {
    m_Column = std::max(column, 0);
}

void ScreenRow::Reset() {
    *this = ScreenRow{};
}

void ScreenRow::Byte(unsigned char c, int width) {
    switch (m_State) {
    case State::Text:
        if (c < 0x20 || c == 0x7f) {
            Control(c, width);
        } else if (c >= 0x80 && c < 0xc0) {
            // The rest of a UTF-8 character: part of the cell written last.
            if (m_Column > 0 && m_Column <= static_cast<int>(m_Cells.size())) {
                m_Cells[m_Column - 1].push_back(static_cast<char>(c));
            }
        } else {
            Put(std::string(1, static_cast<char>(c)), width);
        }
        return;
    case State::Escape:
        m_State = State::Text;
        if (c == '[') {
            m_State = State::Csi;
            m_Params.clear();
        } else if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
            m_State = State::String;
            m_StringEscape = false;
        } else if (c == '7') {
            m_Saved = m_Column;
        } else if (c == '8') {
            m_Column = m_Saved;
        } else if (c == 'E') {
            NewRow();
        } else if (c == 'D' || c == 'M') {
            m_Cells.clear(); // another row, whose text is not known
        } else if (c == 'c') {
            Reset();
        } else if (c >= 0x20 && c <= 0x2f) {
            // An escape with intermediates, such as ESC ( B, is skipped until its final byte.
            m_State = State::EscapeIntermediate;
        } else if (c < 0x20) {
            Control(c, width);
        }
        return;
    case State::EscapeIntermediate:
        if (c >= 0x30 && c <= 0x7e) {
            m_State = State::Text;
        } else if (c < 0x20) {
            Control(c, width);
        }
        return;
    case State::Csi:
        if (c >= 0x40 && c <= 0x7e) {
            m_State = State::Text;
            Sequence(static_cast<char>(c), width);
        } else if (c >= 0x20 && c <= 0x3f) {
            m_Params.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            Control(c, width); // a control byte inside a sequence acts at once
        } else {
            m_State = State::Text;
        }
        return;
    case State::String:
        // Ends with BEL or ESC "\"; nothing in it is shown.
        if (c == 0x07 || (m_StringEscape && c == '\\')) {
            m_State = State::Text;
        }
        m_StringEscape = c == 0x1b;
        return;
    }
}

void ScreenRow::Put(std::string cell, int width) {
    // Writing column 79 at width 80 leaves m_Column at 80, so only the next printable byte starts
    // a new row at column 0.
    if (m_Column >= width) {
        NewRow(); // the character wraps
    }
    // Cells skipped by a cursor move are filled with empty strings, which read as blanks.
    if (static_cast<int>(m_Cells.size()) <= m_Column) {
        m_Cells.resize(static_cast<size_t>(m_Column) + 1);
    }
    m_Cells[m_Column] = std::move(cell);
    ++m_Column; // may reach width: the next character wraps
}

void ScreenRow::Control(unsigned char c, int width) {
    switch (c) {
    case '\n':
        NewRow(); // written as CR LF, as the terminal's output processing does
        break;
    case '\v':
    case '\f':
        m_Cells.clear(); // the row below, at the same column
        break;
    case '\r':
        m_Column = 0;
        break;
    case '\b':
        m_Column = std::max(m_Column - 1, 0);
        break;
    case '\t':
        if (m_Column < width - 1) {
            // At width 80, column 5 goes to 8 and column 77 goes to 79; at column 79 or beyond,
            // the cursor stays.
            m_Column = std::min((m_Column / kTabStop + 1) * kTabStop, width - 1);
        }
        break;
    case 0x1b:
        m_State = State::Escape;
        break;
    case 0x18:
    case 0x1a:
        m_State = State::Text; // cancels a sequence
        break;
    default:
        break; // the bell and the other controls do not move the cursor
    }
}

void ScreenRow::Sequence(char final, int width) {
    // Parameters starting with '<', '=', '>' or '?' fall outside '0'..';'.
    if (!m_Params.empty() && (m_Params[0] < '0' || m_Params[0] > ';')) {
        return; // a private sequence (modes, queries): the cursor stays
    }
    const std::vector<int> numbers = Numbers(m_Params);
    // An absent or 0 first parameter counts as 1.
    const int count = std::max(numbers[0], 1);
    const size_t at = static_cast<size_t>(m_Column);
    switch (final) {
    case 'C':
        m_Column = std::min(m_Column + count, width - 1);
        break;
    case 'D':
        m_Column = std::max(m_Column - count, 0);
        break;
    case 'G':
    case '`':
        // The column parameter counts from 1: CSI 5 G gives column 4, capped at width - 1.
        m_Column = std::min(count, width) - 1;
        break;
    case 'A':
    case 'B':
        m_Cells.clear(); // another row, whose text is not known
        break;
    case 'E':
    case 'F':
        m_Cells.clear();
        m_Column = 0;
        break;
    case 'H':
    case 'f':
        m_Cells.clear();
        // The second parameter is the column: CSI 3;10 H gives column 9, and the row is another
        // one, so its cells are cleared.
        m_Column = std::min(numbers.size() > 1 ? std::max(numbers[1], 1) : 1, width) - 1;
        break;
    case 'K':
    case 'J':
        // Parameter 0 drops the cells from the cursor on, 1 blanks the cells up to and including
        // the cursor, and any other value clears all of them.
        if (numbers[0] == 0) {
            m_Cells.resize(std::min(m_Cells.size(), at));
        } else if (numbers[0] == 1) {
            std::fill(m_Cells.begin(), m_Cells.begin() + std::min(m_Cells.size(), at + 1),
                      std::string());
        } else {
            m_Cells.clear();
        }
        break;
    case 'P':
        if (at < m_Cells.size()) {
            // Deletes count cells at the cursor, so the cells after them shift left.
            m_Cells.erase(m_Cells.begin() + static_cast<long>(at),
                          m_Cells.begin() +
                              static_cast<long>(std::min(m_Cells.size(), at + count)));
        }
        break;
    case '@':
        if (at < m_Cells.size()) {
            // Inserts count blanks at the cursor; cells pushed past the width fall off.
            m_Cells.insert(m_Cells.begin() + static_cast<long>(at), static_cast<size_t>(count),
                           std::string());
            m_Cells.resize(std::min(m_Cells.size(), static_cast<size_t>(width)));
        }
        break;
    case 'X':
        // Blanks count cells in place without shifting the others.
        for (size_t i = at; i < std::min(m_Cells.size(), at + count); ++i) {
            m_Cells[i].clear();
        }
        break;
    default:
        break; // colours, modes, queries: the cursor stays
    }
}

void ScreenRow::NewRow() {
    m_Cells.clear();
    m_Column = 0;
}
