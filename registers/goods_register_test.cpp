/*
 * Drives the goods form, the quick movement and the lookups through a scripted terminal. Keys and
 * checkpoints are queued first; the routine called afterwards consumes them in order, and a
 * checkpoint looks at the screen at its place in the script. Results are then read from the stored
 * record, the buffers, the current area and the window count. The item in cafe has a unit, group
 * and supplier that exist, so Enter passes over its lookups without opening a picker.
 */
#include "registers/goods_register.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace registers {
namespace {

using testkit::num;
using testkit::ShopTest;
using namespace terminal;

class GoodsTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    add(store::kUnidade, {{"UNIDADE", "KG"}, {"REFERENCIA", "QUILOGRAMA"}});
    add(store::kUnidade, {{"UNIDADE", "UN"}, {"REFERENCIA", "UNIDADE"}});
    add(store::kGrupos, {{"GRUPO", "MERCEARIA"}});
    add(store::kGrupos, {{"GRUPO", "BEBIDAS"}});
    add(store::kFornec, {{"CODIGO", num(1)}, {"NOME", "DISTRIBUIDORA SUL"}});
    add(store::kFornec, {{"CODIGO", num(2)}, {"NOME", "ATACADO NORTE"}});
    cafe = addGoods("CAFE TORRADO", 10,
                    {{"TIPO", "T"}, {"UM", "KG"}, {"GRUPO", "MERCEARIA"}, {"PERECIVEL", "N"},
                     {"FORNECEDOR", num(1)}, {"VENCIMENTO", *core::Date::fromYmd(2027, 1, 10)}});
    // The routines work on the current area and record, so the item is selected last, after the
    // other tables are filled.
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
  }
  // Enter over the fields from the name to the perishable flag.
  void toPerishable() {
    // Nine fields are left: NOME, GRUPO, TIPO, UM, QTDE, PRECOCUSTO, XPRECO, PROMOCAO and LOCAL.
    // The code takes no Enter because it is only shown.
    for (int i = 0; i < 9; ++i) term.key(kEnter);
  }
  long cafe = 0;
};

TEST_F(GoodsTest, FormWritesEveryBufferBackOnConfirmation) {
  term.keys("cafe extra forte").key(kEnter);                 // NOME
  term.key(kEnter).key(kEnter).key(kEnter);                   // GRUPO, TIPO, UM (all found)
  term.keys("7").key(kEnter);                                 // QTDE
  // The comma is typed as the decimal sign: "12,5" is expected as 12.5 below.
  term.keys("12,5").key(kEnter);                              // PRECOCUSTO
  term.keys("19,9").key(kEnter);                              // XPRECO
  term.keys("5").key(kEnter);                                 // PROMOCAO
  term.keys("A1").key(kEnter);                                // LOCAL
  term.key(kEnter);                                           // PERECIVEL "N": VENCIMENTO skipped
  term.keys("3").key(kEnter).keys("30").key(kEnter);          // ESTOMIN, ESTOMAX
  term.key(kEnter);                                           // UV
  term.keys("2").key(kEnter);                                 // FORNECEDOR: found
  term.keys("X-9").key(kEnter);                               // CODFORNEC, the last field
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Confirma dados ?")); });
  term.keys("s");
  EXPECT_TRUE(GETESTO());
  // One window left means that the form and its confirmation box have closed.
  EXPECT_EQ(term.windowCount(), 1);
  // The lookups of group, unit and supplier each selected another area on the way.
  EXPECT_EQ(engine::db().currentArea(), store::kEstoque);
  struct Case { const char* field; core::Value expected; };
  const Case cases[] = {
      {"NOME", "CAFE EXTRA FORTE"}, {"CODIGO", num(1)}, {"QTDE", num(7)},       {"XPRECO", num(19.9)},
      {"PRECOCUSTO", num(12.5)},    {"PROMOCAO", num(5)}, {"LOCAL", "A1"},      {"ESTOMIN", num(3)},
      {"ESTOMAX", num(30)},         {"FORNECEDOR", num(2)}, {"CODFORNEC", "X-9"}, {"TIPO", "T"},
      {"UM", "KG"},                 {"GRUPO", "MERCEARIA"}, {"PERECIVEL", "N"},
  };
  // Stored text is padded to the field's width, so it is trimmed before it is compared.
  for (const Case& c : cases) {
    core::Value v = field(store::kEstoque, cafe, c.field);
    if (c.expected.isNumeric())
      EXPECT_DOUBLE_EQ(v.num(), c.expected.num()) << c.field;
    else
      EXPECT_EQ(std::string(core::trimRight(v.str())), c.expected.str()) << c.field;
  }
  // The date was passed over under "N", and the form wrote back the value it had loaded.
  EXPECT_EQ(field(store::kEstoque, cafe, "VENCIMENTO").date(), *core::Date::fromYmd(2027, 1, 10));
}

