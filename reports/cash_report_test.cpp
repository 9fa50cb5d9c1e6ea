// ICAIXA: counter sales and settled accounts of the period as received, unpaid sales of the
// period to receive, each amount rounded to cents; the period form; declining prints nothing.
#include "reports/movement_reports.h"

#include "core/cp850.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using testing::num;

class CashReportTest : public testing::ReportTest {
 protected:
  // A sale of the 1st settled on the 5th, a counter sale paid on the 3rd, an unpaid sale of the
  // 1st, and a deleted paid line of the 3rd.
  void SetUp() override {
    ReportTest::SetUp();
    line(day(5), "S", 2, 10, 10);   // 18.00, settled on the 5th
    line(day(3), "S", 3, 3.35, 15);  // 10.05 less 1.5075 rounded to 1.51: 8.54, at the counter
    line(day(1), "N", 1, 7.5, 0);    // 7.50 unpaid
    erase(store::kSaida, line(day(3), "S", 1, 100, 0));
  }
  long line(core::Date moved, const char* paga, double qtde, double preco, double desconto) {
    return add(store::kSaida, {{"CLIENTE", core::Value("JOSE DA SILVA")}, {"CODIGO", num(1)}, {"DATAMOV", core::Value(moved)},
                               {"VENCIMENTO", core::Value(day(1))}, {"PAGA", core::Value(paga)}, {"MERCADORIA", core::Value("ARROZ")},
                               {"QTDE", num(qtde)}, {"XPRECO", num(preco)}, {"DESCONTO", num(desconto)}});
  }
  void period(const std::string& from, const std::string& to) {
    typeText(from);
    term.key(kEnter);
    typeText(to);
    term.key(kEnter);
  }
  std::string totals(const std::string& printed) {
    std::string out;
    for (const char* label : {"recebidas....: R$ ", "no per", "Total geral...........................: R$ "}) {
      const std::size_t at = printed.find(label);
      if (at == std::string::npos) return "missing " + std::string(label);
      const std::size_t value = printed.find("R$ ", at) + 3;
      out += printed.substr(value, 9) + "|";
    }
    return out;
  }
};

TEST_F(CashReportTest, ReceivedHoldsCounterSalesAndSettlementsOfThePeriod) {
  struct Case {
    const char* from;
    const char* to;
    const char* totals;
  };
  const std::vector<Case> cases = {
      {"03032024", "05032024", "    26.54|     0.00|    26.54|"},
      {"01032024", "05032024", "    26.54|     7.50|    34.04|"},
      {"01032024", "01032024", "     0.00|     7.50|     7.50|"},
      {"04032024", "04032024", "     0.00|     0.00|     0.00|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    std::filesystem::remove_all("impressos");
    term.key(kEnter);  // "Sim"
    period(c.from, c.to);
    ICAIXA();
    EXPECT_EQ(totals(onlyJob()), c.totals);
    engine::db().select(store::kSaida);
    EXPECT_EQ(engine::db().filterText(), store::kRestingFilterText);
  }
}

TEST_F(CashReportTest, PrintsAsLaidOut) {
  term.key(kEnter);
  period("01032024", "05032024");
  ICAIXA();
  expectGolden(onlyJob(), "reports", "icaixa.prn");
}

TEST_F(CashReportTest, AnEmptyStartDateIsRefusedWithTheFormShownAgain) {
  term.key(kEnter);
  term.key(kCtrlY).key(kEnter).key(kEnter);  // start blanked, end left at today
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Datas inválidas...")); });
  term.key(kEnter);  // closes the notice
  period("01032024", "05032024");
  ICAIXA();
  EXPECT_EQ(totals(onlyJob()), "    26.54|     7.50|    34.04|");
}

TEST_F(CashReportTest, NoOrEscPrintsNothing) {
  term.key('N');
  ICAIXA();
  term.key(kEsc);
  ICAIXA();
  term.key(kEnter).key(kEsc);  // Esc in the period form
  ICAIXA();
  EXPECT_TRUE(jobs().empty());
}

}  // namespace
}  // namespace reports
