#include "movements/booking.h"

#include <functional>

#include "store/catalogue.h"
#include "store/locks.h"

namespace movements {

namespace {

// Sets BAIXA and writes the line out before any other record changes.
void markBooked(engine::Workspace& w) {
  w.put("BAIXA", true);
  w.skip(0);
}

// Changes one record of another area under its lock, then comes back to the line's area.
void underLock(engine::Workspace& w, int area, long recno, const std::function<void()>& change) {
  const int lineArea = w.currentArea();
  w.select(area);
  w.go(recno);
  store::R_LOCK(w);
  change();
  store::U_LOCK(w);
  w.select(lineArea);
}

}  // namespace

void bookSale(engine::Workspace& w, long clientRecno, long goodsRecno) {
  markBooked(w);
  const double qtde = w.num("QTDE");
  if (w.view("PAGA") == "N") underLock(w, store::kCliente, clientRecno, [&w] { w.put("DEVE", "S"); });
  underLock(w, store::kEstoque, goodsRecno,
            [&w, qtde] { w.put("QTDE", core::Value::number(w.num("QTDE") - qtde)); });
}

void bookInflow(engine::Workspace& w, long goodsRecno) {
  markBooked(w);
  const double qtde = w.num("QTDE");
  const core::Value cost = w.get("PRECOCUST");
  underLock(w, store::kEstoque, goodsRecno, [&w, qtde, cost] {
    w.put("PRECOCUSTO", cost);
    w.put("QTDE", core::Value::number(w.num("QTDE") + qtde));
  });
}

}  // namespace movements
