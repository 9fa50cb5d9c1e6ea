// ARECEBER: which clients are due today, by tolerance, payment and due date; the printed list.
#include "reports/movement_reports.h"

#include "core/cp850.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using testing::num;

// Adds clients and sale lines to the test shop and reads back which clients clientsDueToday()
// picks. A client's code is its record number, so tests that write codes 1, 2 and 3 rely on the
// order in which the clients were added.
class ReceivablesTest : public testing::ReportTest {
 protected:
  long client(const char* name, double tolerance) {
    return addCoded(store::kCliente, {{"NOME", core::Value(name)}, {"TOLERANCIA", num(tolerance)}});
  }
  // dueInDays counts from the fixture's day and may be negative: with 5 March 2024 as today, -1
  // gives a line due on 4 March.
  long line(const char* client, double code, int dueInDays, const char* paga = "N") {
    return add(store::kSaida, {{"CLIENTE", core::Value(client)}, {"CODIGO", num(code)},
                               {"VENCIMENTO", core::Value(today.plusDays(dueInDays))}, {"PAGA", core::Value(paga)},
                               {"MERCADORIA", core::Value("ARROZ")}, {"QTDE", num(1)}, {"XPRECO", num(1)}});
  }
  std::vector<std::string> dueNames() {
    std::vector<std::string> out;
    for (long recno : clientsDueToday(today)) {
      // clientsDueToday() leaves the sales area selected, so the client area is selected again
      // before go().
      engine::db().select(store::kCliente);
      engine::db().go(recno);
      out.push_back(std::string(core::trimRight(engine::db().str("NOME"))));
    }
    return out;
  }
};

TEST_F(ReceivablesTest, AClientIsDueForAnUnpaidLineFromTodayToItsTolerance) {
  struct Case {
    const char* name;
    double tolerance;
    int dueInDays;
    const char* paga;
    bool listed;
  };
  // With tolerance 5 the last day is 10 March: a line due in 5 days is kept, one due in 6 falls on
  // 11 March and is not. Only "S" counts as paid, so a blank PAGA is still owed.
  const std::vector<Case> cases = {
      {"TOLERANCIA 0 HOJE", 0, 0, "N", true},        {"TOLERANCIA 0 AMANHA", 0, 1, "N", false},
      {"TOLERANCIA 5 NO QUINTO DIA", 5, 5, "N", true}, {"TOLERANCIA 5 NO SEXTO DIA", 5, 6, "N", false},
      {"VENCIDA ONTEM", 5, -1, "N", false},          {"PAGA HOJE", 5, 0, "S", false},
      {"PAGA EM BRANCO", 0, 0, " ", true},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const long recno = client(c.name, c.tolerance);
    line(c.name, static_cast<double>(recno), c.dueInDays, c.paga);
    if (c.listed) expected.push_back(c.name);
  }
  // The cases share one shop, so this also checks that the names come out in record order.
  EXPECT_EQ(dueNames(), expected);
}

TEST_F(ReceivablesTest, LinesMatchTheClientByNameAndCodeAndCountOnlyWhenLive) {
  client("JOSE DA SILVA", 5);                    // 1: two qualifying lines, printed once
  client("JOSE DA SILVA", 0);                    // 2: same name, its own line not due in tolerance 0
  erase(store::kCliente, client("APAGADO", 5));  // 3: deleted client with a due line
  client("SO LINHA APAGADA", 5);                 // 4
  line("JOSE DA SILVA", 1, 0);
  line("JOSE DA SILVA", 1, 3);
  // Due on 8 March, within client 1's tolerance, but code 2 ties it to the second client, whose
  // last day is 5 March.
  line("JOSE DA SILVA", 2, 3);
  line("APAGADO", 3, 0);
  erase(store::kSaida, line("SO LINHA APAGADA", 4, 0));
  line("SO LINHA APAGADA", 99, 0);  // another code
  EXPECT_EQ(clientsDueToday(today), std::vector<long>{1});
}

TEST_F(ReceivablesTest, PrintsTheDueClientsUnderTheHeading) {
  client("JOSE DA SILVA", 5);
  client("ANA SOUZA", 0);
  client("MARIA SILVA", 10);
  line("MARIA SILVA", 3, 10);
  // Due one day after today with tolerance 0, so ANA SOUZA is the client the list leaves out.
  line("ANA SOUZA", 2, 1);
  line("JOSE DA SILVA", 1, 2);
  // The answer is queued before the call, because the question is asked and answered inside
  // ARECEBER().
  term.key(kEnter);
  ARECEBER();
  expectGolden(onlyJob(), "reports", "areceber.prn");
}

TEST_F(ReceivablesTest, DecliningTheQuestionPrintsNothing) {
  client("JOSE DA SILVA", 5);
  line("JOSE DA SILVA", 1, 0);
  for (int key : {static_cast<int>('N'), static_cast<int>(kEsc)}) {
    term.key(key);
    ARECEBER();
  }
  EXPECT_TRUE(jobs().empty());
}

}  // namespace
}  // namespace reports
