// COMISIONA: the employee's lines due in the period, paid only or all, the commission on the
// gross value, the detailed and simplified sheets with the same total.
#include "reports/movement_reports.h"

#include "registers/employees_register.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using testing::num;

class CommissionSheetTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    addCoded(store::kFuncion, {{"NOME", core::Value("CARLOS VENDEDOR")}, {"PORCENT", num(5)}});
    addCoded(store::kFuncion, {{"NOME", core::Value("BEATRIZ CAIXA")}, {"PORCENT", num(12)}});
    line(1, day(2), "S", "ARROZ TIPO 1 5KG", 2, 10, 10);  // 1.00: the discount does not reduce it
    line(1, day(4), "N", "LEITE INTEGRAL 1L", 3, 4.79, 0);  // 0.7185 rounds to 0.72
    line(1, day(20), "S", "FORA DO PERIODO", 1, 100, 0);
    line(2, day(2), "S", "DE OUTRA FUNCIONARIA", 1, 100, 0);
    erase(store::kSaida, line(1, day(2), "S", "LINHA APAGADA", 1, 100, 0));
    engine::db().select(store::kFuncion);
    engine::db().go(1);
  }
  long line(double funcod, core::Date due, const char* paga, const char* goods, double qtde, double preco, double desconto) {
    return add(store::kSaida, {{"FUNCOD", num(funcod)}, {"VENCIMENTO", core::Value(due)}, {"DATAMOV", core::Value(due)},
                               {"PAGA", core::Value(paga)}, {"MERCADORIA", core::Value(goods)}, {"QTDE", num(qtde)},
                               {"XPRECO", num(preco)}, {"DESCONTO", num(desconto)}});
  }
  void answers(int unpaid, int detailed) {
    term.key(kEnter);  // "Sim"
    typeText("01032024");
    term.key(kEnter);
    typeText("10032024");
    term.key(kEnter);
    term.key(unpaid).key(detailed);
  }
};

TEST_F(CommissionSheetTest, PrintsTheSheetAsChosen) {
  struct Case {
    int unpaid, detailed;
    const char* golden;
  };
  for (const Case& c : {Case{kEnter, kEnter, "comisiona_detalhada.prn"}, Case{'N', kEnter, "comisiona_pagas.prn"},
                        Case{kEnter, 'N', "comisiona_simplificada.prn"}}) {
    SCOPED_TRACE(c.golden);
    std::filesystem::remove_all("impressos");
    answers(c.unpaid, c.detailed);
    COMISIONA();
    expectGolden(onlyJob(), "reports", c.golden);
    EXPECT_EQ(engine::db().currentArea(), store::kFuncion);
    engine::db().select(store::kSaida);
    EXPECT_EQ(engine::db().filterText(), store::kRestingFilterText);
    engine::db().select(store::kFuncion);
  }
}

TEST_F(CommissionSheetTest, TheSimplifiedSheetHasTheDetailedTotal) {
  for (int detailed : {static_cast<int>(kEnter), static_cast<int>('N')}) {
    answers(kEnter, detailed);
    COMISIONA();
  }
  const auto list = jobs();
  ASSERT_EQ(list.size(), 2u);
  const std::string total = "Total a receber.....:  R$      1.72";
  EXPECT_NE(print::testing::readFile(list[0]).find(total), std::string::npos);
  EXPECT_NE(print::testing::readFile(list[1]).find(total), std::string::npos);
}

// The employees' print menu stays open: the sheet printed right after the list of employees is
// the highlighted employee's, not a blank one from past the last record.
TEST_F(CommissionSheetTest, TheSheetRightAfterTheListIsTheHighlightedEmployees) {
  term.key(kF4).key(kEnter).key(kEnter);  // "Geral", "Sim"
  term.key(kDown).key(kDown).key(kEnter);  // "Comissão"
  answers(kEnter, 'N');
  term.key(kEsc).key(kEsc);  // the pull-down, the register
  registers::CADFUNC();
  const auto list = jobs();
  ASSERT_EQ(list.size(), 2u);
  expectGolden(print::testing::readFile(list[1]), "reports", "comisiona_simplificada.prn");
}

TEST_F(CommissionSheetTest, NoOrEscPrintsNothing) {
  term.key('N');
  COMISIONA();
  term.key(kEnter).key(kEsc);
  COMISIONA();
  EXPECT_TRUE(jobs().empty());
}

}  // namespace
}  // namespace reports
