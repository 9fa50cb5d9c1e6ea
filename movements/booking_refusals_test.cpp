// Every refusal of a booking: the boxes its screen shows, and nothing written to the line, the
// client or the goods.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/host_path.h"
#include "movements/booking.h"
#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/locks.h"

namespace movements {
namespace {

using testing::Fields;
using testing::num;

// Picks both the call made by book() and, through areaOf(), the table that holds the line.
enum class Kind { Sale, Inflow, Cancellation };
using Boxes = std::vector<std::vector<std::string>>;  // the lines of each box, UTF-8, in order

// What another station does to the line after this station read it.
using Meanwhile = void (*)(engine::Workspace&);
void deleteLine(engine::Workspace& s) { store::NET_DEL(s); }
// The lock is released before returning, so this other station holds nothing on the line when the
// booking under test starts.
void put(engine::Workspace& s, const char* field, const core::Value& value) {
  store::R_LOCK(s);
  s.put(field, value);
  store::U_LOCK(s);
}
// Sets the flag alone and moves no stock, so the goods must still hold the case's own stock at the
// end.
void bookLine(engine::Workspace& s) { put(s, "BAIXA", core::Value(true)); }
void payLine(engine::Workspace& s) { put(s, "PAGA", core::Value("S")); }
void unpayLine(engine::Workspace& s) { put(s, "PAGA", core::Value("N")); }

// One row of kRefusals. With `meanwhile` left null the line stays as it was read, and the refusal
// comes from the quantities or the cost alone.
struct Refusal {
  const char* what;
  Kind kind;
  Fields line;  // besides the goods' name and code
  double stock;
  // Empty when the refusal is silent, as for a cancellation whose line has changed.
  Boxes boxes;
  Meanwhile meanwhile = nullptr;
  int costWidth = 0;  // the goods' PRECOCUSTO made this wide (2 decimals); 0: as catalogued
};

// googletest finds this by argument-dependent lookup and prints the case's words instead of a dump
// of the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

// The nesting is part of what is checked: here two boxes of one line each, while kDeleted and
// kBooked are one box of two lines.
const Boxes kNotBookedStock{{"Estoque resultante grande demais para o cadastro"}, {"Lançamento não efetuado"}};
const Boxes kDeleted{{"Este registro foi excluído por outra estação.", "Nada foi gravado."}};
const Boxes kBooked{{"Esta linha já foi lançada no estoque por outra estação.", "Nada foi gravado."}};

// Stays below the box constants, which its rows copy: a file's globals are initialized in order of
// definition. The stocks too large are 9999990 + 20 = 10000010, 25 + 9999999 = 10000024 and
// 9999998 + 3 = 10000001, all of eight digits. A cost 6 wide with 2 decimals holds at most 999.99,
// so 12345.67 does not fit.
const Refusal kRefusals[] = {
    {"sale of more than the stock", Kind::Sale, {{"QTDE", num(5)}, {"PAGA", core::Value("N")}}, 3,
     {{"Quantidade no estoque inferior a quantidade vendida"}, {"Impossível dar baixa na mercadoria"}}},
    {"sale leaving a stock too large for QTDE", Kind::Sale, {{"QTDE", num(-20)}, {"PAGA", core::Value("N")}}, 9999990,
     kNotBookedStock},
    {"sale line deleted meanwhile", Kind::Sale, {{"QTDE", num(2)}, {"PAGA", core::Value("N")}}, 10, kDeleted, deleteLine},
    {"sale line booked meanwhile", Kind::Sale, {{"QTDE", num(2)}, {"PAGA", core::Value("N")}}, 10, kBooked, bookLine},
    {"sale line paid meanwhile", Kind::Sale, {{"QTDE", num(2)}, {"PAGA", core::Value("N")}}, 10,
     {{"Esta conta foi abatida por outra estação.", "Nada foi gravado."}}, payLine},
    {"sale line made unpaid meanwhile", Kind::Sale, {{"QTDE", num(2)}, {"PAGA", core::Value("S")}}, 10,
     {{"Esta linha foi alterada por outra estação.", "Nada foi gravado."}}, unpayLine},
    {"inflow making a stock too large for QTDE", Kind::Inflow, {{"QTDE", num(9999999)}, {"PRECOCUST", num(3)}}, 25,
     kNotBookedStock},
    {"inflow whose cost the goods' PRECOCUSTO cannot hold", Kind::Inflow,
     {{"QTDE", num(1)}, {"PRECOCUST", num(12345.67)}}, 10,
     {{"Preço de custo grande demais para o cadastro"}, {"Lançamento não efetuado"}}, nullptr, 6},
    {"inflow line deleted meanwhile", Kind::Inflow, {{"QTDE", num(1)}, {"PRECOCUST", num(3)}}, 10, kDeleted,
     deleteLine},
    {"inflow line booked meanwhile", Kind::Inflow, {{"QTDE", num(1)}, {"PRECOCUST", num(3)}}, 10, kBooked, bookLine},
    {"cancellation giving back a stock too large for QTDE", Kind::Cancellation,
     {{"QTDE", num(3)}, {"PAGA", core::Value("N")}, {"BAIXA", core::Value(true)}}, 9999998,
     {{"Estoque resultante grande demais para o cadastro"}, {"Cancelamento não efetuado"}}},
    // Left as the other station left it, saying nothing.
    {"cancellation of a line deleted meanwhile", Kind::Cancellation,
     {{"QTDE", num(3)}, {"PAGA", core::Value("N")}, {"BAIXA", core::Value(true)}}, 10, {}, deleteLine},
    {"cancellation of a line paid meanwhile", Kind::Cancellation, {{"QTDE", num(3)}, {"PAGA", core::Value("N")}, {"BAIXA", core::Value(true)}},
     10, {}, payLine},
};

class BookingRefusalTest : public testing::ShopTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  static int areaOf(Kind kind) { return kind == Kind::Inflow ? store::kEntradas : store::kSaida; }

