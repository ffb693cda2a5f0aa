// The main screen as the program draws it: the frame glyphs with their
// T-junctions and crosses, and every item text, where each stands; for the
// tests on the test machine and the tests of the whole program alike.
#pragma once

namespace main_screen {

struct Glyph {
    int row, column;
    int code;  // code page 437
};

// Frame corners and edges, the T-junctions where dividers meet lines, the
// two crosses.
inline const Glyph kGlyphs[] = {
    {0, 0, 0xC9},   {0, 79, 0xBB},  {23, 0, 0xC8},  {23, 79, 0xBC},  {0, 1, 0xCD},   {0, 10, 0xCD},
    {1, 0, 0xBA},   {1, 79, 0xBA},  {22, 0, 0xBA},  {23, 1, 0xCD},   {0, 24, 0xCB},  {1, 24, 0xBA},
    {2, 24, 0xCA},  {0, 56, 0xCB},  {1, 56, 0xBA},  {2, 56, 0xCA},   {2, 0, 0xCC},   {2, 1, 0xCD},
    {2, 79, 0xB9},  {2, 20, 0xCB},  {3, 20, 0xBA},  {5, 20, 0xBA},   {11, 20, 0xBA}, {12, 20, 0xCA},
    {7, 0, 0xCC},   {7, 20, 0xCE},  {7, 79, 0xB9},  {12, 0, 0xCC},   {12, 79, 0xB9}, {12, 40, 0xCB},
    {13, 40, 0xBA}, {20, 40, 0xBA}, {21, 40, 0xCE}, {22, 40, 0xBA},  {23, 40, 0xCA}, {21, 0, 0xCC},
    {21, 79, 0xB9}, {21, 1, 0xCD},  {21, 60, 0xCD}, {12, 1, 0xCD},   {7, 78, 0xCD},
};

struct Text {
    int row, column;
    const char* text;
};

// Every item's text, and the two group labels.
inline const Text kItemTexts[] = {
    {4, 7, "Copy"},
    {9, 7, "Print"},
    {4, 30, "Local to Remote         Local to Local"},
    {5, 30, "Remote to Local         Remote to Remote"},
    {9, 30, "Local to Remote         Local to Local"},
    {10, 30, "Remote to Local         Remote to Remote"},
    {14, 10, "Directory    - Local"},
    {14, 50, "Directory    - Remote"},
    {15, 10, "Make Dir     - Local"},
    {15, 50, "Make Dir     - Remote"},
    {16, 10, "Remove Dir   - Local"},
    {16, 50, "Remove Dir   - Remote"},
    {17, 10, "Erase        - Local"},
    {17, 50, "Erase        - Remote"},
    {18, 10, "Locate       - Local"},
    {18, 50, "Locate       - Remote"},
    {19, 10, "Options      - Local"},
    {22, 10, "Quit Prog    - Local"},
    {22, 50, "Quit Prog    - Remote"},
};

}  // namespace main_screen