TEST_F(GoodsTest, FormShowsLabelsCodeAndFramedFieldsInItsColours) {
  term.checkpoint([&] {
    int window = term.topWindow();
    EXPECT_EQ(term.windowRect(window).top, 2);
    EXPECT_EQ(term.text(4, 6, 8), "Nome...:");
    EXPECT_EQ(term.text(6, 6, 8), "Código.:");
    // The code is set to the right in six columns.
    EXPECT_EQ(term.text(6, 15, 6), "     1");
    EXPECT_EQ(term.text(8, 57, 7), "(T/I/O)");
    EXPECT_EQ(term.text(11, 6, 10), "          ");  // the unit's description comes with its lookup
    EXPECT_EQ(term.attrAt(4, 6), term.attrOf("n/w*"));
    EXPECT_EQ(term.attrAt(4, 15), term.attrOf("n/g"));   // the field being edited
    EXPECT_EQ(term.attrAt(8, 16), term.attrOf("n/w"));   // another field
    bool nameFramed = false, priceFramed = false;
    for (const auto& d : term.decorations(window)) {
      if (d.kind != terminal::DecorationKind::FieldBox) continue;
      // The edges of the rectangle are both inside it, hence the + 1: the name's frame is 50
      // columns wide.
      nameFramed |= d.rect.top == 4 && d.rect.left == 15 && d.rect.right - d.rect.left + 1 == 50;
      priceFramed |= d.rect.top == 12 && d.rect.left == 55 && d.rect.right - d.rect.left + 1 == 9;
    }
    EXPECT_TRUE(nameFramed);
    EXPECT_TRUE(priceFramed);  // "99,999.99" is nine wide
  });
  // The four Enters leave NOME, GRUPO, TIPO and UM; the last one runs GETUNI(), which writes the
  // description.
  term.key(kEnter).key(kEnter).key(kEnter).key(kEnter);  // past the unit: its description below it
  term.checkpoint([&] { EXPECT_EQ(term.text(11, 6, 10), "QUILOGRAMA"); });
  term.key(kEsc);
  EXPECT_FALSE(GETESTO());
}

TEST_F(GoodsTest, DeclinedConfirmationOrEscWritesNothing) {
  for (int answer : {int{'n'}, int{kEsc}}) {
    // PgDn asks to write from the first field. It reaches the confirmation at once because this
    // item already has a type and a perishable flag.
    term.keys("OUTRO NOME").key(kPgDn);
    term.checkpoint([&] { EXPECT_TRUE(onScreen("Confirma dados ?")); });
    term.key(answer);
    EXPECT_FALSE(GETESTO());
    EXPECT_EQ(std::string(core::trimRight(field(store::kEstoque, cafe, "NOME").str())), "CAFE TORRADO");
  }
  // Here Esc is pressed in the form itself, before any confirmation is asked.
  term.keys("OUTRO NOME").key(kEsc);
  EXPECT_FALSE(GETESTO());
  EXPECT_EQ(std::string(core::trimRight(field(store::kEstoque, cafe, "NOME").str())), "CAFE TORRADO");
}

