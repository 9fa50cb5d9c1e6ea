// F1 of the note screen: the highlighted line edited in a form, written at its confirmation under
// its lock and, when the user asks, booked against stock.
#include <memory>

#include "core/cp850.h"
#include "movements/line_refusals.h"
#include "movements/note_actions.h"
#include "registers/confirmed_write.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace movements {

namespace {

constexpr std::string_view kFormColor = "n/w*,n/g,,,n/w";

engine::Workspace& w() { return engine::db(); }

// The goods item whose NOME equals the typed name, from the first live record; 0 when none.
// Leaves the goods area standing on it.
long findGoods(const std::string& name) {
  w().select(store::kEstoque);
  const engine::FieldRef nome = w().field("NOME");
  w().locate([&nome, &name] { return engine::equalsNonExact(nome.stored(), name); });
  return w().found() ? w().recno() : 0;
}

// The form's labels and fields over the buffers; shown-only values are written by their picture.
void placeFields(toolkit::Form& form, const NoteDescription& d, Buffers& b) {
  for (const registers::FormField& f : d.lineForm) {
    form.say(f.labelRow, f.labelCol, f.label);
    if (f.shownOnly) {
      toolkit::SETPOS(f.row, f.col);
      toolkit::KTDEVOUTPI(b[f.buffer], f.picture);
      continue;
    }
    toolkit::GetField::Check valid;
    if (f.valid) valid = [&b, &f](toolkit::GetField& g) { return f.valid(g, b); };
    form.get(f.row, f.col, toolkit::Binding::ofValue(b[f.buffer], f.buffer), f.picture, {}, valid);
  }
  form.frameFields();
}

// Reads the form until the user confirms values that name existing goods and pass the
// screen's checks; answers the goods item's record, or 0 when the form was left with Esc.
long readConfirmed(toolkit::Form& form, const NoteDescription& d, const Buffers& b) {
  for (;;) {
    toolkit::SETCURSOR(1);
    form.read();
    toolkit::SETCURSOR(0);
    if (toolkit::Form::escaped()) return 0;
    if (toolkit::MSGBOX2("Confirma dados ?") != 1) continue;
    const long goods = findGoods(b.at("TMERCADORIA").str());
    if (goods == 0) {
      toolkit::MSGBOX1("Mercadoria inexistente ! ! !");
      continue;
    }
    if (!d.checks || d.checks(b, w().num("QTDE"))) return goods;
  }
}

// Why the line, read again under its lock, may no longer take the form: another station booked
// or settled it (or changed those fields otherwise) since the form opened; empty when it may.
std::string_view changedMeanwhile(const Buffers& seen) {
  if (w().logical("BAIXA") != seen.at("BAIXA").logical())
    return w().logical("BAIXA") ? kBookedMeanwhile : kLineChangedMeanwhile;
  if (seen.has("PAGA") && registers::changed(seen.at("PAGA"), w().get("PAGA")))
    return w().view("PAGA") == "S" ? kSettledMeanwhile : kLineChangedMeanwhile;
  return {};
}

}  // namespace

Buffers seenLine(const NoteDescription& d) {
  Buffers seen;
  for (const auto& write : d.lineWrites) seen.define(write.field, w().get(write.field));
  for (const char* watched : {"BAIXA", "PAGA"})
    if (w().fieldPos(watched) > 0) seen.define(watched, w().get(watched));
  return seen;
}

std::string_view writeLineForm(const NoteDescription& d, const Buffers& typed, const Buffers& seen, long goods) {
  w().select(store::kEstoque);
  w().go(goods);
  std::vector<registers::ConfirmedValue> values;
  for (const auto& write : d.lineWrites)
    values.push_back({write.field, seen.at(write.field), write.sourceIsGoods ? w().get(write.source) : typed.at(write.source), {}});
  w().select(d.lineArea);
  const std::string_view why = registers::lockAsShown([&seen] { return changedMeanwhile(seen); });
  if (!why.empty()) return why;
  registers::putChanged(w(), values);
  store::U_LOCK();
  return {};
}

int editLine(NoteSession& s) {
  const NoteDescription& d = *s.description;
  w().select(d.lineArea);
  if (w().eof()) return toolkit::kBrowseContinue;  // no line to edit
  Buffers b;
  for (const registers::FormField& f : d.lineForm) b.define(f.buffer, w().get(f.buffer.substr(1)));
  const Buffers seen = seenLine(d);
  toolkit::EnvRecord win = toolkit::WIN(15, 1, 19, 77);
  toolkit::SETCOLOR(kFormColor);
  toolkit::Form form;
  placeFields(form, d, b);
  const long goods = readConfirmed(form, d, b);
  // The question is asked with no lock held; the booking locks the line again and refuses it
  // when another station changed it meanwhile.
  if (goods != 0) {
    const std::string_view refused = writeLineForm(d, b, seen, goods);
    if (!refused.empty()) {
      registers::refuseChanged(refused);
    } else if (!w().logical("BAIXA") && toolkit::MSGBOX2(d.bookQuestion) == 1) {
      d.book(w(), s, goods);
      w().select(d.lineArea);
      store::U_LOCK();
    }
  }
  toolkit::RSTENV(win);
  return toolkit::kBrowseRefresh;
}

}  // namespace movements
