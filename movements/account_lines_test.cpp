// Settling and cancelling a client's account, driven through their screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "movements/cancellation.h"
#include "movements/note_test_fixture.h"
#include "movements/settling.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/locks.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using namespace terminal;
using testing::num;
using testing::ymd;

// The helpers add sale lines straight to the tables and queue keystrokes and checkpoints in the
// simulated terminal. Nothing on screen happens until a test calls ABATE_CONTA or CANC_CONTA,
// which consumes that script in order, so the whole dialogue must be queued before the call.
// Checkpoints look at the screen midway; once the routine returns, the tests read the records back
// and check that views and windows are at rest. The last tests run the same dialogue in two
// processes on the same tables.
class AccountTest : public testing::ShopTest {
 protected:
  // An unpaid, booked sale line of the client due on the day of January 2027.
  long line(int day, const testing::Fields& more = {}, const char* client = "MARIA SILVA") {
    // BAIXA is set without touching the goods' QTDE, so the stock still reads as if nothing was
    // sold: cancelling one default line with a restore takes CAFE from 10 to 13.
    testing::Fields f = {{"TIPO", "NF"},      {"NUMERO", "00000123"}, {"VENCIMENTO", ymd(2027, 1, day)},
                         {"CLIENTE", client}, {"PAGA", "N"},          {"DATAMOV", ymd(2026, 12, 1)},
                         {"MERCADORIA", "CAFE TORRADO"}, {"MERCACOD", num(1)}, {"QTDE", num(3)},
                         {"XPRECO", num(12.5)}, {"BAIXA", true}};
    // Overrides go in last and replace a default of the same name, so a test lists just the fields
    // that differ; a CLIENTE given here would win over the client parameter.
    for (const auto& [k, v] : more) f[k] = v;
    return add(store::kSaida, f);
  }
  // DEVE is set so that the tests can show that neither settling nor cancelling clears it. The
  // record must be current before the lock and the write, as both act on the current area.
  void owes(long client) {
    auto& w = engine::db();
    w.select(store::kCliente);
    w.go(client);
    store::R_LOCK();
    w.put("DEVE", "S");
    store::U_LOCK();
  }
  // The period in the dates window, dd/mm/yyyy typed without separators.
  void period(const char* from, const char* to) {
    // The dates window opens with dates already filled in, so each field gets Ctrl-Y before the
    // new date is typed.
    term.key(kCtrlY).keys(from).key(kEnter).key(kCtrlY).keys(to).key(kEnter);
  }
  // The operator prompt of the settling screen with the settlement date typed.
  void settledOn(const char* date) { term.key(kCtrlY).keys(date).key(kEnter).keys("7").key(kEnter).keys("s"); }
  std::string grid() const { return region(6, 21, 1, 77); }
  // Moves the current area to the sale lines and stands on recno; a caller that needs another area
  // or record must select it again afterwards.
  bool deleted(long recno) {
    engine::db().select(store::kSaida);
    engine::db().go(recno);
    return engine::db().deleted();
  }
  // A screen narrows the views while it runs. A filter or a window left behind would carry over
  // into the next routine, so this is checked after each run; it leaves the goods area selected.
  void expectAtRest(const std::string& what) {
    for (int area : {store::kSaida, store::kCliente, store::kEstoque}) {
      engine::db().select(area);
      EXPECT_EQ(engine::db().filterText(), "!deleted()") << what << ", area " << area;
    }
    EXPECT_EQ(term.windowCount(), 1) << what;
  }
};

