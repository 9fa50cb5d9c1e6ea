// The supplier, client and employee reports printed from a small shop on a fixed day into a
// job folder and compared with golden files; their questions declined; the lists narrowed by
// the register's search text.
#include "reports/people_reports.h"

#include <functional>

#include "core/cp850.h"
#include "registers/clients_register.h"
#include "registers/employees_register.h"
#include "registers/suppliers_register.h"
#include "reports/report_test_shop.h"
#include "terminal/keys.h"

namespace reports {
namespace {

using namespace terminal;
using print::testing::expectGolden;
using testing::Fields;
using testing::num;

// Reports act on the selected area and its current record, so the tests fill the tables first,
// then either place the pointer through runOn or drive a whole register with queued keys.
class PeopleReportTest : public testing::ReportTest {
 protected:
  // Suppliers: active, inactive, blank ATIVO, and a deleted active one. Clients: two owing,
  // one not, one deleted. Employees: two.
  void smallShop() {
    // The first record added to each table is the one the tests reach as record 1, and the cards'
    // golden files show its fields, so new records belong after it.
    addCoded(store::kFornec, {{"NOME", core::Value("DISTRIBUIDORA SILVA LTDA")}, {"ENDERECO", core::Value("Av. Brasil, 1500")},
                              {"BAIRRO", core::Value("Centro")}, {"CIDADE", core::Value("Lavrena")}, {"CEP", core::Value("37200-000")},
                              {"ESTADO", core::Value("MG")}, {"FONE", core::Value("35 821-1234")}, {"FAX", core::Value("35 821-1235")},
                              {"CGC", core::Value("12.345.678/0001-90")}, {"INSC", core::Value("123.456.789")},
                              {"ULTIMO", core::Value(day(28, 2))}, {"ATIVO", core::Value("S")}});
    addCoded(store::kFornec, {{"NOME", core::Value("LATICINIOS SERRA")}, {"CGC", core::Value("98.765.432/0001-10")},
                              {"ATIVO", core::Value("N")}});
    addCoded(store::kFornec, {{"NOME", core::Value("ATACADO SEM SITUACAO")}});
    // Marked active before being erased, so the active list would show it if deleted records were
    // not skipped.
    erase(store::kFornec, addCoded(store::kFornec, {{"NOME", core::Value("FORNECEDOR APAGADO")}, {"ATIVO", core::Value("S")}}));

    addCoded(store::kCliente, {{"NOME", core::Value("JOSE DA SILVA")}, {"ENDERECO", core::Value("Rua Sete, 7")},
                               {"CIDADE", core::Value("Lavrena")}, {"CEP", core::Value("37.200-000")}, {"ESTADO", core::Value("MG")},
                               {"FONE", core::Value("35 821-2345")}, {"FAX", core::Value("35 821-5432")}, {"TOLERANCIA", num(5)},
                               {"CPF", core::Value("123.456.789-01")}, {"IDENTIDADE", core::Value("MG-1.234.567")},
                               {"DEVE", core::Value("S")}});
    // Owes nothing and has no SILVA in the name, so both the unpaid list and the search test must
    // leave this client out.
    addCoded(store::kCliente, {{"NOME", core::Value("ANA SOUZA")}, {"TOLERANCIA", num(0)}, {"DEVE", core::Value("N")}});
    addCoded(store::kCliente, {{"NOME", core::Value("MARIA SILVA")}, {"TOLERANCIA", num(10)}, {"DEVE", core::Value("S")}});
    // Owes and is erased, so the unpaid list must heed deletion as well as DEVE.
    erase(store::kCliente, addCoded(store::kCliente, {{"NOME", core::Value("CLIENTE APAGADO")}, {"DEVE", core::Value("S")}}));

    addCoded(store::kFuncion, {{"NOME", core::Value("CARLOS VENDEDOR")}, {"ENDERECO", core::Value("Rua Um, 1")},
                               {"CIDADE", core::Value("Lavrena")}, {"CEP", core::Value("37.200-000")}, {"ESTADO", core::Value("MG")},
                               {"FONE", core::Value("35 821-0001")}, {"CPF", core::Value("987.654.321-00")}, {"PORCENT", num(5)}});
    addCoded(store::kFuncion, {{"NOME", core::Value("BEATRIZ CAIXA")}, {"PORCENT", num(12)}});
  }

