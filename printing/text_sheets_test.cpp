// A text job as the sheets a text printer fills: rows, columns, overstrikes and the 66-line form.
#include "printing/text_sheets.h"

#include <gtest/gtest.h>

#include "testing/printed_files.h"

namespace print {
namespace {

// Each row ends in CR LF, so the job leaves the head at column 0 of row n, counted from 0. With n
// = 66 that is already past the form, though nothing has been printed there yet.
std::string lines(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\r\n";
  return s;
}

// Rows by their text alone.
Sheet rows(std::vector<std::string> texts) {
  Sheet sheet;
  // The texts were taken by value, so they can be moved out. Rows built here carry no overstrikes,
  // so a stray layer in the result makes the comparison fail.
  for (std::string& t : texts) sheet.push_back({std::move(t), {}});
  return sheet;
}

// Comparing this text makes a failure readable. The brackets expose trailing blanks, and a blank
// sheet still gets its heading, so A, blank, B differs from A, B.
std::string show(const std::vector<Sheet>& sheets) {
  std::string out;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    out += "sheet " + std::to_string(s + 1) + "\n";
    for (const Row& row : sheets[s]) {
      out += "  [" + row.text + "]";
      for (const std::string& layer : row.overstrikes) out += " over [" + layer + "]";
      out += "\n";
    }
  }
  return out;
}

TEST(TextSheets, RowsColumnsAndSheetsAsThePrintHeadMoves) {
  Sheet full = rows(std::vector<std::string>(kFormLength, "L"));
  struct Case {
    const char* what;
    std::string job;
    std::vector<Sheet> sheets;
  };
  // The literal is split after \x7f because a hex escape would take the B as one more digit. With
  // 67 rows, the first 66 fill one sheet, the last lands on row 0 of the next, and the form feed
  // ends that second sheet.
  const Case cases[] = {
      {"a job ended by its eject is one sheet", "A\r\n  B\f", {rows({"A", "  B"})}},
      {"a preview without the eject is one sheet too", "A\r\nB", {rows({"A", "B"})}},
      {"nothing printed, nothing to show", "", {}},
      {"blank rows above the text are kept, trailing blanks are not", "\r\n\r\n   X   \r\n\r\n\f",
       {rows({"", "", "   X"})}},
      {"a form feed starts the next sheet at row 0, column 0", "A\fB\f", {rows({"A"}), rows({"B"})}},
      {"two form feeds in a row are a blank sheet between", "A\f\fB\f", {rows({"A"}), {}, rows({"B"})}},
      {"a line feed alone keeps the column", "AB\nC\f", {rows({"AB", "  C"})}},
      {"control bytes and DEL print nothing and take no column", "A\x01\x1b\x7f" "B\f", {rows({"AB"})}},
      {"code page 850 bytes are characters", "P\xc7O \xc6\r\n\xc4\xc4\f", {rows({"P\xc7O \xc6", "\xc4\xc4"})}},
      {"66 rows fill one sheet", lines(kFormLength, "L") + "\f", {full}},
      {"row 67 runs on to the next sheet", lines(kFormLength + 1, "L") + "\f", {full, rows({"L"})}},
      {"a form feed right where a sheet ran out adds no blank sheet", lines(kFormLength, "L") + "\f" + "X\f",
       {full, rows({"X"})}},
      {"a line feed past the last row and nothing after: the next sheet has nothing",
       lines(kFormLength, "L"), {full}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(sheetsOf(c.job)), show(c.sheets)) << c.what;
}

TEST(TextSheets, ACharacterPrintedOverAnotherIsStruckOverIt) {
  struct Case {
    const char* what;
    std::string job;
    Row row;
  };
  // In "ABC\r_\r^" the underline finds column 0 taken and opens a layer, then the caret finds both
  // taken and opens another. In "ABC\r   D" the blanks only carry the head to column 3, which is
  // free, so D joins the text.
  const Case cases[] = {
      {"an underline under a total", "Total:12.36\r______", {"Total:12.36", {"______"}}},
      {"the same rule twice is one rule", "-----\r-----", {"-----", {}}},
      {"blanks print nothing over the text", "ABC\r   D", {"ABCD", {}}},
      {"a third character on a column goes to a second layer", "ABC\r_\r^", {"ABC", {"_", "^"}}},
      {"only the struck columns are in the layer", "ABCDE\r   __", {"ABCDE", {"   __"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(sheetsOf(c.job)), show({{c.row}})) << c.what;
}

TEST(TextSheets, TheWidestRowCountsEveryLayerOfEverySheet) {
  EXPECT_EQ(widestRow({}), 0u);
  EXPECT_EQ(widestRow(sheetsOf("AB   \r\nABCD\fABC\f")), 4u) << "trailing blanks take no column";
  // Six blanks after the carriage return put the underline at column 6 counted from 0, hence a
  // width of 7.
  EXPECT_EQ(widestRow(sheetsOf("AB\r      _\f")), 7u);
  // The expected 100 belongs to this stored report, so replacing the file can change it.
  const std::string golden = testing::readFile(testing::goldenFile("reports", "impgeral.prn"));
  EXPECT_EQ(widestRow(sheetsOf(golden)), 100u) << "the perishable line of the goods report";
}

}  // namespace
}  // namespace print