TEST_F(AccountTest, SettlingMarksTheLinesDueInThePeriodPaidOnTheSettlementDate) {
  owes(maria);
  // The 10th is the last day of the period typed below, so due10 proves that the end date is
  // included. The next two lines fall inside the period and are kept out by PAGA and by CLIENTE
  // alone; their other goods name makes them findable in the grid.
  const long due5 = line(5), due10 = line(10), due20 = line(20);
  const long paid = line(7, {{"PAGA", "S"}, {"MERCADORIA", "ARROZ"}});
  const long other = line(5, {{"MERCADORIA", "ARROZ"}}, "JOSE PARANA");
  settledOn("15012027");
  choose("MARIA");
  term.checkpoint([this] {
    EXPECT_EQ(term.windowCaption(term.topWindow()), "Entre com as datas");
    EXPECT_EQ(term.text(7, 7, 21), "Compras de 15/12/2026");
    EXPECT_EQ(term.text(7, 29, 14), "ate 15/12/2026");
  });
  period("01012027", "10012027");
  term.checkpoint([this] {
    EXPECT_EQ(term.text(6, 1, 10), "Mercadoria");
    EXPECT_EQ(grid().find("ARROZ"), std::string::npos) << "paid lines and other clients' stay unseen";
    EXPECT_EQ(term.text(8, 1, 12), "CAFE TORRADO");
    EXPECT_EQ(term.text(9, 1, 12), "CAFE TORRADO");
    EXPECT_EQ(term.text(10, 1, 12), "            ") << "the line due on the 20th is out of the period";
    EXPECT_NE(messageLine().find("F1 - Abate contas"), std::string::npos);
  });
  // One "s" for each of the two confirmations; settling has no stock question, so a third would
  // reach the wait box instead.
  term.key(kF1).keys("s").keys("s");
  term.checkpoint([this] { EXPECT_TRUE(onScreen("Contas abatidas ! ! !")); });
  term.key(kEnter);
  term.checkpoint([this] { EXPECT_EQ(grid().find("CAFE TORRADO"), std::string::npos); });
  term.key(kEsc);
  ABATE_CONTA();

  struct Case { const char* what; long recno; const char* paga; core::Date datamov; };
  // A settled line takes the typed date, 15 January 2027, as its DATAMOV. The line paid beforehand
  // keeps 1 December 2026, which shows that the walk did not settle it again.
  const Case cases[] = {
      {"due on the 5th", due5, "S", ymd(2027, 1, 15)},
      {"due on the 10th", due10, "S", ymd(2027, 1, 15)},
      {"due on the 20th", due20, "N", ymd(2026, 12, 1)},
      {"already paid", paid, "S", ymd(2026, 12, 1)},
      {"another client's", other, "N", ymd(2026, 12, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(store::kSaida, c.recno, "PAGA"), c.paga) << c.what;
    EXPECT_EQ(field(store::kSaida, c.recno, "DATAMOV").date(), c.datamov) << c.what;
    EXPECT_DOUBLE_EQ(number(store::kSaida, c.recno, "QTDE"), 3) << c.what;
  }
  EXPECT_EQ(text(store::kCliente, maria, "DEVE"), "S");
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10) << "settling touches no stock";
  EXPECT_EQ(operatorState().FCOD, 7);
  expectAtRest("settled");
}

TEST_F(AccountTest, NothingIsWrittenUnlessBothConfirmationsAreSimOrWhenTheViewIsEmpty) {
  const long due5 = line(5);
  struct Case { const char* what; const char* from; const char* to; const char* answers; bool done; };
  // The answers cover the two shared confirmations. In the last case the period runs from the 10th
  // back to the 1st, so no line can belong to the view, yet F1 still goes through to its closing
  // message; done stands for both facts.
  const Case cases[] = {
      {"first question declined", "01012027", "10012027", "n", false},
      {"Tem certeza declined", "01012027", "10012027", "sn", false},
      {"start after the end", "10012027", "01012027", "ss", true},
  };
  for (const Case& c : cases) {
    for (auto routine : {ABATE_CONTA, CANC_CONTA}) {
      const bool settling = routine == ABATE_CONTA;
      // Only settling opens with the operator prompt; for cancelling these keys would land in the
      // client list.
      if (settling) seller();
      choose("MARIA");
      period(c.from, c.to);
      term.checkpoint([&] {
        EXPECT_EQ(grid().find("CAFE TORRADO") == std::string::npos, c.done) << c.what;
      });
      term.key(kF1).keys(c.answers);
      if (c.done) {
        // Cancelling asks a third question, about the stock, before its message. After a declined
        // answer there is no message box, so the single Esc below closes the grid.
        if (!settling) term.keys("s");
        term.checkpoint([&] { EXPECT_TRUE(onScreen(settling ? "Contas abatidas ! ! !" : "Contas Canceladas...")); });
        term.key(kEnter);
      }
      term.key(kEsc);
      routine();
      expectAtRest(c.what);
      EXPECT_EQ(text(store::kSaida, due5, "PAGA"), "N") << c.what;
      EXPECT_FALSE(deleted(due5)) << c.what;
    }
  }
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
}

