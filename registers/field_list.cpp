/*
 * Collects entry fields as they are placed and hands them to the form reader in that same order.
 * Placing a field also displays it, so a form appears piece by piece before read() starts. The
 * fields belong to a shared vector, which the repaint action holds as well.
 */
#include "registers/field_list.h"

#include "toolkit/form_reader.h"
#include "toolkit/screen.h"
#include "toolkit/terminal/keys.h"
#include "toolkit/terminal/terminal.h"
#include "toolkit/windows.h"

namespace registers {

FieldList::FieldList() : fields_(std::make_shared<Fields>()) {}

void FieldList::say(int row, int col, std::string_view text) {
  toolkit::SETPOS(row, col);
  toolkit::KTDEVOUT(core::Value(text));
}

toolkit::GetField& FieldList::get(int row, int col, toolkit::Binding binding, std::string picture,
                                  toolkit::GetField::Check when, toolkit::GetField::Check valid) {
  // Each field is allocated on its own, so the reference returned here stays good when the vector
  // grows.
  fields_->push_back(std::make_unique<toolkit::GetField>(row, col, std::move(binding), std::move(picture),
                                                         std::move(when), std::move(valid)));
  toolkit::GetField& field = *fields_->back();
  field.display();
  return field;
}

void FieldList::addFrames() {
  std::shared_ptr<Fields> fields = fields_;
  // The action captures the vector, not its present contents, so fields added after this call are
  // framed too.
  toolkit::ADDOBJ(toolkit::LASTWINDOW(), [fields](int window) {
    for (const auto& f : *fields) terminal::term().drawFieldBox(window, f->row(), f->col(), f->displayWidth());
  });
}

bool FieldList::read(int position) {
  std::vector<toolkit::GetField*> list;
  for (const auto& f : *fields_) list.push_back(f.get());
  return toolkit::KTREADFORM(list, position);
}

bool FieldList::escaped() { return terminal::term().lastKey() == terminal::kEsc; }

}  // namespace registers
