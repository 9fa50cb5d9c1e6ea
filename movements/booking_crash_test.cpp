// A sale booking stopped at every file step (its journal's writes and syncs among them: before
// the journal is on disk, after, while it is emptied), as a process crash and as a machine
// crash (the writes not yet synced lost too): once the left journal is finished or discarded,
// by the next start-up or by the next booking, the line, the client and the goods agree, and a
// booking the station released stays.
#include <gtest/gtest.h>

#include <fstream>

#include "movements/booking.h"
#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/engine/crash_points.h"
#include "store/engine/host_path.h"
#include "store/journal.h"
#include "store/locks.h"

namespace movements {
namespace {

using engine::testing::CrashModel;
using engine::testing::CrashRun;
using testing::num;

class BookingCrashTest : public testing::ShopTest {
 protected:
  void set(int area, long recno, const char* name, const core::Value& value) {
    auto& w = engine::db();
    w.select(area);
    w.go(recno);
    store::R_LOCK();
    w.put(name, value);
    store::U_LOCK();
  }
};

// A station of its own, booking the sale line as the sales screen does.
bool bookAsAnotherStation(long line, long client, long goods) {
  engine::Workspace w;
  for (int area : {store::kEstoque, store::kCliente, store::kSaida}) {
    w.select(area);
    w.use(engine::hostPath(store::tableDef(area).path), engine::OpenMode::Shared);
  }
  w.select(store::kSaida);
  w.go(line);
  store::R_LOCK(w);
  const bool booked = bookSale(w, client, goods).made;
  store::U_LOCK(w);
  return booked;
}

// The journal's writes and syncs ("W" and "S" lines of the steps log) a whole booking made.
std::pair<int, int> journalWritesAndSyncs(const std::string& log) {
  std::pair<int, int> counts;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(".jnl") == std::string::npos) continue;
    if (line.starts_with("W ")) ++counts.first;
    if (line.starts_with("S ")) ++counts.second;
  }
  return counts;
}

TEST_F(BookingCrashTest, CrashAtEveryStepLeavesLineClientAndGoodsInAgreement) {
  enum class Next { StartUp, Booking };
  for (Next next : {Next::StartUp, Next::Booking}) {
    for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(next == Next::StartUp ? "start-up, " : "next booking, ") + modelName(model) +
                     " at step " + std::to_string(step));
        set(store::kEstoque, cafe, "QTDE", num(100));
        set(store::kCliente, jose, "DEVE", " ");
        const long line = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(4)}, {"PAGA", "N"}});
        CrashRun run = engine::testing::runUntilStep(step, model, "steps.log", [&](const auto& release) {
          if (bookAsAnotherStation(line, jose, cafe)) release("booked");
        });
        double sold = 0;  // by the next booking
        if (next == Next::StartUp) {
          store::finishJournals();
        } else {
          const long another = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(1)}, {"PAGA", "S"}});
          auto& w = engine::db();
          w.select(store::kSaida);
          w.go(another);
          store::R_LOCK(w);
          EXPECT_TRUE(bookSale(w, maria, cafe));
          store::U_LOCK(w);
          sold = 1;
        }
        EXPECT_FALSE(store::unfinishedJournals());
        const bool booked = field(store::kSaida, line, "BAIXA").logical();
        if (!run.released.empty()) {
          EXPECT_TRUE(booked) << "a released booking is lost";
        }
        EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), (booked ? 96 : 100) - sold);
        EXPECT_EQ(text(store::kCliente, jose, "DEVE"), booked ? "S" : "");
        if (!run.crashed) {
          EXPECT_FALSE(run.released.empty()) << "completed without booking";
          // Made, written and synced; the booking written and synced; emptied and synced.
          const auto [writes, syncs] = journalWritesAndSyncs("steps.log");
          EXPECT_GE(writes, 3) << "journal writes the crashes went through";
          EXPECT_GE(syncs, 3) << "journal syncs the crashes went through";
          break;
        }
        ASSERT_LT(step, 200) << "the booking never completes";
      }
    }
  }
}

}  // namespace
}  // namespace movements
