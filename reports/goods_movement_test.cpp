// RELMOV: the goods chosen from the list, its inflow lines with their supplier (the first live
// one of that code, blanks when none) and its sale lines, paid or not; Esc or "Não" prints nothing.
#include "reports/movement_reports.h"

#include "core/cp850.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using testing::num;

// The shop behind the golden prints. Its records are chosen so that each selection the report
// makes has a line that must appear and one that must not.
class GoodsMovementTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    addGoods("ARROZ TIPO 1 5KG", 10);
    addGoods("LEITE INTEGRAL 1L", 5);
    addGoods("SEM MOVIMENTO", 0);
    supplier(1, "DISTRIBUIDORA SILVA LTDA");
    // Code 2 belongs to one erased supplier and then two live ones. The lookup has to pass over
    // the erased record and keep LATICINIOS SERRA, not the later duplicate.
    erase(store::kFornec, supplier(2, "FORNECEDOR APAGADO"));
    supplier(2, "LATICINIOS SERRA");
    supplier(2, "OUTRO COM O MESMO CODIGO");
    inflow(1, day(1), "ARROZ TIPO 1 5KG", 20);
    inflow(2, day(2), "ARROZ TIPO 1 5KG", 5);
    inflow(99, day(3), "ARROZ TIPO 1 5KG", 1);  // no supplier has the code
    inflow(1, day(3), "LEITE INTEGRAL 1L", 12);
    // This line matches the goods by name, and the report itself tests nothing but the name, so it
    // stays out only if the area hides deleted records.
    erase(store::kEntradas, inflow(1, day(4), "ARROZ TIPO 1 5KG", 7));
    sale("JOSE DA SILVA", day(4), "S", "ARROZ TIPO 1 5KG", 2);
    sale("ANA SOUZA", day(10), "N", "ARROZ TIPO 1 5KG", 1);
    sale("ANA SOUZA", day(10), "N", "LEITE INTEGRAL 1L", 3);
    erase(store::kSaida, sale("APAGADA", day(4), "S", "ARROZ TIPO 1 5KG", 9));
  }
  // Like inflow() and sale(), passes on what add() returns, so that a new record can be handed
  // straight to erase().
  long supplier(double code, const char* name) {
    return add(store::kFornec, {{"CODIGO", num(code)}, {"NOME", core::Value(name)}});
  }
  long inflow(double supplierCode, core::Date date, const char* goods, double qtde) {
    return add(store::kEntradas, {{"EMPRESACOD", num(supplierCode)}, {"DATA", core::Value(date)},
                                  {"MERCADORIA", core::Value(goods)}, {"QTDE", num(qtde)}});
  }
  long sale(const char* client, core::Date due, const char* paga, const char* goods, double qtde) {
    return add(store::kSaida, {{"CLIENTE", core::Value(client)}, {"VENCIMENTO", core::Value(due)}, {"PAGA", core::Value(paga)},
                               {"MERCADORIA", core::Value(goods)}, {"QTDE", num(qtde)}});
  }
};

TEST_F(GoodsMovementTest, PrintsTheChosenGoodsInflowsAndSales) {
  struct Case {
    const char* search;
    const char* golden;
  };
  // An empty search accepts the record the list opens on, ARROZ; "SEM" moves to the goods that
  // have no inflow and no sale.
  for (const Case& c : {Case{"", "relmov.prn"}, Case{"SEM", "relmov_sem_movimento.prn"}}) {
    SCOPED_TRACE(c.golden);
    // Jobs of the previous case are removed, so that onlyJob() finds just this one.
    std::filesystem::remove_all("impressos");
    engine::db().select(store::kEstoque);
    engine::db().go(1);  // the list opens on the current goods
    typeText(c.search);
    term.key(kEnter);
    term.key(kEnter);  // "Sim"
    RELMOV();
    expectGolden(onlyJob(), "reports", c.golden);
  }
}

TEST_F(GoodsMovementTest, TheLookupAnswersAsAScanOfTheSuppliers) {
  const SupplierName name = supplierIndex();
  // The lookup answers the name as stored, padded to the field's width, hence the trim. An unknown
  // code answers exactly 50 blanks, which keeps the report's columns aligned.
  EXPECT_EQ(core::trimRight(name(1)), "DISTRIBUIDORA SILVA LTDA");
  EXPECT_EQ(core::trimRight(name(2)), "LATICINIOS SERRA");
  EXPECT_EQ(name(99), std::string(50, ' '));
}

// Three runs in turn: Esc in the list, then goods chosen but "N" to the question, then goods
// chosen and Esc at the question. The job folder is checked once, after all of them.
TEST_F(GoodsMovementTest, EscInTheListOrNoToTheQuestionPrintsNothing) {
  term.key(kEsc);
  RELMOV();
  term.key(kEnter).key('N');
  RELMOV();
  term.key(kEnter).key(kEsc);
  RELMOV();
  EXPECT_TRUE(jobs().empty());
}

}  // namespace
}  // namespace reports
