// A booking whose journal cannot be made, written or synced (a full disk, an I/O error) is
// refused through the error handler with no record changed: the journal must be on disk before
// any record is written. One whose journal cannot be emptied is made, and leaves no journal to
// be finished again; one whose goods record cannot be written leaves its journal to the next
// booking, which finishes it, and so does one whose left journal cannot be read at first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "engine/host_path.h"
#include "movements/booking.h"
#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/journal.h"
#include "store/locks.h"
#include "testing/failing_steps.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using engine::faults::Op;
using testkit::Station;
using testing::num;

// Fails the n-th step of kind `op` on a file whose name ends with `file`, counted from the
// hook's installation.
void failNth(Op op, int nth, int err, std::string file) {
  auto seen = std::make_shared<int>(0);
  engine::faults::inject([=](const engine::faults::Step& step) {
    if (step.op != op || !engine::testing::stepFile(step).ends_with(file) || ++*seen != nth)
      return engine::faults::Answer{};
    return engine::faults::Answer{engine::faults::Fault::Fail, err};
  });
}

class BookingJournalFaultTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    testing::ShopTest::SetUp();
    engine::setErrorHook([this](const engine::ErrorInfo& e) {
      errors.push_back(e);
      if (retries == 0) return engine::ErrorAnswer::Default;
      --retries;
      return engine::ErrorAnswer::Retry;
    });
  }
  void TearDown() override {
    engine::faults::inject({});
    engine::setErrorHook({});
    testing::ShopTest::TearDown();
  }
  // The coffee's stock, and JOSE owing nothing.
  void setStock(double qtde) {
    testing::ShopTest::setStock(qtde);
    auto& w = engine::db();
    w.select(store::kCliente);
    w.go(jose);
    store::R_LOCK();
    w.put("DEVE", " ");
    store::U_LOCK();
  }
  long saleLine(double qtde, const char* paga) {
    return add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(qtde)}, {"PAGA", paga}});
  }
  bool book(engine::Workspace& w, long line, long client) {
    w.select(store::kSaida);
    w.go(line);
    store::R_LOCK(w);
    const bool booked = bookSale(w, client, cafe).made;
    store::U_LOCK(w);
    return booked;
  }
  std::vector<engine::ErrorInfo> errors;
  int retries = 0;  // failures answered Retry before the rest are answered Default
};

// What a station saw of its booking, as its exit code.
constexpr int kBooked = 1, kOneErrorAsFailed = 2;

TEST_F(BookingJournalFaultTest, AJournalNotOnDiskRefusesTheBookingAndChangesNoRecord) {
  struct Case {
    const char* what;
    Op op;
    int nth;  // counted on the journal file of a station making its first booking
    int err;
    bool booked;
  };
  const Case cases[] = {
      {"journal not made, disk full", Op::Create, 1, ENOSPC, false},
      {"journal made but not written, disk full", Op::Write, 1, ENOSPC, false},
      {"booking not written to the journal, disk full", Op::Write, 2, ENOSPC, false},
      {"booking not written to the journal, I/O error", Op::Write, 2, EIO, false},
      {"booking's journal not synced, I/O error", Op::Sync, 2, EIO, false},
      {"booking's journal not synced, disk full", Op::Sync, 2, ENOSPC, false},
      {"journal not emptied, I/O error", Op::Write, 3, EIO, true},
      {"emptied journal not synced, I/O error", Op::Sync, 3, EIO, true},
  };
  double stock = 100;
  setStock(stock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long line = saleLine(4, "N");
    Station station([&] {
      std::vector<engine::ErrorInfo> seen;
      engine::setErrorHook([&](const engine::ErrorInfo& e) {
        seen.push_back(e);
        return engine::ErrorAnswer::Default;
      });
      engine::Workspace w;
      for (int area : {store::kEstoque, store::kCliente, store::kSaida}) {
        w.select(area);
        w.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
      }
      failNth(c.op, c.nth, c.err, ".jnl");
      const bool booked = book(w, line, jose);
      engine::faults::inject({});
      const bool told = seen.size() == 1 && seen[0].osCode == c.err && seen[0].canRetry;
      return (booked ? kBooked : 0) | (told ? kOneErrorAsFailed : 0);
    });
    EXPECT_EQ(station.exitCode(), (c.booked ? kBooked : 0) | kOneErrorAsFailed);
    if (c.booked) stock -= 4;
    EXPECT_EQ(field(store::kSaida, line, "BAIXA").logical(), c.booked);
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), stock);
    EXPECT_EQ(text(store::kCliente, jose, "DEVE"), c.booked ? "S" : "");
    // The next booking finds nothing to finish again: the refused booking stays refused.
    auto& w = engine::db();
    EXPECT_TRUE(book(w, saleLine(1, "S"), maria));
    stock -= 1;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), stock);
    EXPECT_FALSE(field(store::kSaida, line, "BAIXA").logical() != c.booked);
    EXPECT_FALSE(store::unfinishedJournals());
    setStock(stock);
  }
  EXPECT_TRUE(errors.empty());
}

// The error handler answering Retry: the journal is written at the next attempt and the booking
// is made once.
TEST_F(BookingJournalFaultTest, RetryAfterAJournalFailureBooksOnce) {
  setStock(100);
  const long line = saleLine(4, "N");
  failNth(Op::Sync, 1, EIO, ".jnl");
  retries = 1;
  EXPECT_TRUE(book(engine::db(), line, jose));
  engine::faults::inject({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].osCode, EIO);
  EXPECT_TRUE(field(store::kSaida, line, "BAIXA").logical());
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 96);
}

// The goods record failing to be written after the journal is on disk: the journal is left to
// the next booking, which finishes it, so the line and the goods agree again. A left journal
// that cannot be read at first is told with its name and stays whole for that booking: a read
// error is no reason to drop the changes it would finish.
TEST_F(BookingJournalFaultTest, ARecordNotWrittenIsFinishedFromTheJournalByTheNextBooking) {
  for (const bool unreadableFirst : {false, true}) {
    SCOPED_TRACE(unreadableFirst ? "the journal unreadable at first" : "the journal read at once");
    setStock(100);
    const long line = saleLine(4, "N");
    failNth(Op::Write, 1, EIO, "estoque.dbf");
    EXPECT_TRUE(book(engine::db(), line, jose));
    engine::faults::inject({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].osCode, EIO);
    errors.clear();
    EXPECT_TRUE(store::unfinishedJournals());
    if (unreadableFirst) {
      {
        engine::testing::FailingSteps unreadable(Op::Read, EIO, ".jnl");
        EXPECT_FALSE(store::finishJournals());
        EXPECT_GT(unreadable.failed(), 0);
      }
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors[0].genCode, engine::kGenRead);
      EXPECT_EQ(errors[0].osCode, EIO);
      EXPECT_TRUE(errors[0].fileName.ends_with(".jnl")) << errors[0].fileName;
      EXPECT_TRUE(errors[0].canRetry);
      errors.clear();
      EXPECT_TRUE(store::unfinishedJournals());
    }
    EXPECT_TRUE(book(engine::db(), saleLine(1, "S"), maria));
    EXPECT_FALSE(store::unfinishedJournals());
    EXPECT_TRUE(field(store::kSaida, line, "BAIXA").logical());
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 95);
    EXPECT_TRUE(errors.empty());
  }
}

}  // namespace
}  // namespace movements