TEST_F(AccountTest, EveryWayOutLeavesTheTablesAtRestWithNothingWritten) {
  const long due5 = line(5);
  struct Case { const char* what; std::function<void()> script; void (*routine)(); };
  const Case cases[] = {
      {"Esc at the operator prompt", [&] { term.key(kEsc); }, ABATE_CONTA},
      {"Esc in the client list", [&] { seller(); term.keys("MAR").key(kEsc); }, ABATE_CONTA},
      {"Esc in the dates", [&] { seller(); choose("MARIA"); term.key(kEsc); }, ABATE_CONTA},
      {"another key in the list shows it again", [&] { term.keys("MAR").key(kTab).key(kEsc); }, CANC_CONTA},
      {"Esc in the dates, cancelling", [&] { choose("MARIA"); term.key(kEsc); }, CANC_CONTA},
      {"Esc at the restore question",
       [&] { choose("MARIA"); period("01012027", "10012027"); term.key(kF1).keys("ss").key(kEsc).key(kEsc); },
       CANC_CONTA},
      {"other keys are ignored by the grid",
       [&] { choose("MARIA"); period("01012027", "10012027"); term.keys("x").key(kEnter).key(kF3).key(kEsc); },
       CANC_CONTA},
  };
  for (const Case& c : cases) {
    // The script only queues keys; the routine on the next line plays them.
    c.script();
    c.routine();
    expectAtRest(c.what);
    EXPECT_FALSE(deleted(due5)) << c.what;
    EXPECT_EQ(text(store::kSaida, due5, "PAGA"), "N") << c.what;
    engine::db().select(store::kSaida);
    EXPECT_TRUE(engine::db().rlock()) << c.what << ": no lock left behind";
    // The probe above takes the lock itself, so it has to be given back before the next case opens
    // a screen on the same line.
    engine::db().unlock();
  }
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
}

TEST_F(AccountTest, CancellingDeletesTheLinesAndGivesBackOnlyTheStockThatWasTaken) {
  struct Line { const char* what; testing::Fields fields; bool deletedAfter; };
  // CAFE starts at 10 and ARROZ at 20. With "s" only the booked line returns its 3, giving 13: the
  // unbooked 4 were never taken, and the paid 2 and later 6 are outside the view. ARROZ stays at
  // 20 because the renamed line's code matches but its name does not. With "n" the same lines are
  // deleted and both stocks stay.
  struct Case { const char* restore; double cafeAfter; double arrozAfter; };
  // Booked line of 3 CAFE, unbooked line of 4 CAFE, booked line of 5 ARROZ whose goods were
  // renamed after the sale, booked paid line of 2 CAFE in the period, booked line of 6 CAFE
  // due outside it.
  for (const Case c : {Case{"s", 13, 20}, Case{"n", 10, 20}}) {
    // Each case adds its own five lines. The paid and later lines of the first case are still live
    // in the second, but they stay outside its view and so do not disturb the totals.
    owes(maria);
    const long booked = line(5);
    const long unbooked = line(6, {{"QTDE", num(4)}, {"BAIXA", false}});
    const long renamed = line(7, {{"MERCADORIA", "ARROZ AGULHINHA"}, {"MERCACOD", num(2)}, {"QTDE", num(5)}});
    const long paid = line(8, {{"PAGA", "S"}, {"QTDE", num(2)}});
    const long later = line(20, {{"QTDE", num(6)}});
    choose("MARIA");
    period("01012027", "10012027");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("ARROZ AGULHINHA")); });
    term.key(kF1);
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Deseja realmente cancelar contas do cliente ?")); });
    term.keys("s");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Tem certeza ?")); });
    term.keys("s");
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Deseja restaurar o estoque ?")); });
    term.keys(c.restore);
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Contas Canceladas...")); });
    term.key(kEnter);
    term.checkpoint([this] { EXPECT_EQ(grid().find("CAFE TORRADO"), std::string::npos); });
    term.key(kEsc);
    CANC_CONTA();

    for (long recno : {booked, unbooked, renamed}) EXPECT_TRUE(deleted(recno)) << c.restore << " line " << recno;
    for (long recno : {paid, later}) EXPECT_FALSE(deleted(recno)) << c.restore << " line " << recno;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), c.cafeAfter) << c.restore;
    EXPECT_DOUBLE_EQ(number(store::kEstoque, arroz, "QTDE"), c.arrozAfter) << c.restore;
    EXPECT_EQ(text(store::kCliente, maria, "DEVE"), "S");
    expectAtRest(c.restore);
    // Back to the stock of the fixture for the next case.
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
    store::R_LOCK();
    engine::db().put("QTDE", num(10));
    store::U_LOCK();
  }
}

