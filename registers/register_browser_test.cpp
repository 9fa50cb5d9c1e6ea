// The register pattern driven through the goods register: the grid, the search, and the new,
// alter, delete and print keys, read back from the screen and the table.
#include <gtest/gtest.h>

#include "core/cp850.h"
#include "registers/goods_register.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace registers {
namespace {

using testkit::num;
using testkit::ShopTest;
using namespace terminal;
using namespace core::literals;

class RegisterBrowser : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    add(store::kUnidade, {{"UNIDADE", "UN"}, {"REFERENCIA", "UNIDADE"}});
    add(store::kGrupos, {{"GRUPO", "MERCEARIA"}});
    add(store::kFornec, {{"CODIGO", num(1)}, {"NOME", "DISTRIBUIDORA SUL"}});
    for (const char* name : {"ARROZ TIPO 1", "CAFE", "FEIJAO E ARROZ", "ACUCAR"}) addGoods(name, 10);
    engine::db().select(store::kEstoque);
    engine::db().goTop();
  }
  bool shown(const std::string& name) const { return gridText().find(name) != std::string::npos; }
  std::string search() const { return std::string(core::trim(messageLine())); }
};

TEST_F(RegisterBrowser, OpensWithHeadingsAndTheHelpLine) {
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("Preço R$"));
    EXPECT_TRUE(shown("ARROZ TIPO 1"));
    EXPECT_TRUE(shown("ACUCAR"));
    // Row 20, centred from column 4; the cells hold codes 1 to 5, which stand for F1 to F5 and
    // which the text terminal draws as key caps.
    EXPECT_EQ(term.text(20, 4, 16), " ☺ - Novo / ☻ - ");
    EXPECT_EQ(term.composedRow(20).substr(4, 16), " 1 - Novo / 2 - ");
    EXPECT_EQ(term.attrAt(20, 10), term.attrOf("n/w*"));
  });
  term.key(kEsc);
  ESTOQUE();
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(RegisterBrowser, TypingNarrowsTheViewAndBackspaceWidensIt) {
  term.keys("arr");
  term.checkpoint([&] {
    EXPECT_TRUE(shown("ARROZ TIPO 1"));
    EXPECT_TRUE(shown("FEIJAO E ARROZ"));
    EXPECT_FALSE(shown("CAFE"));
    EXPECT_FALSE(shown("ACUCAR"));
    EXPECT_EQ(search(), "ARR");
  });
  // Keys outside 32..122 close and reopen the grid and leave the search as it was.
  for (int key : {int{kEnter}, int{kTab}, int{kDel}, int{'{'}, int{'~'}, 0xB0}) {
    term.key(key);
    term.checkpoint([&, key] {
      EXPECT_EQ(search(), "ARR") << key;
      EXPECT_FALSE(shown("CAFE")) << key;
      EXPECT_EQ(term.windowCount(), 2) << key;
    });
  }
  term.key(kBackspace);
  term.checkpoint([&] { EXPECT_EQ(search(), "AR"); });
  term.key(kBackspace).key(kBackspace);
  term.checkpoint([&] {
    EXPECT_EQ(search(), "");
    EXPECT_TRUE(shown("CAFE"));
    EXPECT_TRUE(shown("ACUCAR"));
  });
  term.keys("caf").key(kEsc);
  ESTOQUE();
  // Esc with a search text active leaves the table at its resting view.
  engine::db().select(store::kEstoque);
  EXPECT_EQ(engine::db().filterText(), "!deleted()");
}

// A paste, a fast typist or a slow link delivers several keys in one read: every one of them
// joins the search, in order.
TEST_F(RegisterBrowser, KeysTypedInABurstAllReachTheSearchInOrder) {
  term.key('f').typeAhead('e').typeAhead('i').typeAhead('j');
  term.checkpoint([&] {
    EXPECT_EQ(search(), "FEIJ");
    EXPECT_TRUE(shown("FEIJAO E ARROZ"));
    EXPECT_FALSE(shown("CAFE"));
  });
  term.key(kBackspace).typeAhead(kBackspace).typeAhead('a');
  term.checkpoint([&] { EXPECT_EQ(search(), "FEA"); });
  term.key(kEsc);
  ESTOQUE();
}

// A window delivers each typed letter as two messages, the key press and then its character;
// a burst typed faster than the search redraws is still read whole, never with a letter lost
// where the search looks whether more keys are waiting.
TEST_F(RegisterBrowser, ABurstWhoseLettersComeBehindEmptyMessagesArrivesWhole) {
  addGoods("ARROZ INTEGRAL", 5);
  term.emptyMessage().typeAhead('a');
  for (char c : std::string("rroz")) term.emptyMessage().typeAhead(c);
  term.checkpoint([&] {
    EXPECT_EQ(search(), "ARROZ");
    EXPECT_TRUE(shown("ARROZ INTEGRAL"));
  });
  term.key(kEsc);
  ESTOQUE();
}

TEST_F(RegisterBrowser, SearchIgnoresAccentsAndKeepsTheTextAsTyped) {
  addGoods(std::string("AÇÚCAR CRISTAL"_cp), 5);
  term.keys("açú"_cp);  // the terminal hands accented letters over as their code page 850 codes
  term.checkpoint([&] {
    EXPECT_EQ(search(), "AÇÚ");
    EXPECT_TRUE(shown("AÇÚCAR CRISTAL"));
    EXPECT_TRUE(shown("ACUCAR"));
    EXPECT_FALSE(shown("CAFE"));
  });
  term.key(kEsc);
  ESTOQUE();
}

TEST_F(RegisterBrowser, TheSixtyEighthSearchCharacterIsIgnored) {
  term.keys(std::string(67, 'x'));
  term.keys("y");
  term.checkpoint([&] { EXPECT_EQ(search(), std::string(67, 'X')); });
  term.key(kEsc);
  ESTOQUE();
}

