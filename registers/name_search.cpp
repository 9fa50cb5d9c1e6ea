#include "registers/name_search.h"

#include "core/cp850.h"
#include "engine/workspace.h"
#include "store/datainit.h"
#include "terminal/keys.h"
#include "toolkit/menus.h"

namespace registers {

bool NameSearch::isSearchKey(int key) {
  // Accented letters come as their code page 850 codes (128..255): "AÇÚCAR" is typed as such.
  const bool accented = key >= 128 && key <= 255 && core::isLetter(static_cast<unsigned char>(key));
  return (key >= 32 && key <= 122) || accented || key == terminal::kBackspace;
}

bool NameSearch::addKey(int key) {
  if (!isSearchKey(key)) return false;
  if (key != terminal::kBackspace) {
    if (find.size() < kMaxFind) find.push_back(static_cast<char>(core::upper(static_cast<unsigned char>(key))));
    return true;
  }
  if (!find.empty()) find.pop_back();
  return true;
}

void NameSearch::applyFilter() const {
  auto& w = engine::db();
  if (find.empty()) {
    store::setRestingFilter(w);
    return;
  }
  // The condition reads `find` at each evaluation, not a copy taken now. Names and text are
  // compared without accents and case: "ACUCAR" finds "AÇÚCAR CRISTAL", "cafe" finds "CAFÉ".
  const engine::FieldRef nome = w.field("NOME");
  w.setFilter([this, &w, nome] { return !w.deleted() && core::containsFolded(find, nome.stored()); },
              "find $ nome .and. !deleted()");
}

void NameSearch::show() const { toolkit::DWNMSG(find); }

}  // namespace registers