TEST_F(AccountTest, ARestoreFindsTheGoodsByNameAndCodeTogether) {
  // A second goods item named like the first, with another code: the line's code decides.
  const long twin = addGoods("CAFE TORRADO", 50);
  // The default QTDE of 3 goes to the twin, 50 + 3 = 53, while the first CAFE TORRADO stays at 10.
  line(5, {{"MERCACOD", num(static_cast<double>(twin))}});
  line(6, {{"MERCACOD", num(99)}, {"QTDE", num(7)}});  // no item has this code: nothing restored
  choose("MARIA");
  period("01012027", "10012027");
  term.key(kF1).keys("sss");
  term.key(kEnter).key(kEsc);
  CANC_CONTA();
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10);
  EXPECT_DOUBLE_EQ(number(store::kEstoque, twin, "QTDE"), 53);
  // The line whose code matches no goods is deleted too: a failed search for the goods skips the
  // restore, not the cancellation.
  EXPECT_EQ(liveRecords(store::kSaida), 0);
}

// Two stations working on the same client's account at once, through their screens: one in
// this process, the other forked with tables of its own (its locks conflict with ours).
class TwoStationsTest : public AccountTest {
 protected:
  static constexpr int kLines = 120;

  void settleAll(const char* date) {
    settledOn(date);
    choose("MARIA");
    period("01012027", "31012027");
    term.key(kF1).keys("ss").key(kEnter).key(kEsc);
    ABATE_CONTA();
  }
  void cancelAll() {
    choose("MARIA");
    period("01012027", "31012027");
    term.key(kF1).keys("sss").key(kEnter).key(kEsc);
    CANC_CONTA();
  }
  // Runs both at the same moment: `other` in a second station, `ours` here.
  void together(const std::function<void()>& other, const std::function<void()>& ours) {
    // The signal holds the second station until its tables are open, so that its start-up time
    // does not let this process finish the walk alone.
    testkit::Signal go;
    testkit::Station station([&] {
      engine::db().closeAll();  // the parent keeps its files and locks
      store::DATAINIT();
      go.wait();
      other();
      // Failures recorded in the forked process stay in its own memory; the exit code is what
      // carries them back to this test.
      return ::testing::Test::HasFailure() ? 1 : 0;
    });
    go.post();
    ours();
    EXPECT_EQ(station.exitCode(), 0);
  }
};

TEST_F(TwoStationsTest, EveryLineIsSettledOrCancelledOnceAndTheStockGetsBackWhatWasCancelled) {
  struct Case { const char* what; bool otherCancels, weCancel; };
  const Case cases[] = {
      {"both cancel", true, true},
      {"one settles, one cancels", false, true},
      {"both settle", false, false},
  };
  for (const Case& c : cases) {
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.go(cafe);
    store::R_LOCK();
    // Starting from zero with lines of 1 each makes the final stock equal the number of cancelled
    // lines; a line given back twice would show as one too many.
    w.put("QTDE", num(0));
    store::U_LOCK();
    std::vector<long> lines;
    // Due days cycle through 1 to 28, so all 120 lines fall in the period of 1 to 31 January that
    // both stations type.
    for (int i = 0; i < kLines; ++i) lines.push_back(line(1 + i % 28, {{"QTDE", num(1)}}));

    together([&] { c.otherCancels ? cancelAll() : settleAll("20012027"); },
             [&] { c.weCancel ? cancelAll() : settleAll("21012027"); });

    int cancelled = 0;
    for (long recno : lines) {
      const std::string paga = text(store::kSaida, recno, "PAGA");
      // Which station reaches a line first varies from run to run, so each line is judged by its
      // own outcome: deleted and still unpaid, or live and paid on one of the two settlement
      // dates.
      if (deleted(recno)) {
        ++cancelled;
        EXPECT_EQ(paga, "N") << c.what << ": a settled line was cancelled too, line " << recno;
        continue;
      }
      EXPECT_EQ(paga, "S") << c.what << ": line " << recno << " neither settled nor cancelled";
      const core::Date paidOn = field(store::kSaida, recno, "DATAMOV").date();
      EXPECT_TRUE(paidOn == ymd(2027, 1, 20) || paidOn == ymd(2027, 1, 21)) << c.what;
    }
    EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), cancelled) << c.what << ": stock given back once per line";
    // The total is predictable only when both stations do the same thing; in the mixed case any
    // split is valid as long as the stock agrees with it.
    if (c.otherCancels && c.weCancel) {
      EXPECT_EQ(cancelled, kLines) << c.what;
    }
    if (!c.otherCancels && !c.weCancel) {
      EXPECT_EQ(cancelled, 0) << c.what;
    }
    for (long recno : lines) {  // the next case starts with no line of its own
      w.select(store::kSaida);
      w.go(recno);
      store::NET_DEL();
    }
  }
}

}  // namespace
}  // namespace movements
