// A booking a killed station left half done, and another station changing the same records
// before any start-up: every write path finishes the booking first, through its record lock,
// so the next start-up finds the line, the client and the goods in agreement with the change
// made after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/host_path.h"
#include "movements/booking.h"
#include "movements/note_test_fixture.h"
#include "registers/goods_register.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/goods_reorganization.h"
#include "store/journal.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using testkit::Signal;
using testkit::Station;
using namespace terminal;
using testing::num;
using testing::openStation;

constexpr int kDiedAfterJournal = 9;

class LeftBookingTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    testing::ShopTest::SetUp();
    setField(store::kEstoque, cafe, "QTDE", num(30));
    line = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"MERCACOD", num(1)}, {"QTDE", num(1)}, {"PAGA", "N"}});
  }
  // Station A books the sale line of JOSE and is killed once its journal is on disk, before any
  // record of the booking is written.
  void bookAndDieAfterTheJournal() {
    Station a([this] {
      store::setCommitStepHook([](const std::string& step) {
        if (step == "journal") _exit(kDiedAfterJournal);
      });
      engine::Workspace w;
      openStation(w);
      w.select(store::kSaida);
      w.go(line);
      bookSale(w, jose, cafe);
      return 0;
    });
    ASSERT_EQ(a.exitCode(), kDiedAfterJournal);
    ASSERT_TRUE(store::unfinishedJournals());
  }
  // The next start-up of a station.
  void startUp() {
    engine::Workspace next;
    store::DATAINIT(next);
    EXPECT_FALSE(store::unfinishedJournals());
  }
  void expectBookedAndStock(double stock) {
    EXPECT_TRUE(field(store::kSaida, line, "BAIXA").logical()) << "the line is booked";
    EXPECT_EQ(text(store::kCliente, jose, "DEVE"), "S") << "the client owes";
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), stock);
  }
  long line = 0;
};

// Station B moves 5 units in with F5 ("Entrada") on the goods before any start-up: the sale's
// decrement and B's inflow both stay (30 - 1 + 5).
TEST_F(LeftBookingTest, AQuickMovementOfTheGoodsFinishesTheLeftBookingFirst) {
  bookAndDieAfterTheJournal();
  engine::db().select(store::kEstoque);
  engine::db().go(cafe);
  term.keys("5").key(kEnter).key(kEnter).keys("s");
  EXPECT_EQ(registers::quickMovement(), registers::kContinue);
  EXPECT_FALSE(store::unfinishedJournals()) << "finished by the quick movement's lock";
  startUp();
  expectBookedAndStock(34);
}

// The re-organisation sorts the goods (renumbering them) only once the booking is finished.
TEST_F(LeftBookingTest, TheReorganisationFinishesTheLeftBookingBeforeItRenumbersTheGoods) {
  bookAndDieAfterTheJournal();
  EXPECT_EQ(store::reorganizeGoods().kind, store::ReorganizeResult::Done);
  startUp();
  EXPECT_TRUE(field(store::kSaida, line, "BAIXA").logical());
  auto& w = engine::db();
  w.select(store::kEstoque);
  for (w.goTop(); !w.eof(); w.skip()) {
    const std::string name(core::trimRight(w.str("NOME")));
    EXPECT_DOUBLE_EQ(w.num("QTDE"), name == "CAFE TORRADO" ? 29 : 20) << name;
  }
}

// A station dying with its journal on disk closes its tables (their locks go) before its journal
// (whose lock says it lives): a station granted one of its records in between waits for the
// journal's lock to go and finishes the booking before it writes.
TEST_F(LeftBookingTest, AStationGrantedARecordOfADyingStationWaitsForItAndFinishesItsBooking) {
  Signal closed, proceed;
  Station a([&] {
    engine::Workspace w;
    store::setCommitStepHook([&](const std::string& step) {
      if (step != "journal") return;
      w.closeAll();  // the records' locks go; the journal's stays a moment longer
      closed.post();
      usleep(400 * 1000);
      _exit(kDiedAfterJournal);
    });
    openStation(w);
    w.select(store::kSaida);
    w.go(line);
    bookSale(w, jose, cafe);
    return 0;
  });
  closed.wait();
  auto& w = engine::db();
  w.select(store::kEstoque);
  w.go(cafe);
  store::R_LOCK();
  w.put("QTDE", num(w.num("QTDE") + 5));
  store::U_LOCK();
  EXPECT_EQ(a.exitCode(), kDiedAfterJournal);
  startUp();
  expectBookedAndStock(34);
}

// A station in the middle of its booking (its journal on disk, its records held) is left alone
// by another station finishing left bookings, which neither waits for it nor touches its journal;
// the booking then ends as made.
TEST_F(LeftBookingTest, FinishingLeavesALiveStationsJournalAlone) {
  Signal written, go;
  Station a([&] {
    store::setCommitStepHook([&](const std::string& step) {
      if (step != "journal") return;
      written.post();
      go.wait();
    });
    engine::Workspace w;
    openStation(w);
    w.select(store::kSaida);
    w.go(line);
    return bookSale(w, jose, cafe) ? 0 : 1;
  });
  written.wait();
  EXPECT_FALSE(store::unfinishedJournals());
  EXPECT_TRUE(store::finishJournals());
  go.post();
  EXPECT_EQ(a.exitCode(), 0);
  expectBookedAndStock(29);
}

// A journal naming a table that cannot be opened (another station holds it exclusively) is left
// whole for later, and a table is not held exclusively while a journal waits: the exclusive open
// is refused as a sharing conflict, and granted once the journal could be finished.
TEST_F(LeftBookingTest, AJournalThatCannotBeFinishedWholeIsLeftAndStopsExclusiveOpens) {
  bookAndDieAfterTheJournal();
  for (int area : {store::kEstoque, store::kCliente}) {
    engine::db().select(area);
    engine::db().close();
  }
  Signal held, done;
  Station compacting([&] {
    // A station that took the table before the journal was left (its own guard would finish it).
    engine::setRecordGuard(nullptr);
    engine::Workspace other;
    other.use(engine::hostPath(store::tableDef(store::kCliente).path), engine::OpenMode::Exclusive);
    if (!other.used()) return 1;
    held.post();
    done.wait();
    return 0;
  });
  held.wait();
  EXPECT_FALSE(store::finishJournals()) << "the clients' table could not be opened";
  EXPECT_TRUE(store::unfinishedJournals()) << "the journal is left whole";
  engine::Workspace alone;
  alone.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Exclusive);
  EXPECT_FALSE(alone.used());
  EXPECT_TRUE(engine::networkError()) << "refused as a sharing conflict";
  done.post();
  EXPECT_EQ(compacting.exitCode(), 0);
  alone.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Exclusive);
  EXPECT_TRUE(alone.used()) << "granted once the journal is finished";
  EXPECT_FALSE(store::unfinishedJournals());
  EXPECT_DOUBLE_EQ(alone.num("QTDE"), 29);
  alone.close();
  for (int area : {store::kEstoque, store::kCliente}) {
    engine::db().select(area);
    engine::db().use(store::tableDef(area).path, engine::OpenMode::Shared);
    store::setRestingFilter();
  }
  expectBookedAndStock(29);
}

}  // namespace
}  // namespace movements
