// Confirmed writes of the register forms, the goods quick movement and the code-table editors
// against other stations (child processes on the same shop folder) and values too wide for
// their fields.
#include "registers/confirmed_write.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/cp850.h"
#include "registers/clients_register.h"
#include "registers/code_tables.h"
#include "registers/employees_register.h"
#include "registers/goods_register.h"
#include "registers/suppliers_register.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"
#include "testing/station_process.h"

namespace registers {
namespace {

using testkit::num;
using testkit::ShopTest;
using namespace terminal;

std::string trimmed(const core::Value& v) { return std::string(core::trimRight(v.str())); }

// Another station opens the table of `area`, stands on `recno`, runs `change` and ends; this
// station waits for it.
void atOtherStation(int area, long recno, const std::function<void(engine::Workspace&)>& change) {
  testkit::Station other([&] {
    engine::Workspace station;
    station.select(area);
    station.use(store::tableDef(area).path, engine::OpenMode::Shared);
    station.go(recno);
    change(station);
    station.closeAll();
    return 0;
  });
  EXPECT_EQ(other.exitCode(), 0) << "the other station failed";
}

// Five sales of one item each, booked one by one under the record lock.
void fiveSales(engine::Workspace& s) {
  for (int i = 0; i < 5; ++i) {
    store::R_LOCK(s);
    s.put("QTDE", num(s.num("QTDE") - 1));
    store::U_LOCK(s);
  }
}

void deleteIt(engine::Workspace& s) { store::NET_DEL(s); }

TEST(FieldWords, TakesTheLabelUpToItsColonWithoutTheDots) {
  struct Case { const char* label; const char* words; };
  const Case cases[] = {
      {"Quantidade.:", "Quantidade"},          {"Preço de custo..:", "Preço de custo"},
      {"Telefone..: (0xx)", "Telefone"},       {"Porcentagem...: %", "Porcentagem"},
      {"Cod. p/ fornecededor:", "Cod. p/ fornecededor"}, {"NOME", "NOME"},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldWords(c.label), c.words) << c.label;
}

TEST(Changed, ComparesTextWithoutTrailingBlanksAndNumbersByValue) {
  EXPECT_FALSE(changed(core::Value("CAFE      "), core::Value("CAFE")));
  EXPECT_TRUE(changed(core::Value("CAFE"), core::Value("CAFE EXTRA")));
  EXPECT_FALSE(changed(core::Value::number(10, 7, 0), core::Value::number(10, 10, 2)));
  EXPECT_TRUE(changed(core::Value::number(10, 7, 0), core::Value::number(9, 7, 0)));
  EXPECT_FALSE(changed(core::Value(core::Date()), core::Value(core::Date())));
  EXPECT_TRUE(changed(core::Value(core::Date()), core::Value(*core::Date::fromYmd(2027, 1, 10))));
}

class ConfirmedWrites : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    add(store::kUnidade, {{"UNIDADE", "KG"}, {"REFERENCIA", "QUILOGRAMA"}});
    add(store::kGrupos, {{"GRUPO", "MERCEARIA"}});
    add(store::kFornec, {{"CODIGO", num(1)}, {"NOME", "DISTRIBUIDORA SUL"}, {"ATIVO", "S"}});
    cafe = addGoods("CAFE TORRADO", 10,
                    {{"TIPO", "T"}, {"UM", "KG"}, {"GRUPO", "MERCEARIA"}, {"PERECIVEL", "N"}, {"FORNECEDOR", num(1)}});
    at(store::kEstoque, cafe);
  }
  void at(int area, long recno) {
    engine::db().select(area);
    engine::db().go(recno);
  }
  long cafe = 0;
};

