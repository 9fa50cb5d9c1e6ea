#include "movements/invoice_number.h"

#include "core/call_trace.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "store/catalogue.h"
#include "store/locks.h"

namespace movements {

std::optional<std::string> NEWNOT() {
  ROUTINE("NEWNOT");
  auto& w = engine::db();
  const int previous = w.currentArea();
  w.select(store::kConfig);
  w.goTop();
  store::R_LOCK();  // re-reads the record: the count another station left is the one added to
  const core::Number notas = w.get("NOTAS").number();
  const core::Value next = core::Value::number(notas.value + 1, notas.width, notas.decimals);
  std::optional<std::string> number;
  if (w.fits("NOTAS", next)) {
    w.put("NOTAS", next);
    number = print::zeroFilled(w.get("NOTAS"));
  }
  store::U_LOCK();
  w.select(previous);
  return number;
}

}  // namespace movements
