#include "movements/booking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/engine/station_process.h"
#include "store/locks.h"

namespace movements {
namespace {

using engine::testing::Signal;
using engine::testing::Station;
using testing::num;

// A station of its own (separate open files, so its locks conflict with every other one).
void openStation(engine::Workspace& w) {
  for (int area : {store::kEstoque, store::kCliente, store::kSaida, store::kEntradas}) {
    w.select(area);
    w.use(store::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
  }
}

class BookingTest : public testing::ShopTest {
 protected:
  long saleLine(double qtde, const char* paga) {
    return add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(qtde)}, {"PAGA", paga}});
  }
  void setStock(double qtde) {
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.go(cafe);
    store::R_LOCK();
    w.put("QTDE", num(qtde));
    store::U_LOCK();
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

}  // namespace
}  // namespace movements
