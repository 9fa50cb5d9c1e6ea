// The PDF documents read back as a person reads them: the text job's rows in order, one page per
// sheet, every character of code page 850 as itself, everything inside the paper's margins.
#include "printing/pdf_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/cp850.h"
#include "printing/text_sheets.h"
#include "testing/pdf_test_tools.h"
#include "testing/printed_files.h"

namespace print {
namespace {

using testing::pdfInfo;
using testing::pdfTextPages;
using testing::pdfWords;
using testing::wordsOfLines;

class PdfDocumentTest : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test's body from running at all.
  void SetUp() override {
    if (!testing::popplerAvailable()) GTEST_SKIP() << "pdftotext is not installed (scripts/install-deps.sh installs it)";
  }

  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
  // failure the caller gets an empty string, as renderPdf clears its output.
  static std::string render(const std::string& job, const Paper& paper = a4Paper()) {
    std::string pdf;
    const PrintStatus status = renderPdf(job, paper, "TESTE", pdf);
    EXPECT_TRUE(status.ok) << status.detail;
    return pdf;
  }
};

// For an empty or all-blank string the search gives npos, and npos + 1 wraps to 0, so the whole
// string is erased.
std::string rtrim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

std::vector<std::string> nonBlank(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!core::trim(l).empty()) out.push_back(l);
  return out;
}

