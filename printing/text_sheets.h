// A text job laid on paper as a text printer lays it: each byte is a character at the print head
// (code page 850), carriage return moves the head to column 0, line feed one row down, form feed
// to the top of the next sheet, and a row past the form length (66 lines, 11 inches at 6 lines
// an inch) runs on to the next sheet. Renderers that draw a job on pages of their own (the PDF
// documents) start from these sheets, so a page of the text job is exactly one sheet.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace print {

inline constexpr int kFormLength = 66;

// One row of a sheet: code page 850 text, trailing blanks removed. A character printed over
// another one (a carriage return and an underline, say) is struck over it, as on paper: it goes
// to the first overstrike layer whose column is still blank. The same character printed twice
// on one column is one character.
struct Row {
  std::string text;
  std::vector<std::string> overstrikes;

  bool operator==(const Row&) const = default;
};

using Sheet = std::vector<Row>;  // rows from the top of the sheet

// Every sheet the job fills. A form feed ends a sheet (an empty one too: "\f\f" is two blank
// sheets); what follows the last form feed is one more sheet when a character or a line feed
// reached it. Control bytes other than CR, LF and FF, and DEL, move nothing and print nothing.
std::vector<Sheet> sheetsOf(std::string_view job, int formLength = kFormLength);

// The number of columns of the longest row of all sheets, overstrikes included.
std::size_t widestRow(const std::vector<Sheet>& sheets);

}  // namespace print
