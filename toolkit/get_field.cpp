/*
 * Edits a text buffer shaped by a FieldTemplate and writes it to the bound variable only in
 * assign(). Taking focus builds the template and loads the buffer; losing it drops both, so the
 * editing methods do nothing without focus. Changes to the text pass through edited(), which
 * regroups, rechecks dates and redraws. The cursor is a buffer index that rests on editable
 * positions or, once the field is typed out, on the buffer length.
 */
#include "toolkit/get_field.h"

#include <algorithm>

#include "core/color.h"
#include "core/cp850.h"
#include "terminal/terminal.h"

namespace toolkit {

Binding::Binding(std::string name, Getter get, Setter set)
    : name_(std::move(name)), get_(std::move(get)), set_(std::move(set)) {}

Binding Binding::ofValue(core::Value& variable, std::string name) {
  // Both lambdas hold a reference to the variable, so the getter sees changes made elsewhere.
  return Binding(
      std::move(name), [&variable] { return variable; }, [&variable](const core::Value& v) { variable = v; });
}

GetField::GetField(int row, int col, Binding binding, std::string picture, Check whenCheck, Check validCheck)
    : when(std::move(whenCheck)),
      valid(std::move(validCheck)),
      row_(row),
      col_(col),
      binding_(std::move(binding)),
      picture_(std::move(picture)) {}

// The name TNOME with subscripts 2 and 3 gives "TNOME[2][3]".
std::string GetField::readVarName() const {
  std::string out = core::upper(name());
  for (int s : subscripts) out += "[" + std::to_string(s) + "]";
  return out;
}

core::Type GetField::type() const { return varGet().type(); }

int GetField::displayWidth() const { return currentTemplate().width(); }

bool GetField::typeOut() const { return focused_ && pos_ >= static_cast<int>(buffer_.size()); }

// Focus and variable.

void GetField::load() {
  // Rebuilt at each load because the template depends on the current value as well as on the
  // picture. original_ is taken from the formatted buffer, so formatting alone never counts as a
  // change.
  template_.emplace(varGet(), picture_);
  buffer_ = template_->toBuffer(varGet());
  original_ = buffer_;
  badDate_ = false;
}

void GetField::takeFocus() {
  focused_ = true;
  reset();
}

// Edits not yet assigned are lost here. focused_ has to be cleared before display(), which then
// formats the variable and no longer reads the emptied buffer.
void GetField::loseFocus() {
  focused_ = false;
  template_.reset();
  buffer_.clear();
  original_.clear();
  clearOnType_ = false;
  display();
}

void GetField::display() {
  if (!terminal::hasTerminal()) return;
  auto& t = terminal::term();
  const std::string setting = t.color();
  std::string_view pair = core::colorEntry(setting, focused_ ? 1 : 4);
  // A setting without the wanted entry falls back to the standard colour.
  if (pair.empty()) pair = core::colorEntry(setting, 0);
  const std::string text = focused_ ? buffer_ : currentTemplate().toBuffer(varGet());
  t.writeAt(row_, col_, text, t.attrOf(pair));
  if (focused_) t.setCursor(row_, col_ + pos_);
}

void GetField::undo() { reset(); }

void GetField::assign() {
  if (!focused_) return;
  auto value = template_->fromBuffer(buffer_);
  // Text that does not convert, such as an impossible date, leaves the variable and changed() as
  // they were.
  if (!value) return;
  varPut(*value);
  original_ = buffer_;
}

void GetField::reset() {
  if (!focused_) return display();
  load();
  pos_ = firstEditable();
  clearOnType_ = template_->type() == core::Type::Numeric;
  display();
}

// Unlike reset(), keeps the cursor, cut back if the reloaded buffer is shorter, and leaves
// clearOnType_ alone.
void GetField::refresh() {
  if (focused_) {
    load();
    pos_ = std::min(pos_, static_cast<int>(buffer_.size()));
  }
  display();
}

// Positions.

int GetField::nextEditable(int pos) const {
  const int n = static_cast<int>(buffer_.size());
  for (int i = std::max(pos + 1, 0); i < n; ++i)
    if (template_->editable(i)) return i;
  return n;
}

int GetField::prevEditable(int pos) const {
  for (int i = std::min(pos, static_cast<int>(buffer_.size())) - 1; i >= 0; --i)
    if (template_->editable(i)) return i;
  return -1;
}

int GetField::firstEditable() const { return nextEditable(-1); }

bool GetField::blankAt(int pos) const { return buffer_[static_cast<std::size_t>(pos)] == ' '; }

int GetField::editableBetween(int from, int to) const {
  int count = 0;
  for (int i = from; i < to; ++i)
    if (template_->editable(i)) ++count;
  return count;
}

// Start of the next word, or the buffer length when no word follows.
int GetField::wordRightTarget() const {
  // Skips the rest of the word, then the blanks: in "ab cd" from 0 it stops at 3. A fixed picture
  // character there pushes it on to the next editable position.
  const int n = static_cast<int>(buffer_.size());
  int p = pos_;
  while (p < n && !blankAt(p)) ++p;
  while (p < n && blankAt(p)) ++p;
  if (p < n && !template_->editable(p)) p = nextEditable(p);
  return p;
}

// Start of the word left of the cursor; the cursor itself when there is none.
int GetField::wordLeftTarget() const {
  const int start = std::min(pos_, static_cast<int>(buffer_.size()));
  // Steps back over blanks, then to the start of the word: in "ab cd" from 5 it answers 3.
  int p = start - 1;
  while (p > 0 && blankAt(p)) --p;
  while (p > 0 && !blankAt(p - 1)) --p;
  if (p < 0) return start;
  if (!template_->editable(p)) p = nextEditable(p);
  return p < start ? p : start;
}

// Cursor.

void GetField::home() {
  if (!focused_) return;
  pos_ = firstEditable();
  clearOnType_ = false;
  display();
}

void GetField::end() {
  if (!focused_) return;
  // Goes just after the last filled position, or onto it when nothing editable follows: "ab "
  // gives 2, and a full "abc" also gives 2.
  int last = -1;
  for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
    if (template_->editable(i) && !blankAt(i)) last = i;
  if (last < 0) {
    pos_ = firstEditable();
  } else {
    int next = nextEditable(last);
    pos_ = next < static_cast<int>(buffer_.size()) ? next : last;
  }
  clearOnType_ = false;
  display();
}

void GetField::left() {
  if (!focused_) return;
  int p = prevEditable(pos_);
  if (p >= 0) pos_ = p;
  clearOnType_ = false;
  display();
}

void GetField::right() {
  if (!focused_) return;
  int n = nextEditable(pos_);
  if (n < static_cast<int>(buffer_.size())) pos_ = n;
  clearOnType_ = false;
  display();
}

void GetField::wordLeft() {
  if (!focused_) return;
  pos_ = wordLeftTarget();
  clearOnType_ = false;
  display();
}

void GetField::wordRight() {
  if (!focused_) return;
  int p = wordRightTarget();
  if (p >= static_cast<int>(buffer_.size())) return end();
  pos_ = p;
  clearOnType_ = false;
  display();
}

// A field without decimals has nowhere to take digits after the point: the point ends the
// number there (digits typed so far, right-aligned; the cursor past the last position), so
// "1.5" gives 1 and never 15.
void GetField::toDecimalPoint() {
  if (!focused_ || template_->type() != core::Type::Numeric) return;
  // A point typed first also replaces the old number.
  if (clearOnType_) clearForTyping();
  buffer_ = template_->toBuffer(*template_->fromBuffer(buffer_));
  const int point = template_->decimalPoint();
  pos_ = point < 0 ? static_cast<int>(buffer_.size()) : nextEditable(point);
  edited();
}

// Editing.

void GetField::edited() {
  // Regrouping comes first, so the date check and the display see the final text.
  template_->regroup(buffer_);
  clearOnType_ = false;
  if (template_->type() == core::Type::Date) badDate_ = !template_->fromBuffer(buffer_);
  display();
}

// Blanks the digits of a number; its point and separators come back from the template, as a
// number too wide for its picture shows asterisks in their place.
void GetField::clearForTyping() {
  const std::string& mask = template_->mask();
  for (std::size_t i = 0; i < buffer_.size(); ++i)
    buffer_[i] = template_->editable(static_cast<int>(i)) ? ' ' : mask[i];
  clearOnType_ = false;
}

// Shifts the editable characters after pos one place left within pos's segment.
void GetField::removeAt(int pos) {
  // Text beyond the segment stays put. In a single segment "abc", removing at 0 gives "bc ".
  const int end = template_->segment(pos).second;
  int to = pos;
  for (int from = nextEditable(pos); from < end; from = nextEditable(from)) {
    buffer_[static_cast<std::size_t>(to)] = buffer_[static_cast<std::size_t>(from)];
    to = from;
  }
  buffer_[static_cast<std::size_t>(to)] = ' ';
}

void GetField::putChar(unsigned char c, bool insert) {
  if (!focused_ || pos_ >= static_cast<int>(buffer_.size())) return;
  // Tested before the old number is blanked, so a rejected character leaves it intact.
  auto ch = template_->accept(pos_, c);
  if (!ch) return;
  if (clearOnType_) clearForTyping();
  if (insert) {
    const int end = template_->segment(pos_).second;
    // Shifts from the right end so nothing is overwritten before it is copied; the segment's last
    // character drops out. Inserting "x" at 0 in "abc" gives "xab".
    int to = prevEditable(end);
    for (int from = prevEditable(to); to > pos_ && from >= pos_; to = from, from = prevEditable(from))
      buffer_[static_cast<std::size_t>(to)] = buffer_[static_cast<std::size_t>(from)];
  }
  buffer_[static_cast<std::size_t>(pos_)] = *ch;
  pos_ = nextEditable(pos_);
  edited();
}

void GetField::insertChar(unsigned char c) { putChar(c, true); }
void GetField::overwriteChar(unsigned char c) { putChar(c, false); }

void GetField::deleteAtCursor() {
  if (!focused_ || !template_->editable(pos_)) return;
  removeAt(pos_);
  edited();
}

void GetField::backspace() {
  if (!focused_) return;
  int p = prevEditable(pos_);
  if (p < 0) return;
  pos_ = p;
  removeAt(p);
  edited();
}

void GetField::deleteWordRight() {
  if (!focused_ || !template_->editable(pos_)) return;
  // The count is taken once, before the text moves; each removal then pulls the next character
  // under the cursor. "ab cd" at 0 takes three removals and leaves "cd   ".
  for (int k = editableBetween(pos_, wordRightTarget()); k > 0; --k) removeAt(pos_);
  edited();
}

void GetField::deleteWordLeft() {
  if (!focused_) return;
  const int target = wordLeftTarget();
  // Counts only editable positions, as removeAt() steps over fixed ones. In "ab cd" with the
  // cursor at 5 the target is 3 and the count 2, leaving "ab   ".
  const int count = editableBetween(target, std::min(pos_, static_cast<int>(buffer_.size())));
  if (count == 0) return;
  pos_ = target;
  for (int k = count; k > 0; --k) removeAt(pos_);
  edited();
}

// Blanks in place, so fixed picture characters stay and the cursor does not move.
void GetField::deleteToEnd() {
  if (!focused_) return;
  for (int i = pos_; i < static_cast<int>(buffer_.size()); ++i)
    if (template_->editable(i)) buffer_[static_cast<std::size_t>(i)] = ' ';
  edited();
}

}  // namespace toolkit
