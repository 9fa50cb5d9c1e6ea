// Positioned output to the printer. A report asks for (row, column) and text; the bytes that
// reach the paper follow from the print position alone:
//   a row above the print row starts a new page (form feed, byte 12);
//   each row down is CR LF; a column left of the print column is a CR; then spaces to it;
//   a text is sent as it stands (code page 850, nothing wraps or is cut).
// Everything written between switching the device to the printer and back to the screen is one
// job, handed whole to the printer target: "LPT1" (the installed Printer) or a file, replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/printer.h"

namespace print {

enum class Device { Screen, Printer };

inline constexpr std::string_view kLpt1 = "LPT1";

// Where printed output goes: "LPT1" or the name of a file in the working folder.
void setPrinterTarget(std::string_view name);
const std::string& printerTarget();

// To the printer: a new job titled `title` begins at row 0, column 0. Back to the screen: the
// job goes to the target; the answer says whether it got there (always ok from the screen).
// The screen is brought up to date before the job goes out (a slow printer must not leave an
// answered question on it), and keys typed while the job was being sent are dropped: they
// were typed at a screen that did not answer, and must not start the same print again.
PrintStatus setDevice(Device device, const std::string& title = {});
Device device();

// A failed job in the operator's words, in lines of at most `width` characters: which printer
// (or file) it was going to and why, or that the operator abandoned a printer that took nothing.
std::vector<std::string> failureLines(const PrintStatus& status, int width);

// Writes `text` at (row, col) of the current device (the screen: at that cell).
void printAt(int row, int col, std::string_view text);

// A form feed; the print position returns to row 0, column 0.
void EJECT();

// Back to the start: the screen, the target LPT1, no job in progress (tests begin with it).
void resetPrintOutput();

}  // namespace print
