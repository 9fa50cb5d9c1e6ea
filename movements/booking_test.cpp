#include "movements/booking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "engine/host_path.h"
#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/journal.h"
#include "store/locks.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using testkit::Signal;
using testkit::Station;
using testing::num;
using testing::openStation;

class BookingTest : public testing::ShopTest {
 protected:
  long saleLine(double qtde, const char* paga) {
    return add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(qtde)}, {"PAGA", paga}});
  }
};

// Runs the booking path as a station would: the line locked, booked, released.
void bookRounds(long line, long client, long goods, int rounds) {
  engine::Workspace station;
  openStation(station);
  for (int i = 0; i < rounds; ++i) {
    station.select(store::kSaida);
    station.go(line);
    store::R_LOCK(station);
    station.put("BAIXA", false);  // the same line booked again and again
    bookSale(station, client, goods);
    store::U_LOCK(station);
  }
}

TEST_F(BookingTest, TwoStationsBookingTheSameGoodsLoseNoDecrement) {
  constexpr int kRounds = 300;
  setStock(10000);
  const long lines[] = {saleLine(2, "N"), saleLine(3, "S")};
  std::vector<Station> stations;
  for (long line : lines) {
    stations.emplace_back([&, line] {
      bookRounds(line, maria, cafe, kRounds);
      return 0;
    });
  }
  for (Station& station : stations) EXPECT_EQ(station.exitCode(), 0);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10000 - kRounds * (2 + 3));
  EXPECT_EQ(text(store::kCliente, maria, "DEVE"), "S");
  for (long line : lines) EXPECT_TRUE(field(store::kSaida, line, "BAIXA").logical());
}

TEST_F(BookingTest, BookingWaitsForAStationEditingTheGoods) {
  const long line = saleLine(4, "N");
  Signal ready;
  Station other([&] {
    engine::Workspace station;
    openStation(station);
    station.select(store::kEstoque);
    station.go(cafe);
    store::R_LOCK(station);
    station.put("QTDE", num(50));
    ready.post();
    usleep(300 * 1000);  // long enough for a booking that does not wait to get ahead
    store::U_LOCK(station);
    return 0;
  });
  ready.wait();
  auto& w = engine::db();
  w.select(store::kSaida);
  w.go(line);
  store::R_LOCK();
  bookSale(w, maria, cafe);
  store::U_LOCK();
  EXPECT_EQ(other.exitCode(), 0);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 46) << "the other station's value, less the sale";
}

TEST_F(BookingTest, AnInflowAddsItsQuantityAndCost) {
  const long line = add(store::kEntradas, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(10)}, {"PRECOCUST", num(2.5)}});
  auto& w = engine::db();
  w.select(store::kEntradas);
  w.go(line);
  store::R_LOCK();
  bookInflow(w, cafe);
  EXPECT_EQ(w.currentArea(), store::kEntradas) << "the line's area is selected again";
  EXPECT_TRUE(w.isLocked()) << "the line stays locked";
  store::U_LOCK();
  EXPECT_TRUE(field(store::kEntradas, line, "BAIXA").logical());
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 20);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "PRECOCUSTO"), 2.5);
}

// Books the line as the sales screen does: the line locked, booked, released.
Booking bookLine(engine::Workspace& w, int area, long line, const std::function<Booking()>& book) {
  w.select(area);
  w.go(line);
  store::R_LOCK(w);
  Booking booked = book();
  store::U_LOCK(w);
  return booked;
}

// The lines of each box a refused booking gives the screen to show, in order.
std::vector<std::vector<std::string>> boxes(const Booking& b) {
  std::vector<std::vector<std::string>> out;
  for (const toolkit::MessageText& box : b.why) out.push_back(box.lines);
  return out;
}
using Boxes = std::vector<std::vector<std::string>>;

// Two stations each sell 20 of a stock of 35, both past the check of their line form: the
// second booking finds 15 under the goods' lock, says so and leaves its line unbooked.
TEST_F(BookingTest, TheStockIsCheckedAgainUnderTheGoodsLock) {
  setStock(35);
  const long first = saleLine(20, "N"), second = saleLine(20, "N");
  {
    engine::Workspace other;
    openStation(other);
    EXPECT_TRUE(bookLine(other, store::kSaida, first, [&] { return bookSale(other, maria, cafe); }));
  }
  auto& w = engine::db();
  const Booking refused = bookLine(w, store::kSaida, second, [&] { return bookSale(w, maria, cafe); });
  EXPECT_FALSE(refused);
  EXPECT_EQ(boxes(refused), (Boxes{{"Quantidade no estoque inferior a quantidade vendida"},
                                   {core::utf8ToCp850("Impossível dar baixa na mercadoria")}}));
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 15);
  EXPECT_FALSE(field(store::kSaida, second, "BAIXA").logical());
}

