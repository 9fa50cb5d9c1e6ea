// The suppliers, clients and employees registers: what each form adds to the pattern.
#include <gtest/gtest.h>

#include "core/cp850.h"
#include "registers/clients_register.h"
#include "registers/employees_register.h"
#include "registers/suppliers_register.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace registers {
namespace {

using testkit::num;
using testkit::ShopTest;
using namespace terminal;
using namespace core::literals;

// Trims the right side only, so a stray leading blank in a stored value would still fail the
// comparison.
std::string trimmed(const core::Value& v) { return std::string(core::trimRight(v.str())); }

using PeopleRegisters = ShopTest;

TEST_F(PeopleRegisters, SupplierActiveFlagIsRefusedBlankAndStoredUpperCase) {
  term.key(kF1);
  term.checkpoint([&] {
    EXPECT_EQ(term.windowCaption(term.topWindow()), "Dados do fornecedor");
    EXPECT_EQ(term.text(6, 20, 6), "     1");  // the code one column further right
  });
  term.keys("atacado sul").key(kEnter);
  for (int i = 0; i < 10; ++i) term.key(kEnter);  // ENDERECO .. ULTIMO
  // Neither a blank nor an x gets past ATIVO: after Enter the cursor is still on that field.
  for (const char* typed : {"", "x"}) {
    term.keys(typed).key(kEnter);
    term.checkpoint([&, typed] { EXPECT_EQ(cursor(), (std::pair<int, int>{20, 43})) << '"' << typed << '"'; });
  }
  // The first s is the flag, the second answers the confirmation. The Esc after it leaves the
  // grid, so that FORNECEDOR can return.
  term.keys("s").key(kEnter).keys("s");
  term.key(kEsc);
  FORNECEDOR();
  auto all = rows(store::kFornec);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FALSE(all[0].deleted);
  EXPECT_EQ(all[0].fields["ATIVO"].str(), "S");
  EXPECT_EQ(trimmed(all[0].fields["NOME"]), "ATACADO SUL");
  EXPECT_EQ(all[0].fields["CODIGO"].num(), 1);
}

TEST_F(PeopleRegisters, SupplierMaskedFieldsStoreTheirPunctuation) {
  add(store::kFornec, {{"CODIGO", num(1)}, {"NOME", "ATACADO SUL"}, {"ATIVO", "N"}});
  // GETFORNEC is called without the grid, so the test itself has to select the area and stand on
  // the record to edit.
  engine::db().select(store::kFornec);
  engine::db().goTop();
  term.key(kEnter).key(kEnter).key(kEnter).key(kEnter);  // NOME .. CIDADE
  term.keys("12345678").key(kEnter);                    // CEP
  term.key(kEnter);                                     // ESTADO
  term.keys("119876543").key(kEnter);                   // FONE
  term.key(kEnter);                                     // FAX
  term.keys("12345678000199").key(kPgDn).keys("s");     // CGC, then write
  EXPECT_TRUE(GETFORNEC());
  // Only digits were typed; the mask's points, blank and dashes are part of the stored values, as
  // 12345678 becomes 12.345-678.
  EXPECT_EQ(field(store::kFornec, 1, "CEP").str(), "12.345-678");
  EXPECT_EQ(field(store::kFornec, 1, "FONE").str(), "11 987-6543");
  EXPECT_EQ(field(store::kFornec, 1, "CGC").str(), "12.345.678/0001-99");
  // PgDn ended the form from CGC, before the cursor got to ATIVO, so the N it was added with
  // remains.
  EXPECT_EQ(field(store::kFornec, 1, "ATIVO").str(), "N");
}

// DEVE must come through an edit of other fields unchanged: the name and CPF are replaced here and
// the S has to remain.
TEST_F(PeopleRegisters, ClientKeepsItsAccountFlagWhenEdited) {
  long rec = add(store::kCliente, {{"CODIGO", num(1)}, {"NOME", "MARIA DA SILVA"}, {"DEVE", "S"}});
  engine::db().select(store::kCliente);
  engine::db().go(rec);
  term.checkpoint([&] { EXPECT_EQ(term.windowCaption(term.topWindow()), "Dados do cliente"); });
  // Typing goes over the old name: the 11 characters of the new one would leave the last three of
  // the old, giving MARIA SOUZALVA.
  term.keys("maria souza").key(kCtrlY).key(kEnter);  // Ctrl-Y clears the rest of the old name
  for (int i = 0; i < 7; ++i) term.key(kEnter);  // ENDERECO .. TOLERANCIA
  term.keys("12345678901").key(kPgDn).keys("s");
  EXPECT_TRUE(GETCLIENTE());
  EXPECT_EQ(trimmed(field(store::kCliente, rec, "NOME")), "MARIA SOUZA");
  EXPECT_EQ(field(store::kCliente, rec, "CPF").str(), "123.456.789-01");
  EXPECT_EQ(field(store::kCliente, rec, "DEVE").str(), "S");
}

TEST_F(PeopleRegisters, NewClientAbandonedIsDeletedAndTheNextOneTakesTheFollowingCode) {
  // The first F1 appends a record with code 1, and Esc in its form marks that record deleted.
  term.key(kF1).key(kEsc);
  term.key(kF1).keys("JOAO").key(kPgDn).keys("s");
  term.key(kEsc);
  CADCLIE();
  auto all = rows(store::kCliente);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0].deleted);
  EXPECT_FALSE(all[1].deleted);
  // NCODIGO starts from the record count plus one and a deleted record still counts, so the code
  // is 1 + 1 = 2.
  EXPECT_EQ(all[1].fields["CODIGO"].num(), 2);
  // Nothing was typed for these two: the number reads back as 0 and the flag as one blank.
  EXPECT_EQ(all[1].fields["TOLERANCIA"].num(), 0);
  EXPECT_EQ(all[1].fields["DEVE"].str(), " ");
}

TEST_F(PeopleRegisters, EmployeeFormStoresTheCommission) {
  term.checkpoint([&] {
    EXPECT_TRUE(onScreen("Funcionário"));
    EXPECT_EQ(term.text(20, 11, 17), "   F1 - Novo / F2");  // centred with its three leading blanks
  });
  term.key(kF1);
  term.checkpoint([&] { EXPECT_EQ(term.windowCaption(term.topWindow()), std::string("Dados do funcionário"_cp)); });
  term.keys("pedro").key(kEnter);
  for (int i = 0; i < 8; ++i) term.key(kEnter);  // ENDERECO .. IDENTIDADE
  // The 5 goes into the commission, and Enter there ends the form without PgDn; the s confirms.
  term.keys("5").key(kEnter).keys("s");
  term.key(kEsc);
  CADFUNC();
  // The table starts empty, so the new employee is record 1 and gets code 0 + 1 = 1.
  EXPECT_EQ(trimmed(field(store::kFuncion, 1, "NOME")), "PEDRO");
  EXPECT_EQ(field(store::kFuncion, 1, "PORCENT").num(), 5);
  EXPECT_EQ(field(store::kFuncion, 1, "CODIGO").num(), 1);
}

}  // namespace
}  // namespace registers