TEST_F(GoodsTest, BlankOrWrongTypeAndPerishableFlagKeepTheCursorInTheField) {
  // Type and perishable flag are left out, while unit and group exist, so only the two checks
  // under test hold the cursor.
  long blank = add(store::kEstoque, {{"CODIGO", num(2)}, {"NOME", "SABAO"}, {"UM", "UN"}, {"GRUPO", "MERCEARIA"}});
  engine::db().select(store::kEstoque);
  engine::db().go(blank);
  const std::pair<int, int> tipo{8, 55}, perecivel{16, 19};
  term.key(kEnter).key(kEnter);  // NOME, GRUPO
  // The empty string types nothing, so the first pass tries a blank field and the second a letter
  // outside "TIO".
  for (const char* typed : {"", "x"}) {
    term.keys(typed).key(kEnter);
    term.checkpoint([&, typed] { EXPECT_EQ(cursor().first, tipo.first) << "type \"" << typed << '"'; });
  }
  term.keys("i").key(kEnter);
  term.checkpoint([&] { EXPECT_EQ(cursor().first, 10); });  // on to the unit
  // Six fields are left: UM, QTDE, PRECOCUSTO, XPRECO, PROMOCAO and LOCAL.
  for (int i = 0; i < 6; ++i) term.key(kEnter);               // UM .. LOCAL
  for (const char* typed : {"", "x"}) {
    term.keys(typed).key(kEnter);
    term.checkpoint([&, typed] { EXPECT_EQ(cursor(), perecivel) << "perishable \"" << typed << '"'; });
  }
  term.key(kPgDn);  // write is refused too while the flag is blank
  term.checkpoint([&] { EXPECT_EQ(cursor(), perecivel); });
  // The first "s" fills the flag; the second answers the confirmation.
  term.keys("s").key(kPgDn).keys("s");
  EXPECT_TRUE(GETESTO());
  EXPECT_EQ(field(store::kEstoque, blank, "TIPO").str(), "I");
  EXPECT_EQ(field(store::kEstoque, blank, "PERECIVEL").str(), "S");
}

TEST_F(GoodsTest, WritingFromAnEarlierFieldStillWaitsForTypeAndPerishableFlag) {
  // Group and unit are blank as well, but the write stops only at the two required fields.
  long blank = add(store::kEstoque, {{"CODIGO", num(2)}});
  engine::db().select(store::kEstoque);
  engine::db().go(blank);
  term.keys("sabao").key(kPgDn);
  term.checkpoint([&] {
    EXPECT_EQ(cursor(), (std::pair<int, int>{8, 55}));
    EXPECT_FALSE(onScreen("Confirma dados ?"));
  });
  // Once the type is filled, the same key moves the stop on to the perishable flag.
  term.keys("t").key(kPgDn);
  term.checkpoint([&] { EXPECT_EQ(cursor(), (std::pair<int, int>{16, 19})); });
  term.keys("n").key(kPgDn);
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Confirma dados ?")); });
  term.keys("s");
  EXPECT_TRUE(GETESTO());
  EXPECT_EQ(field(store::kEstoque, blank, "TIPO").str(), "T");
  EXPECT_EQ(field(store::kEstoque, blank, "PERECIVEL").str(), "N");
}

TEST_F(GoodsTest, ExpiryDateIsEnteredOnlyWhilePerishable) {
  struct Case { const char* flag; std::pair<int, int> next; };
  // Under "N" the cursor goes on to the minimum stock at row 18; under "S" it enters the expiry
  // date at row 16, column 36.
  const Case cases[] = {{"N", {18, 24}}, {"S", {16, 36}}};
  for (const Case& c : cases) {
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
    toPerishable();
    term.keys(c.flag).key(kEnter);
    term.checkpoint([&] { EXPECT_EQ(cursor(), c.next) << "flag " << c.flag; });
    term.key(kUp);  // back up: without the flag the expiry date is skipped upwards too
    term.checkpoint([&] { EXPECT_EQ(cursor(), (std::pair<int, int>{16, 19})) << "flag " << c.flag; });
    // Leaving with Esc stores no flag, so the second case starts from the same record as the
    // first.
    term.key(kEsc);
    EXPECT_FALSE(GETESTO());
  }
  // Stored unchanged.
  EXPECT_EQ(field(store::kEstoque, cafe, "VENCIMENTO").date(), *core::Date::fromYmd(2027, 1, 10));
}

TEST_F(GoodsTest, QuickMovementAddsTakesAndRefusesAnOutflowAboveTheStock) {
  struct Case { const char* in; const char* out; double stock; bool refused; };
  // The cases build on one another from a stock of 10: 10 + 5 - 3 = 12; then 12 + 5 = 17, which
  // does not cover 20, so 17 stays; then 17 - 17 = 0, since an outflow equal to the stock is
  // covered.
  const Case cases[] = {{"5", "3", 12, false}, {"5", "20", 17, true}, {"0", "17", 0, false}};
  for (const Case& c : cases) {
    engine::db().select(store::kEstoque);
    engine::db().go(cafe);
    term.keys(c.in).key(kEnter).keys(c.out).key(kEnter);
    term.checkpoint([&] { EXPECT_TRUE(onScreen("Confirma movimentos ?")); });
    term.keys("s");
    if (c.refused) {
      term.checkpoint([&] { EXPECT_TRUE(onScreen("A quantidade de saida é superior ao estoque")); });
      // The refusal is a message box that waits for a key before quickMovement() can return.
      term.key(kEnter);
    }
    EXPECT_EQ(quickMovement(), kContinue);
    EXPECT_DOUBLE_EQ(field(store::kEstoque, cafe, "QTDE").num(), c.stock) << c.in << " / " << c.out;
  }
}

