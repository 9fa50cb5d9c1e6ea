/*
 * Guards the write of a confirmed form against changes made by other stations. The lock is taken
 * first and stays held only if the record may be written; putChanged then stores the operator's
 * changes, and the caller gives the lock back.
 */
#include "registers/confirmed_write.h"

#include <vector>

#include "core/cp850.h"
#include "engine/workspace.h"
#include "store/locks.h"
#include "toolkit/message_boxes.h"

using namespace core::literals;

namespace registers {

std::string_view lockAsShown(const std::function<std::string_view()>& changedMeanwhile) {
  engine::Workspace& w = engine::db();
  store::R_LOCK(w);
  std::string_view why;
  // A deleted record is refused before the caller's own check is asked, and an empty check is
  // skipped because calling it would throw.
  if (w.deleted()) why = kDeletedMeanwhile;
  else if (changedMeanwhile) why = changedMeanwhile();
  if (!why.empty()) store::U_LOCK(w);
  return why;
}

bool lockLiveRecord() {
  const std::string_view why = lockAsShown();
  if (why.empty()) return true;
  refuseChanged(why);
  return false;
}

std::vector<std::string> refusalLines(std::string_view why) { return {std::string(why), "Nada foi gravado."}; }

void refuseChanged(std::string_view why) { toolkit::MSGBOX1(refusalLines(why)); }

void putChanged(engine::Workspace& w, const std::vector<ConfirmedValue>& values) {
  // The comparison is with the value shown, not the record's present one: a quantity shown and
  // left at 10 stays at 5 if sales lowered it meanwhile.
  for (const ConfirmedValue& v : values)
    if (changed(v.shown, v.edited)) w.put(v.field, v.convert ? v.convert(v.edited) : v.edited);
}

bool changed(const core::Value& shown, const core::Value& edited) {
  if (shown.type() != edited.type()) return true;
  switch (shown.type()) {
    case core::Type::Character: return core::trimRight(shown.str()) != core::trimRight(edited.str());
    case core::Type::Numeric: return shown.num() != edited.num();
    case core::Type::Date: return !(shown.date() == edited.date());
    case core::Type::Logical: return shown.logical() != edited.logical();
    case core::Type::Nil: return false;
  }
  return true;
}

std::string fieldWords(std::string_view label) {
  // Without a colon, find returns npos and the whole label is kept.
  std::string_view words = label.substr(0, label.find(':'));
  while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.remove_suffix(1);
  return std::string(words);
}

void refuseTooBig(std::string_view words) {
  toolkit::MSGBOX1(std::vector<std::string>{"Valor grande demais para o campo " + std::string(words) + ".",
                                            "Nada foi gravado."});
}

}  // namespace registers
