#include "registers/name_search.h"

#include "core/cp850.h"
#include "store/datainit.h"
#include "store/engine/workspace.h"
#include "toolkit/menus.h"
#include "toolkit/terminal/keys.h"

namespace registers {

bool NameSearch::addKey(int key) {
  if (key >= 32 && key <= 122) {
    if (find.size() < kMaxFind) find.push_back(static_cast<char>(core::upper(static_cast<unsigned char>(key))));
    return true;
  }
  if (key == terminal::kBackspace) {
    if (!find.empty()) find.pop_back();
    return true;
  }
  return false;
}

void NameSearch::applyFilter() const {
  auto& w = engine::db();
  if (find.empty()) {
    store::setRestingFilter(w);
    return;
  }
  // The condition reads `find` at each evaluation, not a copy taken now.
  w.setFilter([this, &w] { return !w.deleted() && engine::contains(find, w.str("NOME")); },
              "find $ nome .and. !deleted()");
}

void NameSearch::show() const { toolkit::DWNMSG(find); }

}  // namespace registers
