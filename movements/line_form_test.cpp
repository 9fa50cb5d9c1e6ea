// The line forms of the sales and inflow screens, and the booking they lead to, against another
// station (a child process on the same shop) that edits, settles, books or deletes the line while
// the form is open or while the booking question waits. The form writes at its confirmation only
// what its operator changed, on the line as read again under its lock, and refuses a line
// deleted, settled or booked meanwhile; the booking reads its line again under the lock and
// refuses one deleted, booked or paid meanwhile. Nothing another station confirmed is undone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/host_path.h"
#include "movements/booking.h"
#include "movements/inflows.h"
#include "movements/note_test_fixture.h"
#include "movements/sales.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using namespace terminal;
using testing::num;
using testing::ymd;

using Change = std::function<void(engine::Workspace&)>;

// Another station opens the shop, stands on the record, makes its change and ends; this station
// waits for it.
void atOtherStation(int area, long recno, const Change& change) {
  testkit::Station other([&] {
    engine::Workspace station;
    for (int a : {store::kEstoque, store::kCliente, store::kEntradas, store::kSaida}) {
      station.select(a);
      station.use(engine::hostPath(store::tableDef(a).path), engine::OpenMode::Shared);
    }
    station.select(area);
    station.go(recno);
    change(station);
    station.closeAll();
    return 0;
  });
  EXPECT_EQ(other.exitCode(), 0) << "the other station failed";
}

const core::Date kSettledOn = ymd(2026, 12, 20);

void settle(engine::Workspace& s) {
  store::R_LOCK(s);
  s.put("PAGA", "S");
  s.put("DATAMOV", kSettledOn);
  store::U_LOCK(s);
}
void erase(engine::Workspace& s) { store::NET_DEL(s); }
void setDiscount(engine::Workspace& s) {
  store::R_LOCK(s);
  s.put("DESCONTO", num(9));
  store::U_LOCK(s);
}

class LineFormTest : public testing::ShopTest {
 protected:
  // An unpaid, unbooked line of 2 CAFE TORRADO in MARIA's note NF 123 due 10/01/2027.
  long saleLine() {
    return add(store::kSaida, {{"TIPO", "NF"}, {"NUMERO", "00000123"}, {"VENCIMENTO", ymd(2027, 1, 10)},
                               {"CLIENTE", "MARIA SILVA"}, {"CODIGO", num(1)}, {"PAGA", "N"},
                               {"DATAMOV", ymd(2026, 12, 1)}, {"MERCADORIA", "CAFE TORRADO"}, {"MERCACOD", num(1)},
                               {"XPRECO", num(12.5)}, {"QTDE", num(2)}});
  }
  // Up to the lines grid of that note. The sale lines stand at their end, so that the screen
  // holds no line's lock for its header defaults (another station would wait for it).
  void openSales() {
    atEnd(store::kSaida);
    seller();
    choose("MARIA");
    header("nf", "123", "10012027");
    term.keys("n");
  }
  // F1 on the highlighted line: the name kept, the quantity typed (none: kept), the discount
  // and the paid flag kept; the form then waits for Enter on its last field.
  void saleForm(const char* qtde) {
    term.key(kF1).key(kEnter);
    if (*qtde) term.keys(qtde);
    term.key(kEnter).key(kEnter);
  }
  // Another station books the sale line: MARIA owes, the goods lose its quantity.
  Change bookAtOther() {
    return [this](engine::Workspace& s) {
      store::R_LOCK(s);
      bookSale(s, maria, cafe);
      store::U_LOCK(s);
    };
  }
  // Answers the box that says why, once it shows.
  void refusedWith(const char* why) {
    term.checkpoint([this, why] {
      EXPECT_TRUE(onScreen(why)) << "expected: " << why;
      EXPECT_TRUE(onScreen("Nada foi gravado."));
    });
    term.key(kEnter);
  }
  // The line is not left locked; the next case starts without it, from a stock of 10.
  void expectReleasedAndClear(long line) {
    auto& w = engine::db();
    w.select(store::kSaida);
    w.go(line);
    EXPECT_FALSE(w.isLocked());
    store::NET_DEL();
    w.select(store::kEstoque);
    w.go(cafe);
    store::R_LOCK();
    w.put("QTDE", num(10));
    store::U_LOCK();
  }
  static void atEnd(int area) {
    engine::db().select(area);
    engine::db().go(engine::db().reccount() + 1);
  }
  bool deleted(long recno) {
    engine::db().select(store::kSaida);
    engine::db().go(recno);
    return engine::db().deleted();
  }
};

TEST_F(LineFormTest, TheSaleLineFormWritesOnlyWhatItsOperatorChanged) {
  const long line = saleLine();
  openSales();
  saleForm("3");
  term.checkpoint([&] { atOtherStation(store::kSaida, line, setDiscount); });
  term.key(kEnter).keys("s");
  term.checkpoint([this] { EXPECT_TRUE(onScreen("Dar baixa no estoque agora ?")); });
  term.keys("n").key(kEsc);
  SAIDAS();
  EXPECT_DOUBLE_EQ(number(store::kSaida, line, "QTDE"), 3) << "the operator's change";
  EXPECT_DOUBLE_EQ(number(store::kSaida, line, "DESCONTO"), 9) << "the other station's change stays";
  EXPECT_FALSE(field(store::kSaida, line, "BAIXA").logical());
}