TEST_F(GoodsTest, QuickMovementLeftWithEscChangesNothing) {
  term.keys("5").key(kEsc);
  EXPECT_EQ(quickMovement(), kRefresh);
  EXPECT_DOUBLE_EQ(field(store::kEstoque, cafe, "QTDE").num(), 10);
}

TEST_F(GoodsTest, LookupsFoundKeepTheValueAndShowTheUnitDescription) {
  // Unit and group are padded with blanks, the group to 30 characters, so the lookups must find a
  // match in spite of the padding.
  core::Value um("KG "), grupo(std::string("BEBIDAS") + std::string(23, ' ')), fornecedor = num(2);
  EXPECT_TRUE(GETUNI(um));
  // The name takes 10 of the 30 columns; the other 20 must be blank.
  EXPECT_EQ(term.text(11, 6, 30), "QUILOGRAMA" + std::string(20, ' '));
  EXPECT_TRUE(GETGRUPO(grupo));
  EXPECT_TRUE(TIRAFOR(fornecedor));
  EXPECT_EQ(um.str(), "KG ");
  EXPECT_EQ(std::string(core::trimRight(grupo.str())), "BEBIDAS");
  EXPECT_EQ(fornecedor.num(), 2);
  EXPECT_EQ(engine::db().currentArea(), store::kEstoque);
  EXPECT_EQ(term.windowCount(), 1);  // no picker opened
}

TEST_F(GoodsTest, LookupMissOpensThePickerAndTakesTheHighlightedRecord) {
  core::Value um("XX ");
  term.checkpoint([&] {
    EXPECT_EQ(term.windowCaption(term.topWindow()), "Selecione unidade de medida");
    EXPECT_TRUE(onScreen("UNIDADE"));     // headed by the field names
    EXPECT_TRUE(onScreen("REFERENCIA"));
  });
  // The picker opens on KG, the first unit added, so one Down highlights UN.
  term.key(kDown).key(kEnter);
  EXPECT_TRUE(GETUNI(um));
  EXPECT_EQ(um.str(), "UN ");
  // The description belongs to the picked unit, not to the "XX" that was looked for.
  EXPECT_EQ(term.text(11, 6, 30), "UNIDADE" + std::string(23, ' '));
  EXPECT_EQ(term.windowCount(), 1);
  EXPECT_EQ(engine::db().currentArea(), store::kEstoque);
}

TEST_F(GoodsTest, SupplierCodeZeroAlwaysOpensThePicker) {
  // A supplier with code 0 does exist, which shows that the picker opens because of the code and
  // not because the search finds nothing.
  add(store::kFornec, {{"CODIGO", num(0)}, {"NOME", "SEM CODIGO"}});
  core::Value fornecedor = core::Value::number(0, 6, 0);
  term.checkpoint([&] { EXPECT_EQ(term.windowCaption(term.topWindow()), "Selecione um fornecedor"); });
  term.key(kEsc);  // Esc takes the highlighted record as well
  EXPECT_TRUE(TIRAFOR(fornecedor));
  // The picker opened on the first supplier, code 1, and Esc took it.
  EXPECT_EQ(fornecedor.num(), 1);
}

TEST_F(GoodsTest, PickerOverAnEmptyViewGivesABlank) {
  engine::db().select(store::kGrupos);
  // Deletes every group, so the picker has no record to highlight and the field is read at the end
  // position, where it is blank.
  for (engine::db().goTop(); !engine::db().eof(); engine::db().skip()) store::NET_DEL();
  core::Value grupo("MERCEARIA");
  term.key(kEnter);
  EXPECT_TRUE(GETGRUPO(grupo));
  EXPECT_EQ(std::string(core::trimRight(grupo.str())), "");
}

}  // namespace
}  // namespace registers
