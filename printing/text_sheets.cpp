#include "printing/text_sheets.h"

#include <algorithm>

namespace print {

namespace {

// The print head over the sheet being filled.
class Head {
 public:
  explicit Head(int formLength) : formLength_(formLength) {}

  void returnCarriage() { col_ = 0; }
  void feedLine() {
    touched_ = true;
    if (++row_ < formLength_) return;
    finishSheet();
    overflowed_ = true;  // the next sheet was reached by running on, not by a form feed
  }
  void feedForm() {
    if (overflowed_ && !touched_) {  // already at the top of a fresh sheet
      row_ = col_ = 0;
      overflowed_ = false;
      return;
    }
    finishSheet();
  }
  void print(char c) {
    touched_ = true;
    if (c != ' ') strike(rowAt(), static_cast<std::size_t>(col_), c);
    ++col_;
  }

  std::vector<Sheet> finish() {
    if (touched_) finishSheet();
    return std::move(sheets_);
  }

 private:
  Row& rowAt() {
    if (current_.size() <= static_cast<std::size_t>(row_)) current_.resize(static_cast<std::size_t>(row_) + 1);
    return current_[static_cast<std::size_t>(row_)];
  }
  // The character on the first layer whose column is blank, unless one layer has it already.
  static void strike(Row& row, std::size_t col, char c) {
    std::string* layer = &row.text;
    for (std::size_t next = 0;; ++next) {
      if (layer->size() <= col) layer->resize(col + 1, ' ');
      if ((*layer)[col] == ' ' || (*layer)[col] == c) break;
      if (next == row.overstrikes.size()) row.overstrikes.emplace_back();
      layer = &row.overstrikes[next];
    }
    (*layer)[col] = c;
  }
  static void trim(std::string& s) { s.erase(s.find_last_not_of(' ') + 1); }
  void finishSheet() {
    for (Row& row : current_) {
      trim(row.text);
      for (std::string& layer : row.overstrikes) trim(layer);
    }
    while (!current_.empty() && current_.back() == Row{}) current_.pop_back();
    sheets_.push_back(std::move(current_));
    current_.clear();
    row_ = col_ = 0;
    touched_ = overflowed_ = false;
  }

  int formLength_;
  int row_ = 0, col_ = 0;
  bool touched_ = false;     // a character or a line feed reached this sheet
  bool overflowed_ = false;  // this sheet began when the previous one ran out of rows
  Sheet current_;
  std::vector<Sheet> sheets_;
};

}  // namespace

std::vector<Sheet> sheetsOf(std::string_view job, int formLength) {
  Head head(std::max(formLength, 1));
  for (char c : job) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r') head.returnCarriage();
    else if (byte == '\n') head.feedLine();
    else if (byte == '\f') head.feedForm();
    else if (byte >= 32 && byte != 127) head.print(c);
  }
  return head.finish();
}

std::size_t widestRow(const std::vector<Sheet>& sheets) {
  std::size_t widest = 0;
  for (const Sheet& sheet : sheets)
    for (const Row& row : sheet) {
      widest = std::max(widest, row.text.size());
      for (const std::string& layer : row.overstrikes) widest = std::max(widest, layer.size());
    }
  return widest;
}

}  // namespace print
