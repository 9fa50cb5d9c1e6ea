// F5 of the note screen: the note's totals.
#include "core/value.h"
#include "movements/note_actions.h"
#include "toolkit/events.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace movements {

// Runs over the selected area from its top, under whatever filter is set there, so the caller
// selects the area first. The cursor is left at end of file.
NoteTotals noteTotals(engine::Workspace& w, const std::string& priceField) {
  NoteTotals t;
  for (w.goTop(); !w.eof(); w.skip()) {
    const double amount = w.num("QTDE") * w.num(priceField);
    t.total += amount;
    // The total stays gross: 2 at 10.00 with DESCONTO 5 adds 20.00 to the total and 1.00 to the
    // discounts, leaving 19.00 to pay.
    if (w.num("DESCONTO") > 0) t.discounts += amount * w.num("DESCONTO") / 100;
  }
  return t;
}

int showTotals(NoteSession& s) {
  auto& w = engine::db();
  w.select(s.description->lineArea);
  const long highlighted = w.recno();
  const NoteTotals t = noteTotals(w, s.description->priceField);
  // Summing moved the cursor off the highlighted line, so it goes back before the grid continues.
  w.go(highlighted);
  toolkit::EnvRecord win = toolkit::WIN(15, 1, 19, 77);
  const std::pair<const char*, double> lines[] = {
      {"Valor total da nota........: R$", t.total},
      {"Valor total dos descontos..: R$", t.discounts},
      {"Valor total a pagar........: R$", t.total - t.discounts},
  };
  int row = 16;
  for (const auto& [label, amount] : lines) {
    toolkit::SETPOS(row++, 2);
    toolkit::KTDEVOUT(core::Value(label));
    toolkit::KTDEVOUTPI(core::Value::number(amount, 10, 2), "99,999.99");
  }
  toolkit::WAITSTATE();
  toolkit::RSTENV(win);
  return toolkit::kBrowseContinue;
}

}  // namespace movements
