// Small steps shared by the dialog routines: text at a position, the
// centring rules for names, and the any-key wait.
#pragma once

namespace dialog {

// Widths whose half places a centred name: the wide windows and the drive
// prompt (81), the 37-column windows (80), the list screen titles (77).
constexpr int kWideCentre = 81;
constexpr int kNarrowCentre = 80;
constexpr int kTitleCentre = 77;

void text_at(int row, int column, const char* text, int attribute);
// (centre - length) / 2; a name longer than the centre width starts at 0.
int centred_column(int centre, const char* text);
void centred_text(int row, int centre, const char* text, int attribute);
// The 37-column window of rows 10 to 16 from the left column: a heading on
// row 12 and a name centred on row 14 in the fill, drawn in the window style.
void name_window(int left, int heading_column, const char* heading, int heading_attribute, const char* name,
                 int frame, int fill);
// One key read and thrown away.
void wait_for_any_key();

}  // namespace dialog