  // The goods table made again with a PRECOCUSTO of `width`, holding the coffee alone.
  void goodsWithCostOf(int width) {
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.close();
    // A copy, so that widening the field leaves the catalogue's own definition as it was for the
    // other cases.
    std::vector<engine::FieldSpec> fields = store::tableDef(store::kEstoque).fields;
    for (engine::FieldSpec& f : fields)
      if (f.name == "PRECOCUSTO") f.width = width;
    const std::string path = engine::hostPath(store::tableDef(store::kEstoque).path);
    std::filesystem::remove(path);
    ASSERT_TRUE(engine::createTable(path, fields));
    w.use(path, engine::OpenMode::Shared);
    // The new table numbers its records afresh, so `cafe` is set again for setStock, the booking
    // and the checks. The cost of 8 fits the narrowed field.
    cafe = add(store::kEstoque, {{"CODIGO", num(1)}, {"NOME", core::Value("CAFE TORRADO")}, {"PRECOCUSTO", num(8)}});
  }

  // Another station: its own open of the tables, standing on the record.
  static void atOtherStation(int area, long recno, Meanwhile change) {
    // A separate workspace has its own current record, so the change does not move or refresh the
    // record the tested station has already read.
    engine::Workspace station;
    testing::openStation(station);
    station.select(area);
    station.go(recno);
    change(station);
  }

  // The stored bytes of the line, the client and the goods, as another station reads them.
  std::string stored(int lineArea, long line) const {
    // Opens the tables anew instead of asking engine::db(), whose current area and record must
    // stay on the line for the booking and the checks after it.
    engine::Workspace reader;
    std::string out;
    const std::pair<int, long> records[] = {{lineArea, line}, {store::kCliente, maria}, {store::kEstoque, cafe}};
    for (const auto& [area, recno] : records) {
      reader.select(area);
      reader.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
      reader.go(recno);
      // The deletion mark counts too: a refused cancellation that still deleted its line would
      // differ here though its fields were the same.
      out += reader.deleted() ? "*" : " ";
      for (int i = 1; i <= reader.fieldCount(); ++i) out += std::string(reader.view(reader.fieldName(i))) + "|";
      out += "\n";
    }
    return out;
  }

  // The client is maria, whose record stored() also watches. Handing `cafe` to cancelSale asks for
  // the stock to be given back, which is what lets a cancellation fail on a stock too large.
  Booking book(Kind kind, engine::Workspace& w) {
    switch (kind) {
      case Kind::Sale: return bookSale(w, maria, cafe);
      case Kind::Inflow: return bookInflow(w, cafe);
      case Kind::Cancellation: return cancelSale(w, cafe);
    }
    return {};
  }
};

// The boxes hold code page 850 text, so each line is converted to compare with the UTF-8 literals
// of the cases.
Boxes shown(const Booking& b) {
  Boxes out;
  for (const toolkit::MessageText& box : b.why) {
    out.emplace_back();
    for (const std::string& line : box.lines) out.back().push_back(core::cp850ToUtf8(line));
  }
  return out;
}

TEST_P(BookingRefusalTest, SaysWhyAndWritesNothing) {
  const Refusal& c = GetParam();
  // Comes before setStock, because remaking the table drops the old goods record and its QTDE.
  if (c.costWidth) goodsWithCostOf(c.costWidth);
  setStock(c.stock);
  Fields line = c.line;
  line["MERCADORIA"] = core::Value("CAFE TORRADO");
  if (c.kind != Kind::Inflow) line["MERCACOD"] = num(1);
  const int area = areaOf(c.kind);
  const long recno = add(area, line);
  auto& w = engine::db();
  w.select(area);
  w.go(recno);  // as this station read it
  if (c.meanwhile) atOtherStation(area, recno, c.meanwhile);
  // Taken after the other station's change, so that change belongs to the expected state and only
  // a write by the refused booking can make a difference.
  const std::string before = stored(area, recno);

  const Booking refused = book(c.kind, w);

  EXPECT_FALSE(refused.made);
  EXPECT_EQ(shown(refused), c.boxes);
  EXPECT_EQ(w.currentArea(), area) << "the line's area is selected again";
  // Lets go of any lock the booking left on the line before the records are read again.
  store::U_LOCK(w);
  EXPECT_EQ(stored(area, recno), before) << "nothing written";
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), c.stock);
}

// Each row runs as a test of its own with a fresh fixture, so a new refusal needs only a new row.
// The tests are numbered by position, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(EveryRefusal, BookingRefusalTest, ::testing::ValuesIn(kRefusals));

}  // namespace
}  // namespace movements