// Every register form, open while another station changes a field the operator does not touch:
// the operator's new name is written and the other station's change stays.
TEST_F(ConfirmedWrites, FormsWriteOnlyWhatTheOperatorChanged) {
  long cliente = add(store::kCliente, {{"CODIGO", num(1)}, {"NOME", "ANA"}, {"TOLERANCIA", num(5)}, {"DEVE", "N"}});
  long funcionario = add(store::kFuncion, {{"CODIGO", num(1)}, {"NOME", "BETO"}, {"PORCENT", num(3)}});
  struct Case {
    const char* form;
    std::function<bool()> run;
    int area;
    long recno;
    std::function<void(engine::Workspace&)> change;
    const char* field;
    double expected;
  };
  const Case cases[] = {
      {"GETESTO", GETESTO, store::kEstoque, cafe, fiveSales, "QTDE", 5},
      {"GETFORNEC", GETFORNEC, store::kFornec, 1, [](engine::Workspace& s) {
         store::R_LOCK(s); s.put("CIDADE", core::Value("PELOTAS")); store::U_LOCK(s); }, nullptr, 0},
      {"GETCLIENTE", GETCLIENTE, store::kCliente, cliente, [](engine::Workspace& s) {
         store::R_LOCK(s); s.put("DEVE", core::Value("S")); s.put("TOLERANCIA", num(30)); store::U_LOCK(s); },
       "TOLERANCIA", 30},
      {"GET_FUNC", GET_FUNC, store::kFuncion, funcionario, [](engine::Workspace& s) {
         store::R_LOCK(s); s.put("PORCENT", num(8)); store::U_LOCK(s); }, "PORCENT", 8},
  };
  for (const Case& c : cases) {
    at(c.area, c.recno);
    term.key(kCtrlY).keys("novo nome");
    term.checkpoint([&] { atOtherStation(c.area, c.recno, c.change); });
    term.key(kPgDn).keys("s");
    EXPECT_TRUE(c.run()) << c.form;
    EXPECT_EQ(trimmed(field(c.area, c.recno, "NOME")), "NOVO NOME") << c.form;
    if (c.field) {
      EXPECT_DOUBLE_EQ(field(c.area, c.recno, c.field).num(), c.expected) << c.form;
    }
  }
  EXPECT_EQ(trimmed(field(store::kFornec, 1, "CIDADE")), "PELOTAS");
  EXPECT_EQ(field(store::kCliente, cliente, "DEVE").str(), "S");
}

// A quantity the operator typed still wins: it is a change of theirs.
TEST_F(ConfirmedWrites, QuantityTypedInTheGoodsFormIsWrittenOverTheStock) {
  for (int i = 0; i < 4; ++i) term.key(kEnter);  // NOME .. UM
  term.keys("40");
  term.checkpoint([&] { atOtherStation(store::kEstoque, cafe, fiveSales); });
  term.key(kPgDn).keys("s");
  EXPECT_TRUE(GETESTO());
  EXPECT_DOUBLE_EQ(field(store::kEstoque, cafe, "QTDE").num(), 40);
}

// An edit confirmed after another station deleted the record writes nothing into it; the new
// record's form abandoned that way leaves it deleted.
TEST_F(ConfirmedWrites, FormOnARecordDeletedMeanwhileSaysSoAndWritesNothing) {
  term.keys("outro nome");
  term.checkpoint([&] { atOtherStation(store::kEstoque, cafe, deleteIt); });
  term.key(kPgDn).keys("s");
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("Este registro foi excluído por outra estação."));
    EXPECT_TRUE(onScreen("Nada foi gravado."));
  });
  term.key(kEnter);
  EXPECT_FALSE(GETESTO());
  EXPECT_EQ(term.windowCount(), 1);
  auto all = rows(store::kEstoque);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].deleted);
  EXPECT_EQ(trimmed(all[0].fields["NOME"]), "CAFE TORRADO");
  at(store::kEstoque, cafe);
  EXPECT_FALSE(engine::db().isLocked());
}

// The quick movement adds to the stock as read again under the lock, not as the grid showed it.
TEST_F(ConfirmedWrites, QuickMovementMovesTheStockAsOtherStationsLeftIt) {
  term.keys("5").key(kEnter).keys("2");
  term.checkpoint([&] { atOtherStation(store::kEstoque, cafe, fiveSales); });
  term.key(kEnter).keys("s");
  EXPECT_EQ(quickMovement(), kContinue);
  EXPECT_DOUBLE_EQ(field(store::kEstoque, cafe, "QTDE").num(), 10 - 5 + 5 - 2);
}

