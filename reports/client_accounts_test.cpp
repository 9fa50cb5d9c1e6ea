// CLICON: the current client's lines due in the range entered, with or without the paid ones,
// their discount column and totals; the range cannot be entered reversed; Esc prints nothing.
#include "reports/people_reports.h"

#include "reports/report_test_shop.h"
#include "terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using testing::Fields;
using testing::num;

// Client 1 has two lines due in early March, one unpaid and one paid. Every other line fails just
// one condition of the report's filter, so a condition that stops working shows up as an extra
// row.
class ClientAccountsTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    addCoded(store::kCliente, {{"NOME", core::Value("JOSE DA SILVA")}, {"DEVE", core::Value("S")}});
    addCoded(store::kCliente, {{"NOME", core::Value("MARIA SILVA")}, {"DEVE", core::Value("S")}});
    line("JOSE DA SILVA", 1, day(3), "N", "ARROZ TIPO 1 5KG PACOTE PLASTICO REFORCADO", 2, 10, 10);  // discount 2.00
    line("JOSE DA SILVA", 1, day(4), "S", "LEITE INTEGRAL 1L", 1, 5.5, 0);
    // This line is only out of the range; the following ones differ only in client, in code under
    // the same name, and in being deleted.
    line("JOSE DA SILVA", 1, day(20), "N", "FORA DO PERIODO", 1, 1, 0);
    line("MARIA SILVA", 2, day(3), "N", "OUTRA CLIENTE", 1, 1, 0);
    line("JOSE DA SILVA", 2, day(3), "N", "MESMO NOME OUTRO CODIGO", 1, 1, 0);
    erase(store::kSaida, line("JOSE DA SILVA", 1, day(3), "N", "LINHA APAGADA", 1, 1, 0));
    engine::db().select(store::kCliente);
    // CLICON reports on the current client record, so the fixture leaves the first client
    // selected.
    engine::db().go(1);
  }
  long line(const char* client, double code, core::Date due, const char* paga, const char* goods, double qtde,
            double preco, double desconto) {
    return add(store::kSaida, {{"CLIENTE", core::Value(client)}, {"CODIGO", num(code)}, {"VENCIMENTO", core::Value(due)},
                               {"DATAMOV", core::Value(due)}, {"PAGA", core::Value(paga)}, {"NUMERO", core::Value("00000012")},
                               {"MERCADORIA", core::Value(goods)}, {"QTDE", num(qtde)}, {"XPRECO", num(preco)},
                               {"DESCONTO", num(desconto)}});
  }
  // The keys are queued before CLICON runs and are consumed when its form reads them.
  void range(const std::string& from, const std::string& to) {
    typeText(from);
    term.key(kEnter);
    typeText(to);
    term.key(kEnter);
  }
};

TEST_F(ClientAccountsTest, PrintsTheClientsLinesDueInTheRange) {
  struct Case {
    int includePaid;  // the answer to "Incluir contas pagas ?"
    const char* golden;
  };
  // Esc at the question about paid accounts counts as a no, so it shares the golden page of 'N'.
  for (const Case& c : {Case{kEnter, "clicon_pagas.prn"}, Case{'N', "clicon.prn"}, Case{kEsc, "clicon.prn"}}) {
    SCOPED_TRACE(c.golden);
    // Pages of the earlier case are removed because onlyJob expects a single one.
    std::filesystem::remove_all("impressos");
    range("01032024", "10032024");
    term.key(c.includePaid);
    CLICON();
    expectGolden(onlyJob(), "reports", c.golden);
    // The report must hand back the client area as current and leave the resting filter on the
    // sale lines.
    EXPECT_EQ(engine::db().currentArea(), store::kCliente);
    engine::db().select(store::kSaida);
    EXPECT_EQ(engine::db().filterText(), store::kRestingFilterText);
    engine::db().select(store::kCliente);
  }
}

TEST_F(ClientAccountsTest, AClientWithNoLinesInTheRangeGetsZeroTotals) {
  // The range ends on the 2nd, a day before the client's first line is due. The report is still
  // printed, with zero totals.
  range("01032024", "02032024");
  term.key(kEnter);
  CLICON();
  const std::string printed = onlyJob();
  EXPECT_NE(printed.find("Valor geral das compras.......: R$      0.00"), std::string::npos);
  EXPECT_EQ(printed.find("ARROZ"), std::string::npos);
}

TEST_F(ClientAccountsTest, AStartAfterTheEndIsRefusedUntilTheRangeIsInOrder) {
  typeText("20032024");
  term.key(kEnter);  // refused: the end is still today
  // The cursor is still on the form's row and left of column 30, where the end date begins, so the
  // Enter did not leave the start date.
  term.checkpoint([&] { EXPECT_EQ(cursor().first, 12); EXPECT_LT(cursor().second, 30); });
  range("01032024", "10032024");
  term.key(kEnter);
  CLICON();
  EXPECT_NE(onlyJob().find("ARROZ"), std::string::npos);
}

TEST_F(ClientAccountsTest, EscAtTheRangePrintsNothing) {
  term.key(kEsc);
  CLICON();
  EXPECT_TRUE(jobs().empty());
}

}  // namespace
}  // namespace reports