TEST_F(RegisterBrowser, NewItemGetsTheNextCodeAndIsDeletedWhenItsFormIsAbandoned) {
  term.key(kF1);
  term.checkpoint([&] { EXPECT_EQ(term.text(6, 15, 6), "     5"); });  // the code, shown only
  term.key(kEsc);
  term.key(kF1).keys("SAL REFINADO").key(kEnter).keys("MERCEARIA").key(kEnter);
  term.key(kEnter);  // a blank type is refused
  term.checkpoint([&] { EXPECT_EQ(cursor(), (std::pair<int, int>{8, 55})); });
  term.key(kEsc);
  term.key(kEsc);
  ESTOQUE();
  auto all = rows(store::kEstoque);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_TRUE(all[4].deleted);
  EXPECT_EQ(all[4].fields["CODIGO"].num(), 5);
  EXPECT_TRUE(all[5].deleted);
  EXPECT_EQ(all[5].fields["CODIGO"].num(), 6);  // a deleted record still counts until compacted
}

TEST_F(RegisterBrowser, NewItemStoredWithItsCodeLeavesAViewItDoesNotMatch) {
  term.keys("arr");
  term.key(kF1).keys("SAL").key(kEnter);
  term.keys("MERCEARIA").key(kEnter).keys("T").key(kEnter).keys("UN").key(kEnter);
  for (int i = 0; i < 5; ++i) term.key(kEnter);
  term.keys("N").key(kPgDn).keys("s");
  term.checkpoint([&] {
    EXPECT_FALSE(shown("SAL"));  // the search text ARR hides it
    EXPECT_EQ(search(), "ARR");
  });
  term.key(kEsc);
  ESTOQUE();
  auto all = rows(store::kEstoque);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_FALSE(all[4].deleted);
  EXPECT_EQ(all[4].fields["CODIGO"].num(), 5);
  EXPECT_EQ(std::string(core::trimRight(all[4].fields["NOME"].str())), "SAL");
  EXPECT_EQ(all[4].fields["TIPO"].str(), "T");
}

TEST_F(RegisterBrowser, DeleteAsksWithTheTrimmedNameAndActsOnlyOnSim) {
  term.key(kDown);  // CAFE
  term.key(kF3);
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Deseja realmente excluir CAFE ?")); });
  term.keys("n");
  term.checkpoint([&] { EXPECT_TRUE(shown("CAFE")); });
  term.key(kF3).keys("s");
  term.checkpoint([&] { EXPECT_FALSE(shown("CAFE")); });
  term.key(kEsc);
  ESTOQUE();
  auto all = rows(store::kEstoque);
  EXPECT_FALSE(all[0].deleted);
  EXPECT_TRUE(all[1].deleted);
}

TEST_F(RegisterBrowser, QuickMovementAndAlterActOnTheHighlightedItem) {
  term.key(kDown).key(kDown);  // FEIJAO E ARROZ
  term.key(kF5).keys("5").key(kEnter).keys("20").key(kEnter).keys("s");
  term.checkpoint([&] { EXPECT_TRUE(onScreen("A quantidade de saida é superior ao estoque")); });
  term.key(kEnter);
  term.key(kF2);
  term.checkpoint([&] { EXPECT_EQ(term.text(4, 15, 14), "FEIJAO E ARROZ"); });
  term.key(kEsc);
  term.key(kEsc);
  ESTOQUE();
  EXPECT_EQ(field(store::kEstoque, 3, "QTDE").num(), 15);
  EXPECT_EQ(field(store::kEstoque, 1, "QTDE").num(), 10);
}

// The quick movement's fields hold whole numbers: a decimal point ends the number there.
TEST_F(RegisterBrowser, QuickMovementTakesADecimalPointAsTheEndOfTheNumber) {
  term.key(kF5).keys("1.5").key(kEnter).keys("2,7").key(kEnter).keys("s");  // ARROZ TIPO 1
  term.key(kEsc);
  ESTOQUE();
  EXPECT_EQ(field(store::kEstoque, 1, "QTDE").num(), 10 + 1 - 2);
}

TEST_F(RegisterBrowser, KeysOnAnEmptyViewActOnNoRecord) {
  term.keys("zzz");
  term.key(kF3);
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Deseja realmente excluir  ?")); });
  term.keys("s");
  term.key(kF5).keys("5").key(kEnter).key(kEnter).keys("s");
  term.key(kEsc);
  ESTOQUE();
  for (const auto& row : rows(store::kEstoque)) {
    EXPECT_FALSE(row.deleted);
    EXPECT_EQ(row.fields.at("QTDE").num(), 10);
  }
}

TEST_F(RegisterBrowser, PrintPullDownRunsTheRegisteredReportOnTheCurrentItem) {
  std::string printed;
  setReport("FICHAMERC", [&] { printed = core::trimRight(engine::db().str("NOME")); });
  term.key(kDown).key(kF4);
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("Geral"));
    EXPECT_TRUE(onScreen("Selecionada"));
    EXPECT_TRUE(onScreen("Impressão geral"));  // the first item's message
  });
  term.key(kEsc);
  // A routine item leaves the pull-down open; Esc closes it.
  term.key(kF4).key(kDown).key(kEnter).key(kEsc);  // "Selecionada"
  term.key(kF4).key(kEnter).key(kEsc);             // "Geral": no report registered, nothing happens
  term.key(kEsc);
  ESTOQUE();
  registersState().reports.clear();
  EXPECT_EQ(printed, "CAFE");
  EXPECT_EQ(term.windowCount(), 1);
}

}  // namespace
}  // namespace registers
