// A sale booking stopped at every file step (its journal's writes and syncs among them: before
// the journal is on disk, after, while it is emptied), as a process crash and as a machine
// crash (the writes not yet synced lost too): once the left journal is finished or discarded,
// by the next start-up or by the next booking, the line, the client and the goods agree, and a
// booking the station released stays. And so they do when, before any start-up, another station
// goes through any screen that writes the booking's records: each finishes the booking first.
#include <gtest/gtest.h>

#include <fstream>

#include "core/clock.h"
#include "maintenance/data_browse.h"
#include "maintenance/expiry_check.h"
#include "movements/booking.h"
#include "movements/cancellation.h"
#include "movements/note_test_fixture.h"
#include "movements/sales.h"
#include "movements/settling.h"
#include "registers/clients_register.h"
#include "registers/goods_register.h"
#include "store/catalogue.h"
#include "store/goods_reorganization.h"
#include "store/journal.h"
#include "store/locks.h"
#include "testing/crash_points.h"

namespace movements {
namespace {

using engine::testing::CrashModel;
using engine::testing::CrashRun;
using testing::num;
using testing::openStation;
using testing::ymd;
using namespace terminal;

class BookingCrashTest : public testing::ShopTest {};

// A station of its own, booking the sale line as the sales screen does.
bool bookAsAnotherStation(long line, long client, long goods) {
  engine::Workspace w;
  openStation(w);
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
        setField(store::kEstoque, cafe, "QTDE", num(100));
        setField(store::kCliente, jose, "DEVE", " ");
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


// What another station does through a screen after the crash, and what it leaves besides what
// the booking did (booked: whether the left booking counts as made once finished).
struct WritePath {
  const char* name;
  std::function<void()> run;
  std::function<void(bool booked)> check;
};

class WritePathCrashTest : public BookingCrashTest {
 protected:
  long goodsNamed(const std::string& name) {
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.locate([&] { return engine::equalsNonExact(w.view("NOME"), name); });
    return w.found() ? w.recno() : 0;
  }
  // The state every run starts from: 100 of the goods, JOSE owing nothing, and one unpaid,
  // unbooked line of 4 in JOSE's note (the lines of earlier runs deleted).
  long start() {
    auto& w = engine::db();
    w.select(store::kSaida);
    for (w.goTop(); !w.eof(); w.skip()) store::NET_DEL();
    cafe = goodsNamed("CAFE TORRADO");
    const core::Date soon = core::clock().today().plusDays(3);
    for (const auto& [name, value] : testing::Fields{{"QTDE", num(100)}, {"TIPO", " "}, {"PROMOCAO", num(0)},
                                                      {"PERECIVEL", "S"}, {"VENCIMENTO", soon}})
      setField(store::kEstoque, cafe, name.c_str(), value);
    setField(store::kCliente, jose, "DEVE", " ");
    setField(store::kCliente, jose, "NOME", "JOSE PARANA");
    return add(store::kSaida, {{"TIPO", "NF"}, {"NUMERO", "00000123"}, {"VENCIMENTO", ymd(2027, 1, 10)},
                               {"CLIENTE", "JOSE PARANA"}, {"CODIGO", num(2)}, {"PAGA", "N"},
                               {"DATAMOV", ymd(2026, 12, 1)}, {"MERCADORIA", "CAFE TORRADO"}, {"MERCACOD", num(1)},
                               {"XPRECO", num(12.5)}, {"QTDE", num(4)}});
  }
  double stock() { return number(store::kEstoque, goodsNamed("CAFE TORRADO"), "QTDE"); }
  bool deleted(long recno) {
    engine::db().select(store::kSaida);
    engine::db().go(recno);
    return engine::db().deleted();
  }
  long line = 0;
};

TEST_F(WritePathCrashTest, EveryScreenThatWritesFinishesALeftBookingFirst) {
  const WritePath paths[] = {
      {"quick movement (F5, 5 in)",
       [&] {
         engine::db().select(store::kEstoque);
         engine::db().go(cafe);
         term.keys("5").key(kEnter).key(kEnter).keys("s");
         registers::quickMovement();
       },
       [&](bool booked) { EXPECT_DOUBLE_EQ(stock(), (booked ? 96 : 100) + 5); }},
      {"client form",
       [&] {
         engine::db().select(store::kCliente);
         engine::db().go(jose);
         term.key(kCtrlY).keys("jose parana filho").key(kPgDn).keys("s");
         registers::GETCLIENTE();
       },
       [&](bool booked) {
         EXPECT_EQ(text(store::kCliente, jose, "NOME"), "JOSE PARANA FILHO");
         EXPECT_DOUBLE_EQ(stock(), booked ? 96 : 100);
       }},
      {"raw grid (TIPO of the goods)",
       [&] {
         term.key(kRight).key(kRight).key('S').key(kEnter).key(kEsc);
         maintenance::DATABROWSE(store::kEstoque);
       },
       [&](bool booked) {
         EXPECT_EQ(text(store::kEstoque, cafe, "TIPO"), "S");
         EXPECT_DOUBLE_EQ(stock(), booked ? 96 : 100);
       }},
      {"expiry promotion",
       [&] {
         term.keys("n").keys("s").keys("15").key(kEnter);
         maintenance::CARREGA();
       },
       [&](bool booked) {
         EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "PROMOCAO"), 15);
         EXPECT_DOUBLE_EQ(stock(), booked ? 96 : 100);
       }},
      {"settlement",
       [&] {
         term.key(kCtrlY).keys("20122026").key(kEnter).keys("7").key(kEnter).keys("s");
         choose("JOSE");
         term.key(kCtrlY).keys("01012027").key(kEnter).key(kCtrlY).keys("31012027").key(kEnter);
         term.key(kF1).keys("ss").key(kEnter).key(kEsc);
         ABATE_CONTA();
       },
       [&](bool booked) {
         EXPECT_EQ(text(store::kSaida, line, "PAGA"), "S");
         EXPECT_DOUBLE_EQ(stock(), booked ? 96 : 100);
       }},
      {"cancellation with the stock given back",
       [&] {
         choose("JOSE");
         term.key(kCtrlY).keys("01012027").key(kEnter).key(kCtrlY).keys("31012027").key(kEnter);
         term.key(kF1).keys("sss").key(kEnter).key(kEsc);
         CANC_CONTA();
       },
       [&](bool) {
         EXPECT_TRUE(deleted(line));
         EXPECT_DOUBLE_EQ(stock(), 100) << "what the line took, and only that, is back";
       }},
      {"sale line form (discount 7)",
       [&] {
         engine::db().select(store::kSaida);
         engine::db().go(line);  // the header's defaults: the screen tries this line's lock first
         seller();
         choose("JOSE");
         defaultHeader();
         term.keys("n");
         term.key(kF1).key(kEnter).key(kEnter).key(kCtrlY).keys("7").key(kEnter).key(kEnter).keys("s");
         term.checkpoint([&] {
           if (onScreen("Dar baixa no estoque agora ?")) term.keys("n");
           term.key(kEsc);
         });
         SAIDAS();
       },
       [&](bool booked) {
         EXPECT_DOUBLE_EQ(number(store::kSaida, line, "DESCONTO"), 7);
         EXPECT_DOUBLE_EQ(stock(), booked ? 96 : 100);
       }},
      {"booking of another line",
       [&] {
         const long another = add(store::kSaida, {{"MERCADORIA", "CAFE TORRADO"}, {"QTDE", num(1)}, {"PAGA", "S"}});
         auto& w = engine::db();
         w.select(store::kSaida);
         w.go(another);
         EXPECT_TRUE(bookSale(w, maria, cafe));
         store::U_LOCK(w);
       },
       [&](bool booked) { EXPECT_DOUBLE_EQ(stock(), (booked ? 96 : 100) - 1); }},
      {"re-organisation (the goods renumbered)",
       [&] { EXPECT_EQ(store::reorganizeGoods().kind, store::ReorganizeResult::Done); },
       [&](bool booked) {
         EXPECT_DOUBLE_EQ(stock(), booked ? 96 : 100);
         EXPECT_DOUBLE_EQ(number(store::kEstoque, goodsNamed("ARROZ"), "QTDE"), 20);
       }},
  };
  for (const WritePath& path : paths) {
    for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
      int crashes = 0;
      for (int step = 1;; ++step) {
        SCOPED_TRACE(std::string(path.name) + ", " + modelName(model) + " at step " + std::to_string(step));
        line = start();
        const long goods = cafe;
        CrashRun run = engine::testing::runUntilStep(step, model, "steps.log", [&](const auto& release) {
          if (bookAsAnotherStation(line, jose, goods)) release("booked");
        });
        path.run();
        store::finishJournals();  // the next start-up
        EXPECT_FALSE(store::unfinishedJournals());
        const bool booked = text(store::kCliente, jose, "DEVE") == "S";  // only the booking writes it
        if (!run.released.empty()) {
          EXPECT_TRUE(booked) << "a released booking is lost";
        }
        if (!deleted(line)) {
          EXPECT_EQ(field(store::kSaida, line, "BAIXA").logical(), booked);
        }
        path.check(booked);
        if (!run.crashed) break;
        ++crashes;
        ASSERT_LT(step, 200) << "the booking never completes";
      }
      EXPECT_GE(crashes, 8) << path.name << ": the booking's steps the crashes went through";
    }
  }
}

}  // namespace
}  // namespace movements
