// DATABROWSE and QORBROWSE: the raw data grid over a table (Configuração > Dados). It shows
// every field of every record of the current area's view, lets the user edit any cell, append
// records from the blank row below the last one and set or clear the delete flag, with no check
// of the registers. It never bypasses the table's widths: a value the field cannot hold is
// refused in the cell editor with a message. Each edit and each delete-flag change happens
// under the record's lock, held only for that edit.
#pragma once

#include "core/value.h"
#include "engine/workspace.h"

namespace maintenance {

// Selects `area`, runs the grid over rows 2 to 22 and columns 2 to 76, and restores the whole
// screen. The area stays selected.
void DATABROWSE(int area);

// The grid over the current area in the window (top, left)-(bottom, right): status line on row
// top + 2, the grid on rows top + 3 to bottom - 2 and columns left + 2 to right - 4. Answers
// false at once when the area holds no table; otherwise true when the user leaves with Esc.
// Without a rectangle: row 1, column 0 to the screen's last row and column.
bool QORBROWSE(int top = 1, int left = 0, int bottom = -1, int right = -1);

// The cell editor's exit check: whether the field can hold the value in its width and
// decimals; when it cannot, says so in a message box and answers false. (The editor's buffer
// has the field's width, so this guards what the buffer alone cannot promise: a sign or a
// rounding that needs one more position.)
bool cellValueFits(const engine::FieldSpec& fieldDef, const core::Value& value);

// Flips the form reader's insert mode and shows it in the cursor's shape (insert or normal).
void BINSTOGGLE();

}  // namespace maintenance
