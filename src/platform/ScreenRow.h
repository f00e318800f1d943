#pragma once
// The screen's current row as the program wrote it: the column where the next character will
// stand and the characters before it, followed from the bytes written (text, line ends,
// carriage returns, backspaces, tabs and the cursor escapes the console writes) at the
// screen's width. It tells the line editor where its line begins when the terminal does not
// say so in time.
#include <string>
#include <string_view>
#include <vector>

class ScreenRow {
public:
    // Follows bytes written to a screen of width columns.
    void Feed(std::string_view bytes, int width);

    // The column (from 0) where the next character will stand; width when a character was
    // written into the last column and the next one wraps to a new row.
    int Column() const { return m_Column; }

    // The characters written on the row before the column (UTF-8 as written; a cell never
    // written is a blank).
    std::string Before() const;

    // The terminal said where the cursor stands (from 0): the count goes on from there.
    void SetColumn(int column);

    // A row of its own with nothing on it.
    void Reset();

private:
    void Byte(unsigned char c, int width);
    void Put(std::string cell, int width);
    void Control(unsigned char c, int width);
    void Sequence(char final, int width);
    void NewRow();

    enum class State { Text, Escape, EscapeIntermediate, Csi, String };
    std::vector<std::string> m_Cells;
    int m_Column = 0;
    int m_Saved = 0;
    State m_State = State::Text;
    std::string m_Params;
    bool m_StringEscape = false; // an ESC inside a string sequence: "\" after it ends the string
};
