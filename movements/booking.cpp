#include "movements/booking.h"

#include <vector>

#include "core/cp850.h"
#include "movements/line_refusals.h"
#include "registers/confirmed_write.h"
#include "store/catalogue.h"
#include "store/journal.h"
#include "store/locks.h"

namespace movements {

using namespace core::literals;

namespace {

struct Other {
  int area;
  long recno;
};

// The records a booking changes besides its line, locked in order and read again.
void lockOthers(engine::Workspace& w, const std::vector<Other>& others) {
  for (const Other& o : others) {
    w.select(o.area);
    w.go(o.recno);
    store::R_LOCK(w);
  }
}

void unlockOthers(engine::Workspace& w, const std::vector<Other>& others) {
  for (const Other& o : others) {
    w.select(o.area);
    store::U_LOCK(w);
  }
}

// What another station changed in a line meanwhile that stops its booking.
// Settled: PAGA became "S"; Repaid: PAGA changed otherwise.
enum class LineChange { None, Deleted, Booked, Settled, Repaid };

// The line as this station last read it: its BAIXA and (a sale) its PAGA; an empty `paga` is
// not compared.
struct LineAsRead {
  bool booked = false;
  std::string paga;
};

// The locks of a booking: the line's (taken again, so the line is read afresh), then the others'
// in order. Once all are held, what another station changed in the line since this station read
// it: deleted, BAIXA no longer as read, or (a sale) PAGA no longer as read; the others' locks are
// given back then.
LineChange lockForBooking(engine::Workspace& w, const std::vector<Other>& others, const LineAsRead& read) {
  const int lineArea = w.currentArea();
  store::R_LOCK(w);
  lockOthers(w, others);
  w.select(lineArea);
  LineChange change = LineChange::None;
  if (w.deleted()) change = LineChange::Deleted;
  else if (w.logical("BAIXA") != read.booked) change = LineChange::Booked;
  else if (!read.paga.empty() && w.view("PAGA") != read.paga)
    change = w.view("PAGA") == "S" ? LineChange::Settled : LineChange::Repaid;
  if (change == LineChange::None) return change;
  unlockOthers(w, others);
  w.select(lineArea);
  return change;
}

// What another station did to the line, for the operator; nothing was written.
Booking refuseChanged(LineChange change) {
  std::string_view why = change == LineChange::Deleted   ? registers::kDeletedMeanwhile
                         : change == LineChange::Booked  ? kBookedMeanwhile
                         : change == LineChange::Settled ? kSettledMeanwhile
                                                         : kLineChangedMeanwhile;
  return {false, {toolkit::MessageText(registers::refusalLines(why))}};
}

// A refusal with the boxes that say why, the others' locks given back; nothing was changed.
Booking refuse(engine::Workspace& w, const std::vector<Other>& others, int lineArea,
               const std::vector<std::string_view>& why) {
  unlockOthers(w, others);
  w.select(lineArea);
  Booking refused;
  for (std::string_view text : why) refused.why.emplace_back(text);
  return refused;
}

// Whether the goods' field takes the value; asked before anything changes.
bool goodsTake(engine::Workspace& w, std::string_view field, const core::Value& value, int lineArea) {
  w.select(store::kEstoque);
  const bool fits = w.fits(field, value);
  w.select(lineArea);
  return fits;
}

constexpr std::string_view kStockTooLarge = "Estoque resultante grande demais para o cadastro"_cp;
constexpr std::string_view kNotBooked = "Lançamento não efetuado"_cp;

// Not made when the booking could not be journaled: the error handler has said why, nothing changed.
Booking commit(engine::Workspace& w, store::Journal& journal, const std::vector<Other>& others, int lineArea) {
  const bool committed = journal.commit();
  unlockOthers(w, others);
  w.select(lineArea);
  return {committed, {}};
}

// The goods still named and coded as the line names them.
bool namesGoodsOf(engine::Workspace& w, const std::string& name, double code) {
  return engine::equalsNonExact(w.view("NOME"), name) && w.num("CODIGO") == code;
}

}  // namespace

Booking bookSale(engine::Workspace& w, long clientRecno, long goodsRecno) {
  const int lineArea = w.currentArea();
  const std::string paga(w.view("PAGA"));  // as this station last read it
  const bool unpaid = paga == "N";
  std::vector<Other> others;
  if (unpaid) others.push_back({store::kCliente, clientRecno});
  others.push_back({store::kEstoque, goodsRecno});
  if (LineChange change = lockForBooking(w, others, {.booked = false, .paga = paga}); change != LineChange::None)
    return refuseChanged(change);
  const double qtde = w.num("QTDE");
  w.select(store::kEstoque);
  const double stock = w.num("QTDE");
  w.select(lineArea);
  if (qtde > stock)
    return refuse(w, others, lineArea,
                  {"Quantidade no estoque inferior a quantidade vendida", "Impossível dar baixa na mercadoria"_cp});
  const core::Value newStock = core::Value::number(stock - qtde);
  if (!goodsTake(w, "QTDE", newStock, lineArea)) return refuse(w, others, lineArea, {kStockTooLarge, kNotBooked});
  store::Journal journal(w);
  journal.change(lineArea, "BAIXA", true);
  if (unpaid) journal.change(store::kCliente, "DEVE", "S");
  journal.change(store::kEstoque, "QTDE", newStock);
  return commit(w, journal, others, lineArea);
}

Booking cancelSale(engine::Workspace& w, long goodsRecno) {
  const int lineArea = w.currentArea();
  const std::vector<Other> others{{store::kEstoque, goodsRecno}};
  const std::string paga(w.view("PAGA"));  // as this station last read it
  const LineChange change = goodsRecno == 0 ? LineChange::None : lockForBooking(w, others, {.booked = true, .paga = paga});
  // Deleted or settled by another station meanwhile: left as that station left it.
  if (change == LineChange::Deleted || change == LineChange::Settled || change == LineChange::Repaid) return {};
  if (goodsRecno != 0 && change == LineChange::None) {
    const std::string name = w.str("MERCADORIA");
    const double code = w.num("MERCACOD");
    const double qtde = w.num("QTDE");
    w.select(store::kEstoque);
    const bool sameGoods = namesGoodsOf(w, name, code);
    const core::Value newStock = core::Value::number(w.num("QTDE") + qtde);
    w.select(lineArea);
    if (!sameGoods) {
      unlockOthers(w, others);
      w.select(lineArea);
    } else {
      if (!goodsTake(w, "QTDE", newStock, lineArea))
        return refuse(w, others, lineArea, {kStockTooLarge, "Cancelamento não efetuado"_cp});
      // The stock comes back and the line stops being booked in one step: a station killed
      // before the deletion below leaves a live unbooked line, whose cancellation gives nothing.
      store::Journal journal(w);
      journal.change(lineArea, "BAIXA", false);
      journal.change(store::kEstoque, "QTDE", newStock);
      if (!commit(w, journal, others, lineArea)) return {};  // the line stays, stock not given back
    }
  }
  store::NET_DEL(w);
  return {true, {}};
}

Booking bookInflow(engine::Workspace& w, long goodsRecno) {
  const int lineArea = w.currentArea();
  const std::vector<Other> others{{store::kEstoque, goodsRecno}};
  if (LineChange change = lockForBooking(w, others, {.booked = false}); change != LineChange::None)
    return refuseChanged(change);
  const double qtde = w.num("QTDE");
  const core::Value cost = w.get("PRECOCUST");
  w.select(store::kEstoque);
  const double stock = w.num("QTDE");
  w.select(lineArea);
  const core::Value newStock = core::Value::number(stock + qtde);
  if (!goodsTake(w, "QTDE", newStock, lineArea)) return refuse(w, others, lineArea, {kStockTooLarge, kNotBooked});
  if (!goodsTake(w, "PRECOCUSTO", cost, lineArea))
    return refuse(w, others, lineArea, {"Preço de custo grande demais para o cadastro"_cp, kNotBooked});
  store::Journal journal(w);
  journal.change(lineArea, "BAIXA", true);
  journal.change(store::kEstoque, "QTDE", newStock);
  journal.change(store::kEstoque, "PRECOCUSTO", cost);
  return commit(w, journal, others, lineArea);
}

}  // namespace movements