  // Stands in for the register: leaves the area selected and the pointer on recno, then calls the
  // report directly, with its answers already queued in term.
  void runOn(int area, long recno, const std::function<void()>& routine) {
    engine::db().select(area);
    engine::db().go(recno);
    routine();
  }
};

// golden is a file name under reports/golden of the source tree; area and recno are where the
// pointer stands when the routine starts.
struct GoldenCase {
  const char* golden;
  int area;
  long recno;
  std::function<void()> routine;
};

TEST_F(PeopleReportTest, EachReportPrintsAsLaidOut) {
  const std::vector<GoldenCase> cases = {
      {"fgeral.prn", store::kFornec, 1, FGERAL},      {"fativo.prn", store::kFornec, 1, FATIVO},
      {"finativo.prn", store::kFornec, 1, FINATIVO},  {"fselec.prn", store::kFornec, 1, FSELEC},
      {"clig.prn", store::kCliente, 1, CLIG},         {"inaclig.prn", store::kCliente, 1, INACLIG},
      {"fichacli.prn", store::kCliente, 1, FICHACLI}, {"fung.prn", store::kFuncion, 1, FUNG},
      {"fichafun.prn", store::kFuncion, 1, FICHAFUN},
  };
  smallShop();
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    // onlyJob expects exactly one file, so the previous case's job has to go first; the folder
    // printer creates the folder again when the next job starts.
    std::filesystem::remove_all("impressos");
    term.key(kEnter);  // "Sim"
    runOn(c.area, c.recno, c.routine);
    expectGolden(onlyJob(), "reports", c.golden);
  }
}

// The print menu stays open after a report, so a card is often printed right after a list.
// The list runs through the whole table; the card must still be the highlighted record's, not
// a blank one from past the last record.
TEST_F(PeopleReportTest, ACardPrintedRightAfterAListIsTheHighlightedRecords) {
  const struct {
    const char* golden;
    int area;
    void (*reg)();
  } cases[] = {{"fselec.prn", store::kFornec, registers::FORNECEDOR},
               {"fichacli.prn", store::kCliente, registers::CADCLIE},
               {"fichafun.prn", store::kFuncion, registers::CADFUNC}};
  smallShop();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::filesystem::remove_all("impressos");
    engine::db().select(c.area);
    engine::db().goTop();  // the register opens highlighting its first record
    // All eight keys are queued before c.reg() is entered, since it returns only after the last
    // Esc. The pull-down still has "Geral" highlighted after the list, so one Down reaches the
    // card.
    term.key(kF4).key(kEnter).key(kEnter);    // "Geral", "Sim"
    term.key(kDown).key(kEnter).key(kEnter);  // the card, "Sim"
    term.key(kEsc).key(kEsc);                 // the pull-down, the register
    c.reg();
    const auto list = jobs();
    // Job names begin with a six-digit number, so list[0] is the general list and list[1] the
    // card; the assertion stops the test before a missing second job is indexed.
    ASSERT_EQ(list.size(), 2u);
    expectGolden(print::testing::readFile(list[1]), "reports", c.golden);
  }
}

TEST_F(PeopleReportTest, DecliningTheQuestionPrintsNothing) {
  smallShop();
  const std::vector<std::pair<int, std::function<void()>>> routines = {
      {store::kFornec, FGERAL}, {store::kFornec, FSELEC},     {store::kFornec, FATIVO},  {store::kFornec, FINATIVO},
      {store::kCliente, CLIG},  {store::kCliente, FICHACLI},  {store::kCliente, INACLIG}, {store::kFuncion, FUNG},
      {store::kFuncion, FICHAFUN}};
  // Nine routines with two refusals each make 18 runs into one folder that is not cleared in
  // between, so the single check at the end covers them all.
  for (const auto& [area, routine] : routines)
    for (int key : {static_cast<int>('N'), static_cast<int>(kEsc)}) {
      term.key(key);
      runOn(area, 1, routine);
    }
  EXPECT_TRUE(jobs().empty());
}

TEST_F(PeopleReportTest, SelectiveSupplierListWithNothingToPrintSaysSoAndPrintsNothing) {
  addCoded(store::kFornec, {{"NOME", core::Value("SEM SITUACAO")}});  // blank ATIVO: neither list
  addCoded(store::kFornec, {{"NOME", core::Value("SO INATIVO")}, {"ATIVO", core::Value("N")}});
  // The first Enter accepts the question, the checkpoint looks at the screen while the message
  // waits, and the second Enter closes the message.
  term.key(kEnter).checkpoint([&] { EXPECT_TRUE(onScreen("Nenhum fornecedor ativo existente...")); }).key(kEnter);
  runOn(store::kFornec, 1, FATIVO);
  EXPECT_TRUE(jobs().empty());
}

TEST_F(PeopleReportTest, UnpaidAccountsFromTheMainMenuListClientsWhateverAreaWasCurrent) {
  smallShop();
  addGoods("ARROZ TIPO 1 5KG", 12);
  term.key(kEnter);
  // Starts on a goods record, so the routine has to select the clients itself.
  runOn(store::kEstoque, 1, INACLIG);
  const std::string printed = onlyJob();
  EXPECT_NE(printed.find("JOSE DA SILVA"), std::string::npos);
  EXPECT_NE(printed.find("MARIA SILVA"), std::string::npos);
  EXPECT_EQ(printed.find("ANA SOUZA"), std::string::npos);
  EXPECT_EQ(printed.find("ARROZ"), std::string::npos);
  // The routine does not restore the goods area: clients stays selected afterwards, and this pins
  // it for callers.
  EXPECT_EQ(engine::db().currentArea(), store::kCliente);
}

TEST_F(PeopleReportTest, TheClientsRegistersSearchTextNarrowsTheGeneralList) {
  smallShop();
  // SILVA ends both matching names rather than starting them, so the search has to look inside the
  // name.
  typeText("SILVA");
  term.key(kF4).key(kEnter);  // "Geral"
  term.key(kEnter);           // "Sim"
  term.key(kEsc).key(kEsc);   // the pull-down, then the register
  registers::CADCLIE();
  const std::string printed = onlyJob();
  EXPECT_NE(printed.find("JOSE DA SILVA"), std::string::npos);
  EXPECT_NE(printed.find("MARIA SILVA"), std::string::npos);
  EXPECT_EQ(printed.find("ANA SOUZA"), std::string::npos);
}

}  // namespace
}  // namespace reports