// A station killed at any step of a booking: the next station to book (or start) finishes it,
// so the line, the client and the goods always agree. Killed before its journal was on disk,
// nothing of the booking was written.
TEST_F(BookingTest, ABookingKilledAtAnyStepIsFinishedByTheNextStation) {
  struct Case {
    const char* step;
    bool booked;
  };
  const Case cases[] = {{"start", false}, {"journal", true}, {"record 1", true}, {"record 2", true}, {"record 3", true}};
  double stock = 100;
  setStock(stock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const long line = saleLine(4, "N");
    Station killed([&] {
      engine::Workspace station;
      openStation(station);
      store::setCommitStepHook([&](const std::string& step) {
        if (step == c.step) _exit(0);
      });
      bookLine(station, store::kSaida, line, [&] { return bookSale(station, jose, cafe); });
      return 1;  // never reached: the hook ends the station first
    });
    ASSERT_EQ(killed.exitCode(), 0);
    EXPECT_EQ(store::unfinishedJournals(), c.booked);
    // Another station books another line of the same goods: the left booking is finished first.
    const long next = saleLine(1, "S");
    auto& w = engine::db();
    EXPECT_TRUE(bookLine(w, store::kSaida, next, [&] { return bookSale(w, maria, cafe); }));
    EXPECT_FALSE(store::unfinishedJournals());
    stock -= (c.booked ? 4 : 0) + 1;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), stock);
    EXPECT_EQ(field(store::kSaida, line, "BAIXA").logical(), c.booked);
    EXPECT_EQ(text(store::kCliente, jose, "DEVE"), c.booked ? "S" : "");
    if (c.booked) {  // the rest of the cases start from a client who owes nothing
      w.select(store::kCliente);
      w.go(jose);
      store::R_LOCK();
      w.put("DEVE", " ");
      store::U_LOCK();
    }
  }
}

TEST_F(BookingTest, ACancelledLineGivesBackOnlyStockThatFitsAndWasTaken) {
  struct Case { const char* what; double stock; bool booked; bool cancelled; double stockAfter; };
  const Case cases[] = {
      {"booked", 10, true, true, 13},
      {"never booked", 10, false, true, 10},
      {"the stock would not fit QTDE", 9999998, true, false, 9999998},
  };
  auto& w = engine::db();
  for (const Case& c : cases) {
    setStock(c.stock);
    const long line = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"MERCACOD", num(1)}, {"QTDE", num(3)},
                                          {"PAGA", "N"}, {"BAIXA", c.booked}});
    w.select(store::kSaida);
    w.go(line);
    store::R_LOCK();
    const Booking cancelled = cancelSale(w, cafe);
    EXPECT_EQ(cancelled.made, c.cancelled) << c.what;
    if (!c.cancelled) {
      EXPECT_EQ(boxes(cancelled), (Boxes{{"Estoque resultante grande demais para o cadastro"},
                                         {core::utf8ToCp850("Cancelamento não efetuado")}}));
    }
    EXPECT_EQ(w.currentArea(), store::kSaida) << c.what;
    store::U_LOCK();
    w.go(line);
    EXPECT_EQ(w.deleted(), c.cancelled) << c.what;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), c.stockAfter) << c.what;
  }
}

// A station killed at any step of a cancellation with restore: once the next booking has finished
// what it left, the line is booked with the stock still out, or unbooked with the stock back
// (live: cancelling it again gives nothing more back), never both back and booked.
TEST_F(BookingTest, ACancellationKilledAtAnyStepLeavesTheLineAndTheStockAgreeing) {
  struct Case {
    const char* step;
    bool restored;
  };
  const Case cases[] = {{"start", false}, {"journal", true}, {"record 1", true}, {"record 2", true}};
  setStock(100);
  double stock = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const long line = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"MERCACOD", num(1)}, {"QTDE", num(3)},
                                          {"PAGA", "N"}, {"BAIXA", true}});
    Station killed([&] {
      engine::Workspace station;
      openStation(station);
      store::setCommitStepHook([&](const std::string& step) {
        if (step == c.step) _exit(0);
      });
      bookLine(station, store::kSaida, line, [&] { return cancelSale(station, cafe); });
      return 1;  // never reached: the hook ends the station first
    });
    ASSERT_EQ(killed.exitCode(), 0);
    auto& w = engine::db();
    const long next = saleLine(1, "S");
    EXPECT_TRUE(bookLine(w, store::kSaida, next, [&] { return bookSale(w, maria, cafe); }));
    stock += (c.restored ? 3 : 0) - 1;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), stock);
    EXPECT_EQ(field(store::kSaida, line, "BAIXA").logical(), !c.restored);
    w.select(store::kSaida);
    w.go(line);
    EXPECT_FALSE(w.deleted()) << "killed before the deletion";
    EXPECT_TRUE(bookLine(w, store::kSaida, line, [&] { return cancelSale(w, cafe); }));
    if (!c.restored) stock += 3;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), stock) << "cancelled again: given back once in all";
  }
}

}  // namespace
}  // namespace movements
