// The texts of the Options menu and its screens, where each stands, for the
// tests on the test machine and the tests of the whole program alike.
#pragma once

#include <string>
#include <vector>

namespace option_screens {

// Holds one piece of expected text and the place where it starts. The functions below each build
// the full list for one screen, with fixed texts and the part that varies: a number or speed is
// added at the end of its line, so the start column stays put, while a current setting whose place
// varies too comes in as a whole Line.
struct Line {
    int row, column;
    std::string text;
};

inline const std::vector<Line> kMenuLines = {
    {7, 34, "Options Menu"},
    {10, 28, "1)  -  View Options"},
    {11, 28, "2)  -  Auto Port Select"},
    {12, 28, "3)  -  Manual Port Select"},
    {13, 28, "4)  -  Transfer Baud Rate"},
    {14, 28, "5)  -  Transfer Method"},
    {15, 28, "6)  -  Sound Method"},
    {16, 28, "7)  -  Window Method"},
    {17, 28, "8)  -  Default Options"},
    {18, 28, "9)  -  Save Options"},
};

// The number is shown as given, with no check that it is one of the four ports listed.
inline std::vector<Line> port_screen(int current) {
    return {{8, 27, "C O M M   P O R T   M E N U"}, {10, 29, "Currently - Comm Port " + std::to_string(current)},
            {13, 29, "1)  -      Comm Port 1"},        {14, 29, "2)  -      Comm Port 2"},
            {15, 29, "3)  -      Comm Port 3"},        {16, 29, "4)  -      Comm Port 4"}};
}

inline std::vector<Line> manual_note(int port) {
    return {{8, 30, "Comm Port Selected - " + std::to_string(port)},
            {10, 12, "NOTE - No error checking is performed on the Comm Port."},
            {12, 19, "Selection of a faulty or non-existing Comm Port"},
            {13, 19, "may cause your computer to lock up."},
            {17, 27, "Press <Any> Key to Continue"}};
}

// Shares its heading and closing line with manual_note(); only the note between them tells the two
// apart.
inline std::vector<Line> auto_note(int port) {
    return {{8, 30, "Comm Port Selected - " + std::to_string(port)},
            {10, 12, "NOTE - Auto Port Select - automatically initilizes the"},
            {11, 19, "highest Comm Port you have in you're computer."},
            {12, 19, "Error checking is performed by your system's DOS."},
            {17, 27, "Press <Any> Key to Continue"}};
}

// The caller formats the speed, with its comma and any padding. In the list the five-digit speeds
// have one more space than 115,200, so the digits line up on the right.
inline std::vector<Line> baud_screen(const std::string& current) {
    return {{8, 31, "Transfer Baud Menu"},       {10, 29, "Current Baud -  " + current},
            {13, 29, "1)  -      115,200 baud"}, {14, 29, "2)  -       57,600 baud"},
            {15, 29, "3)  -       28,800 baud"}, {16, 29, "4)  -       19,200 baud"}};
}

inline std::vector<Line> baud_note(const std::string& speed) {
    return {{10, 21, "Transfer Baud Rate Selected -  " + speed},
            {12, 12, "NOTE - Both Local and Remote computers must use the same"},
            {13, 19, "Transfer Baud Rate, or they will lock up, when"},
            {14, 19, "transfering, or printing a file."},
            {16, 27, "Press <Any> Key to Continue"}};
}

// The two lines differ in column and spacing as well as in words: this one covers columns 28 to 51
// and the next 29 to 50, both centred on the same point. That is why whole lines are passed on,
// not just a method name.
inline const Line kCurrentNoSync = {10, 28, "Current Method - No Sync"};
inline const Line kCurrentSync = {10, 29, "Current Method -  Sync"};

// The leading blanks are part of the text: seven of them from column 29 put "Higher Speed" at 36,
// right under "No Sync Method".
inline std::vector<Line> method_screen(const Line& current) {
    return {{8, 30, "Transfer Method Menu"}, current, {13, 29, "1)  -  No Sync Method"},
            {14, 29, "       Higher Speed"},  {16, 29, "2)  -  Sync Method"}, {17, 29, "       More Reliable"}};
}

inline std::vector<Line> method_note(const Line& selected) {
    return {selected,
            {12, 12, "NOTE - Both Local and Remote computers must use the same"},
            {13, 19, "Transfer Method, or they will lock up, when"},
            {14, 19, "transfering, or printing a file."},
            {16, 27, "Press <Any> Key to Continue"}};
}

inline std::vector<Line> sound_screen(const Line& current) {
    return {{9, 31, "S O U N D   M E N U"}, current, {14, 29, "1)  -      Sound None"},
            {15, 29, "2)  -      Sound Beep"}, {16, 29, "3)  -      Sound Effects"}};
}

// The items start at column 28 here, but at 29 in sound_screen().
inline std::vector<Line> window_screen(const Line& current) {
    return {{9, 30, "W I N D O W   M E N U"}, current, {14, 28, "1)  -      Window Regular"},
            {15, 28, "2)  -      Window Sliding"}, {16, 28, "3)  -      Window Shadow"}};
}

}  // namespace option_screens
