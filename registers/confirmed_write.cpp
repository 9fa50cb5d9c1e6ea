#include "registers/confirmed_write.h"

#include <vector>

#include "core/cp850.h"
#include "store/engine/workspace.h"
#include "store/locks.h"
#include "toolkit/message_boxes.h"

using namespace core::literals;

namespace registers {

bool lockLiveRecord() {
  engine::Workspace& w = engine::db();
  store::R_LOCK(w);
  if (!w.deleted()) return true;
  store::U_LOCK(w);
  toolkit::MSGBOX1(std::vector<std::string>{std::string("Este registro foi excluído por outra estação."_cp),
                                            "Nada foi gravado."});
  return false;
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
  std::string_view words = label.substr(0, label.find(':'));
  while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.remove_suffix(1);
  return std::string(words);
}

void refuseTooBig(std::string_view words) {
  toolkit::MSGBOX1(std::vector<std::string>{"Valor grande demais para o campo " + std::string(words) + ".",
                                            "Nada foi gravado."});
}

}  // namespace registers
