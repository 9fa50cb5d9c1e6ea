/*
 * Collects entry fields in a deque and hands them to the reader and the frame painter as lists of
 * pointers. The deque keeps the addresses steady while fields are added, but clear() leaves
 * earlier lists dangling, so lists are built afresh for each use.
 */
#include "toolkit/form.h"

#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace toolkit {

namespace {

GetList listOf(std::deque<GetField>& fields) {
  GetList list;
  for (auto& f : fields) list.push_back(&f);
  return list;
}

}  // namespace

void drawFieldFrames(int window, const GetList& fields) {
  auto& t = terminal::term();
  for (const GetField* f : fields) t.drawFieldBox(window, f->row(), f->col(), f->displayWidth());
}

Form::Form() : fields_(std::make_shared<Fields>()) {}

void Form::say(int row, int col, std::string_view text) {
  SETPOS(row, col);
  KTDEVOUT(core::Value(text));
}

GetField& Form::get(int row, int col, Binding binding, std::string picture, GetField::Check when,
                    GetField::Check valid) {
  GetField& field =
      fields_->emplace_back(row, col, std::move(binding), std::move(picture), std::move(when), std::move(valid));
  field.display();
  return field;
}

void Form::frameFields() {
  // The repaint action can outlive the form, so it holds only a weak reference. It builds its list
  // when it runs, so fields added after frameFields() are framed too.
  std::weak_ptr<Fields> weak = fields_;
  ADDOBJ(LASTWINDOW(), [weak](int window) {
    if (auto fields = weak.lock()) drawFieldFrames(window, listOf(*fields));
  });
}

bool Form::read(int position, std::source_location caller) {
  const GetList fields = listOf(*fields_);
  return KTREADFORM(fields, position, caller);
}

GetList Form::list() const { return listOf(*fields_); }

void Form::clear() { fields_->clear(); }

bool Form::escaped() { return terminal::term().lastKey() == terminal::kEsc; }

}  // namespace toolkit