TEST_F(ConfirmedWrites, QuickMovementOnARecordDeletedMeanwhileWritesNothing) {
  term.keys("5").key(kEnter);
  term.checkpoint([&] { atOtherStation(store::kEstoque, cafe, deleteIt); });
  term.key(kEnter).keys("s");
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Este registro foi excluído por outra estação.")); });
  term.key(kEnter);
  EXPECT_EQ(quickMovement(), kContinue);
  auto all = rows(store::kEstoque);
  EXPECT_TRUE(all[0].deleted);
  EXPECT_DOUBLE_EQ(all[0].fields["QTDE"].num(), 10);
}

// QTDE holds seven positions; the movement's fields take ten. A stock that would not fit is
// refused with the field named, nothing is written and the record is not left locked.
TEST_F(ConfirmedWrites, QuickMovementRefusesAStockTooBigForItsField) {
  struct Case { const char* in; const char* out; double stock; bool refused; };
  const Case cases[] = {
      {"9999999999", "0", 10, true},
      {"9999990", "0", 10, true},        // 10 + 9999990 needs eight positions
      {"9999989", "0", 9999999, false},  // exactly seven
      {"9999999999", "9999999999", 10, true},
  };
  for (const Case& c : cases) {
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
    store::R_LOCK();
    engine::db().put("QTDE", num(10));
    store::U_LOCK();
    term.keys(c.in).key(kEnter).keys(c.out).key(kEnter).keys("s");
    if (c.refused) {
      term.checkpoint([&] { EXPECT_TRUE(onScreen("Valor grande demais para o campo Quantidade.")) << c.in; });
      term.key(kEnter);
    }
    EXPECT_EQ(quickMovement(), kContinue);
    EXPECT_DOUBLE_EQ(field(store::kEstoque, cafe, "QTDE").num(), c.stock) << c.in;
    at(store::kEstoque, cafe);
    EXPECT_FALSE(engine::db().isLocked()) << c.in;
    atOtherStation(store::kEstoque, cafe, [](engine::Workspace& s) { EXPECT_TRUE(s.rlock()); });
  }
}

// A form whose picture lets more digits in than the field holds (PROMOCAO holds three): the value
// is refused before the confirmation, the reader goes back to the field, and a value that fits
// is then written.
TEST_F(ConfirmedWrites, FormRefusesAValueTooBigForItsFieldAndGoesBackToIt) {
  FormDescription wide = goodsForm();
  for (FormField& f : wide.fields)
    if (f.buffer == "TPROMOCAO") f.picture = "99999";
  for (int i = 0; i < 7; ++i) term.key(kEnter);  // NOME .. XPRECO
  term.keys("12345").key(kPgDn);
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("Valor grande demais para o campo Desconto promocional."));
    EXPECT_FALSE(onScreen("Confirma dados ?"));
  });
  term.key(kEnter);
  term.checkpoint([&] { EXPECT_EQ(cursor().first, 14); });  // back on the discount
  term.key(kCtrlY).keys("50").key(kPgDn).keys("s");
  EXPECT_TRUE(runForm(wide));
  EXPECT_DOUBLE_EQ(field(store::kEstoque, cafe, "PROMOCAO").num(), 50);
}

// The unit editor takes the record's lock before its form opens: a unit another station deleted
// after the grid showed it is not edited.
TEST_F(ConfirmedWrites, UnitDeletedMeanwhileIsNotEdited) {
  term.checkpoint([&] { atOtherStation(store::kUnidade, 1, deleteIt); });
  term.key(kF2);
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("Este registro foi excluído por outra estação."));
    EXPECT_FALSE(onScreen("Unindade....:"));
  });
  term.key(kEnter).key(kEsc);
  UNICONF();
  auto all = rows(store::kUnidade);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].deleted);
  EXPECT_EQ(trimmed(all[0].fields["REFERENCIA"]), "QUILOGRAMA");
}

}  // namespace
}  // namespace registers