// The non-blank lines without the indent they all share (the page's margin, for pdftotext).
std::vector<std::string> unindented(std::vector<std::string> lines) {
  // npos is the largest size, so the first line with text replaces it, while a blank line, whose
  // search also gives npos, leaves the minimum alone.
  std::size_t indent = std::string::npos;
  for (const std::string& l : lines) indent = std::min(indent, l.find_first_not_of(' '));
  // The inner min keeps substr within the line: with a blank or shorter line the start is its end,
  // and the result is empty instead of an exception.
  for (std::string& l : lines) l = rtrim(l.substr(std::min(indent, l.size())));
  return lines;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so "ção", five bytes
// long, counts as three characters.
std::size_t characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The width of one character cell, from the longest word pdftotext found.
double cellWidth(const std::string& pdf) {
  // The longest word is used because any error in its box's edges is divided among the most cells.
  // With no words the result stays 0.
  double best = 0;
  std::size_t longest = 0;
  for (const testing::PdfWord& w : pdfWords(pdf))
    if (const std::size_t n = characters(w.text); n > longest) longest = n, best = (w.xMax - w.xMin) / static_cast<double>(n);
  return best;
}

// Each PDF is read twice: -layout checks the words of every line, and -fixed checks that each
// character stands in its own column.
TEST_F(PdfDocumentTest, EachDocumentReadsBackAsItsTextJobPageForPage) {
  struct Document {
    const char* folder;
    const char* golden;
    const char* what;
  };
  const Document documents[] = {
      {"reports", "impgeral.prn", "the goods report, its perishable lines 100 columns wide"},
      {"reports", "bcusto_pages.prn", "a balance that breaks pages and carries its total"},
      {"movements", "debalcao.prn", "the counter invoice with its signature rule"},
      {"movements", "quote_60_lines.prn", "a quote of 60 lines over two pages"},
      {"reports", "icaixa.prn", "the cash report"},
  };
  for (const Document& d : documents) {
    SCOPED_TRACE(d.what);
    // The sheets expected come from the same golden bytes that are rendered, so a change in the
    // golden file moves both sides of the comparison.
    const std::string job = testing::readFile(testing::goldenFile(d.folder, d.golden));
    ASSERT_FALSE(job.empty()) << d.golden;
    const auto sheets = testing::textPagesOf(job);
    const std::string pdf = render(job);
    EXPECT_EQ(pdfInfo(pdf, "Pages"), std::to_string(sheets.size())) << "one page per sheet";
    const auto layout = pdfTextPages(pdf, "-layout");
    // The cell width depends on the job, since a row of 100 columns is drawn smaller than one of
    // 80; it is therefore measured on each PDF before being given to -fixed.
    char pitch[32];
    std::snprintf(pitch, sizeof pitch, "%.4f", cellWidth(pdf));
    const auto fixed = pdfTextPages(pdf, std::string("-fixed ") + pitch);
    // These stop the test on a mismatch because the loop below indexes both lists by the sheet's
    // number.
    ASSERT_EQ(layout.size(), sheets.size());
    ASSERT_EQ(fixed.size(), sheets.size());
    for (std::size_t p = 0; p < sheets.size(); ++p) {
      EXPECT_EQ(wordsOfLines(layout[p]), wordsOfLines(sheets[p])) << "page " << p + 1 << " with -layout";
      EXPECT_EQ(unindented(nonBlank(fixed[p])), unindented(nonBlank(sheets[p]))) << "page " << p + 1 << " column for column";
    }
  }
}

// The blank after each character makes it a word of its own, so a glyph with the wrong text shows
// up as one differing word.
TEST_F(PdfDocumentTest, EveryCharacterOfCodePage850IsRealTextOfItsOwn) {
  std::string job, expected;
  for (int b = 0x21; b < 0x100; ++b) {
    if (b == 0x7F || b == 0xFF) continue;  // DEL prints nothing; 255 is a no-break blank
    job += static_cast<char>(b);
    job += ' ';
    // Each character adds two bytes, so the first row ends at 32 bytes, after 16 characters. The
    // line end itself takes two, so later rows hold 15. The 221 characters fill 15 rows, well
    // within one sheet.
    if (job.size() % 32 == 0) job += "\r\n";
  }
  const std::vector<Sheet> sheets = sheetsOf(job);
  const auto pages = pdfTextPages(render(job), "-layout");
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> got;
  // Brought back to code page 850 to be compared with sheetsOf's rows, which keep the job's own
  // bytes.
  for (const std::string& line : wordsOfLines(pages[0])) got.push_back(core::utf8ToCp850(line));
  std::vector<std::string> want;
  for (const Row& row : sheets[0]) want.push_back(row.text);
  EXPECT_EQ(got, wordsOfLines(want));
}

// The two jobs test different widths of the grid: 80 columns is the least it is sized for, and 100
// makes the characters narrower.
TEST_F(PdfDocumentTest, TheWidestRowAndSixtySixRowsFitInsideTheMarginsOfThePaper) {
  std::string full;
  // Rows of line-drawing dashes alternate with rows of W, with no blank in any, so each row is one
  // word. The 66th line feed fills the sheet, and nothing after it starts a second.
  for (int r = 0; r < kFormLength; ++r) full += std::string(80, r % 2 ? 'W' : '\xc4') + "\r\n";
  const std::string wide = testing::readFile(testing::goldenFile("reports", "impgeral.prn"));
  struct Case {
    const char* what;
    Paper paper;
    const char* size;
  };
  // The size is the text pdfinfo gives: 21590 by 27940 hundredths of a millimetre is 8.5 by 11
  // inches, or 612 by 792 points.
  const Case papers[] = {
      {"A4, 10 mm all round", a4Paper(), "595.276 x 841.89 pts (A4)"},
      {"Letter, a quarter inch all round", paperInHundredthsOfMm("na_letter_8.5x11in", 21590, 27940, 635, 635, 635, 635),
       "612 x 792 pts (letter)"},
      {"a queue's A4 with narrow sides and a wide foot",
       paperInHundredthsOfMm("iso_a4_210x297mm", 21000, 29700, 423, 500, 423, 2500), "595.276 x 841.89 pts (A4)"},
  };
  const std::string* jobs[] = {&full, &wide};
  for (const Case& c : papers)
    for (const std::string* job : jobs) {
      SCOPED_TRACE(std::string(c.what) + (job == &full ? ", 66 rows of 80 columns" : ", a row of 100 columns"));
      const std::string pdf = render(*job, c.paper);
      EXPECT_EQ(pdfInfo(pdf, "Page size"), c.size);
      const auto words = pdfWords(pdf);
      ASSERT_FALSE(words.empty());
      // The grid is as large as the width or the height allows, so text can end exactly on a
      // margin, and rounding could put it a hair outside.
      const double slack = 0.01;
      for (const testing::PdfWord& w : words) {
        EXPECT_GE(w.xMin, c.paper.left - slack) << w.text;
        EXPECT_LE(w.xMax, c.paper.width - c.paper.right + slack) << w.text;
        EXPECT_GE(w.yMin, c.paper.top - slack) << w.text;
        EXPECT_LE(w.yMax, c.paper.height - c.paper.bottom + slack) << w.text;
      }
      if (job == &full) {
        EXPECT_EQ(words.size(), static_cast<std::size_t>(kFormLength)) << "each row one word: nothing wrapped or cut";
        // On the A4 sheet the room ends at 813.54 points and a row takes 785.20 / 66 = 11.90, so
        // the last word must end below 801.65. Text shrunk towards the top of the page would fail
        // here.
        const double lastBottom = words.back().yMax, room = c.paper.height - c.paper.bottom;
        EXPECT_GT(lastBottom, room - (room - c.paper.top) / kFormLength) << "the 66th row is at the foot of the form";
      }
    }
}

}  // namespace
}  // namespace print