// Settled, deleted (a cancellation) or booked by another station while the form was open: the
// confirmation writes nothing, whether the operator changed something or not, and says why.
TEST_F(LineFormTest, ALineChangedByAnotherStationWhileTheFormIsOpenIsRefused) {
  struct Case {
    const char* what;
    Change change;
    const char* why;
  };
  const Case cases[] = {
      {"settled", settle, "Esta conta foi abatida por outra estação."},
      {"deleted", erase, "Este registro foi excluído por outra estação."},
      {"booked", bookAtOther(), "Esta linha já foi lançada no estoque por outra estação."},
  };
  for (const Case& c : cases) {
    for (const char* typed : {"", "3"}) {
      SCOPED_TRACE(std::string(c.what) + (*typed ? ", quantity changed" : ", nothing changed"));
      const long line = saleLine();
      openSales();
      saleForm(typed);
      term.checkpoint([&] { atOtherStation(store::kSaida, line, c.change); });
      term.key(kEnter).keys("s");
      refusedWith(c.why);
      term.checkpoint([this] { EXPECT_FALSE(onScreen("Dar baixa no estoque agora ?")); });
      term.key(kEsc);
      SAIDAS();
      EXPECT_DOUBLE_EQ(number(store::kSaida, line, "QTDE"), 2) << "nothing written";
      const bool settled = std::string(c.what) == "settled", booked = std::string(c.what) == "booked";
      EXPECT_EQ(text(store::kSaida, line, "PAGA"), settled ? "S" : "N");
      if (settled) {
        EXPECT_EQ(field(store::kSaida, line, "DATAMOV").date(), kSettledOn);
      }
      EXPECT_EQ(deleted(line), std::string(c.what) == "deleted");
      EXPECT_EQ(field(store::kSaida, line, "BAIXA").logical(), booked);
      EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), booked ? 8 : 10) << "only the other station's booking";
      expectReleasedAndClear(line);
    }
  }
}

// The form was written; while "Dar baixa no estoque agora ?" waited, another station deleted,
// booked or settled the line. "Sim" then reads the line again under its lock and refuses it.
TEST_F(LineFormTest, ABookingRefusesALineChangedWhileItsQuestionWaited) {
  struct Case {
    const char* what;
    Change change;
    const char* why;
    double stock;  // after: only what the other station did
  };
  const Case cases[] = {
      {"deleted", erase, "Este registro foi excluído por outra estação.", 10},
      {"booked", bookAtOther(), "Esta linha já foi lançada no estoque por outra estação.", 8},
      {"settled", settle, "Esta conta foi abatida por outra estação.", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::db().select(store::kCliente);
    engine::db().go(maria);
    store::R_LOCK();
    engine::db().put("DEVE", "N");
    store::U_LOCK();
    const long line = saleLine();
    openSales();
    saleForm("");
    term.key(kEnter).keys("s");
    term.checkpoint([&] {
      EXPECT_TRUE(onScreen("Dar baixa no estoque agora ?"));
      atOtherStation(store::kSaida, line, c.change);
    });
    term.keys("s");
    refusedWith(c.why);
    term.key(kEsc);
    SAIDAS();
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), c.stock);
    EXPECT_EQ(field(store::kSaida, line, "BAIXA").logical(), std::string(c.what) == "booked");
    EXPECT_EQ(text(store::kCliente, maria, "DEVE"), std::string(c.what) == "booked" ? "S" : "N")
        << "a refused booking makes nobody owe";
    expectReleasedAndClear(line);
  }
}

// The inflow line form: the operator's quantity and the other station's fiscal entry both stay;
// a line deleted meanwhile is refused and nothing is written.
TEST_F(LineFormTest, TheInflowLineFormWritesOnlyWhatItsOperatorChangedAndRefusesALineDeletedMeanwhile) {
  auto inflowLine = [this] {
    return add(store::kEntradas, {{"TIPO", "NF"}, {"NUMERO", "00000077"}, {"DATA", ymd(2026, 12, 10)},
                                  {"EMPRESACOD", num(1)}, {"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(4)},
                                  {"PRECOCUST", num(2.5)}});
  };
  auto openInflows = [this] {
    atEnd(store::kEntradas);
    choose("SUL");
    header("nf", "77", "10122026");
  };
  // F1: name kept, quantity 6, the rest kept; confirmed.
  auto form = [this] {
    term.key(kF1).key(kEnter).keys("6");
    for (int i = 0; i < 5; ++i) term.key(kEnter);
  };
  const Change fiscal = [](engine::Workspace& s) {
    store::R_LOCK(s);
    s.put("FISCAL", "123");
    store::U_LOCK(s);
  };
  {
    const long line = inflowLine();
    openInflows();
    form();
    term.checkpoint([&] { atOtherStation(store::kEntradas, line, fiscal); });
    term.keys("s");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Incluir no estoque agora ?")); });
    term.keys("n").key(kEsc);
    ENTRADA();
    EXPECT_DOUBLE_EQ(number(store::kEntradas, line, "QTDE"), 6);
    EXPECT_EQ(text(store::kEntradas, line, "FISCAL"), "123");
    store::NET_DEL();  // the next case's note holds its own line only
  }
  {
    const long line = inflowLine();
    openInflows();
    form();
    term.checkpoint([&] { atOtherStation(store::kEntradas, line, erase); });
    term.keys("s");
    refusedWith("Este registro foi excluído por outra estação.");
    term.key(kEsc);
    ENTRADA();
    engine::db().select(store::kEntradas);
    engine::db().go(line);
    EXPECT_TRUE(engine::db().deleted());
    EXPECT_DOUBLE_EQ(engine::db().num("QTDE"), 4);
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
  }
}

}  // namespace
}  // namespace movements
