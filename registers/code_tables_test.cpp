#include "registers/code_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "core/cp850.h"
#include "registers/goods_register.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"
#include "testing/station_process.h"

namespace registers {
namespace {

using testkit::ShopTest;
using namespace terminal;

std::string trimmed(const core::Value& v) { return std::string(core::trimRight(v.str())); }

class CodeTables : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    add(store::kUnidade, {{"UNIDADE", "KG"}, {"REFERENCIA", "QUILOGRAMA"}});
    add(store::kGrupos, {{"GRUPO", "BEBIDAS"}});
  }
};

TEST_F(CodeTables, UnitsEditorAddsEditsAndDeletesInPlace) {
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("F1 - Nova unidade de medida / F2 - Alterar unidade / F3 - Exclui"));
    EXPECT_TRUE(onScreen("UNIDADE"));  // headed by the field names
    EXPECT_TRUE(onScreen("QUILOGRAMA"));
  });
  term.key(kF1).keys("cx").key(kEnter).keys("caixa").key(kEnter);  // typed kg-style: stored upper case
  term.key(kF1).key(kEsc);                                          // a blank unit stays
  term.key(kF3);
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Deseja realmente excluir a unidade selecionada ?")); });
  term.keys("n");
  term.key(kLeft).key(kRight).key(kTab);  // other keys do nothing
  term.key(kEsc);
  UNICONF();
  EXPECT_TRUE(onScreen("Controle de estoque 1.05"));
  auto all = rows(store::kUnidade);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(trimmed(all[1].fields["UNIDADE"]), "CX");
  EXPECT_EQ(trimmed(all[1].fields["REFERENCIA"]), "caixa");
  EXPECT_EQ(trimmed(all[2].fields["UNIDADE"]), "");
  for (const auto& row : all) EXPECT_FALSE(row.deleted);
}

TEST_F(CodeTables, BlankUnitLeftByF1IsFoundByTheGoodsLookup) {
  term.key(kF1).key(kEsc).key(kEsc);
  UNICONF();
  core::Value um("   ");
  EXPECT_TRUE(GETUNI(um));  // no picker opens: the blank unit matches
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(CodeTables, GroupsEditorRenamesAndDeletes) {
  term.checkpoint([&] { EXPECT_TRUE(onScreen("F1 - Novo grupo / F2 - Alterar grupo / F3 - Exclui")); });
  term.key(kF2).keys("refrigerantes").key(kEnter);
  term.key(kF1).key(kEsc);
  term.key(kF3).keys("s");
  term.checkpoint([&] { EXPECT_TRUE(onScreen("REFRIGERANTES")); });
  term.key(kEsc);
  GRUPOCAD();
  auto all = rows(store::kGrupos);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(trimmed(all[0].fields["GRUPO"]), "REFRIGERANTES");
  EXPECT_FALSE(all[0].deleted);
  EXPECT_TRUE(all[1].deleted);  // the blank group F1 left, highlighted when F3 came
}

// A unit form open on this station holds its record's lock: another station's edit of the same
// record waits until the form closes, and its write lands after the form's.
TEST_F(CodeTables, OpenUnitFormKeepsAnotherStationWaiting) {
  std::optional<testkit::Station> other;
  term.key(kF2);
  term.checkpoint([&] {
    other.emplace([] {
      engine::Workspace station;
      station.select(store::kUnidade);
      station.use(store::tableDef(store::kUnidade).path, engine::OpenMode::Shared);
      station.go(1);
      store::R_LOCK(station);
      station.put("REFERENCIA", core::Value("OUTRA ESTACAO"));
      store::U_LOCK(station);
      station.closeAll();
      return 0;
    });
    usleep(400 * 1000);
    EXPECT_TRUE(other->running()) << "the other station did not wait for the lock";
  });
  term.key(kEnter).keys("QUILO").key(kCtrlY).key(kEnter);
  term.key(kEsc);
  UNICONF();
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->exitCode(), 0);
  EXPECT_EQ(trimmed(field(store::kUnidade, 1, "REFERENCIA")), "OUTRA ESTACAO");
}

}  // namespace
}  // namespace registers
