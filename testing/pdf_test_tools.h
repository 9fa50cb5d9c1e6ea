// Test support: what poppler-utils (pdftotext, pdfinfo) read out of a PDF document, as a person
// searching or copying its text would get it. Header only; the program does not include it.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "printing/text_sheets.h"
#include "testing/temp_folder.h"

namespace print::testing {

inline bool popplerAvailable() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
}

// The output of `TOOL ARGUMENTS file -` for the document.
inline std::string popplerOutput(const std::string& pdf, const std::string& tool, const std::string& arguments) {
  core::testing::TempFolder temp("estoque-pdf");
  const std::string file = temp.file("document.pdf");
  std::ofstream(file, std::ios::binary) << pdf;
  const std::string command = tool + " " + arguments + " '" + file + "'" + (tool == "pdfinfo" ? "" : " -") + " 2>&1";
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// The pages of `pdftotext OPTIONS` (UTF-8), each as its lines.
inline std::vector<std::vector<std::string>> pdfTextPages(const std::string& pdf, const std::string& options) {
  const std::string text = popplerOutput(pdf, "pdftotext", options);
  std::vector<std::vector<std::string>> pages;
  std::size_t start = 0;
  for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1) {
    std::vector<std::string> lines;
    const std::string page = text.substr(start, ff - start);
    std::size_t from = 0;
    for (std::size_t nl; (nl = page.find('\n', from)) != std::string::npos; from = nl + 1)
      lines.push_back(page.substr(from, nl - from));
    if (from < page.size()) lines.push_back(page.substr(from));
    pages.push_back(std::move(lines));
  }
  return pages;
}

// One field of pdfinfo ("Pages", "Page size", "Title"), as it prints it.
inline std::string pdfInfo(const std::string& pdf, const std::string& field) {
  const std::string info = popplerOutput(pdf, "pdfinfo", "");
  const std::regex line("(^|\n)" + field + ":\\s*([^\n]*)");
  std::smatch m;
  return std::regex_search(info, m, line) ? m[2].str() : std::string();
}

// A word of the text and its box on the page, in points from the top left corner.
struct PdfWord {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};

inline std::vector<PdfWord> pdfWords(const std::string& pdf) {
  const std::string xhtml = popplerOutput(pdf, "pdftotext", "-bbox");
  std::vector<PdfWord> words;
  int page = 0;
  const std::regex item("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0) == "<page ") {
      ++page;
      continue;
    }
    words.push_back({page, std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4)), m.str(5)});
  }
  return words;
}

// The non-blank lines, trimmed and with each run of blanks as one blank: the words of each line
// in order, which is what `pdftotext -layout` reads back for sure (it guesses the spacing).
inline std::vector<std::string> wordsOfLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string words;
    for (char c : core::trim(line))
      if (c != ' ' || words.back() != ' ') words += c;
    if (!words.empty()) out.push_back(words);
  }
  return out;
}

// The text of each sheet of a text job, as UTF-8 lines.
inline std::vector<std::vector<std::string>> textPagesOf(std::string_view job) {
  std::vector<std::vector<std::string>> pages;
  for (const Sheet& sheet : sheetsOf(job)) {
    pages.emplace_back();
    for (const Row& row : sheet) pages.back().push_back(core::cp850ToUtf8(row.text));
  }
  return pages;
}

}  // namespace print::testing
