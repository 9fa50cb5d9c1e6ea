/*
 * Checks the table catalogue against expectations written out a second time, so that a change to a
 * layout has to be made knowingly in both places. The tests go from the general to the particular:
 * the order and files of the tables, the dBASE rules for columns, exact widths, allowed ranges,
 * and finally agreement between columns of different tables. They read only the in-memory
 * definitions and open no table file. Column lookups in the later tests go through fieldOf(),
 * which turns a missing column into a reported failure instead of a null pointer.
 */
#include "store/catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include "engine/host_path.h"

namespace store {
namespace {

// A missing column is reported without ending the test, so the remaining rows of the caller's list
// are still checked.
const engine::FieldSpec& fieldOf(int area, const std::string& name) {
  const engine::FieldSpec* f = tableDef(area).field(name);
  if (f == nullptr) ADD_FAILURE() << tableDef(area).alias << " has no field " << name;
  // Static because a reference to it is returned. Its type '?' matches no expected type, so
  // comparisons with literal expectations fail as well.
  static const engine::FieldSpec kNone{"?", '?', 0, 0};
  return f ? *f : kNone;
}

TEST(Catalogue, TenTablesInAreaOrderWithTheirFilesAndTreatment) {
  // Rows must stand in area order, since the loop below also compares each row's position with its
  // area number.
  struct Case { int area; const char* path; const char* alias; Startup startup; };
  const Case cases[] = {
      {kEstoque, "dados\\estoque.dbf", "estoque", Startup::CompactRegister},
      {kCliente, "dados\\cliente.dbf", "cliente", Startup::CompactRegister},
      {kFornec, "dados\\fornec.dbf", "fornec", Startup::CompactRegister},
      {kEntradas, "dados\\entradas.dbf", "entradas", Startup::Compact},
      {kSaida, "dados\\saida.dbf", "saida", Startup::Compact},
      {kUnidade, "dados\\unidade.dbf", "unidade", Startup::Compact},
      {kConfig, "config\\config.dbf", "config", Startup::CompactKeepOne},
      {kFuncion, "dados\\funcion.dbf", "funcion", Startup::CompactRegister},
      {kOrc, "dados\\orc.dbf", "orc", Startup::Empty},
      {kGrupos, "dados\\grupos.dbf", "grupos", Startup::Compact},
  };
  // ASSERT rather than EXPECT: with fewer tables than rows, the loop would ask tableDef() for an
  // area past the end of the list.
  ASSERT_EQ(catalogue().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const TableDef& t = tableDef(c.area);
    SCOPED_TRACE(c.alias);
    EXPECT_EQ(c.area, static_cast<int>(i) + 1);
    EXPECT_EQ(t.area, c.area);
    EXPECT_EQ(t.path, c.path);
    EXPECT_EQ(t.alias, c.alias);
    EXPECT_EQ(t.startup, c.startup);
    EXPECT_FALSE(t.role.empty());
  }
  // The catalogue keeps backslashes in its paths; this pins their translation to the form used for
  // opening files on the host.
  EXPECT_EQ(engine::hostPath(tableDef(kConfig).path), "config/config.dbf");
}

TEST(Catalogue, FieldsAreWellFormedDbaseFields) {
  for (const TableDef& t : catalogue()) {
    SCOPED_TRACE(t.alias);
    std::set<std::string> names;
    // Starts at 1 for the delete flag, the byte in front of the fields of every dBASE record.
    int recordLength = 1;
    for (const engine::FieldSpec& f : t.fields) {
      SCOPED_TRACE(f.name);
      // insert() answers false in second when the name is already in the set. A duplicate would
      // leave the later column unreachable, as field() returns the first match.
      EXPECT_TRUE(names.insert(f.name).second) << "duplicate field";
      // A dBASE header gives a field name eleven bytes including its closing zero, hence ten
      // characters.
      EXPECT_LE(f.name.size(), 10u);
      ASSERT_FALSE(f.name.empty());
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(f.name[0])));
      for (char ch : f.name) {
        // The cast matters for characters outside ASCII: a negative char passed to isupper() or
        // isdigit() is undefined behaviour.
        auto u = static_cast<unsigned char>(ch);
        EXPECT_TRUE(std::isupper(u) || std::isdigit(u) || ch == '_');
      }
      switch (f.type) {
        case 'C': EXPECT_TRUE(f.width >= 1 && f.width <= 254); EXPECT_EQ(f.decimals, 0); break;
        case 'N':
          EXPECT_TRUE(f.width >= 1 && f.width <= 19);
          // The decimals need a point and at least one digit before it: 2 decimals take at least 4
          // places, so a width of 8 passes and a width of 3 would fail.
          if (f.decimals > 0) {
            EXPECT_LE(f.decimals + 2, f.width);
          }
          break;
        case 'D': EXPECT_EQ(f.width, 8); break;
        case 'L': EXPECT_EQ(f.width, 1); break;
        // Only the four types that the catalogue's helper functions produce are accepted; a memo
        // column, for instance, would fail here.
        default: ADD_FAILURE() << "type " << f.type;
      }
      // For unidade the sum is 1 + 3 + 30 = 34 bytes, and for estoque, the goods table, it is 169.
      recordLength += f.width;
    }
    EXPECT_LE(recordLength, 4000);
  }
}

// The widths that masks and layouts fix.
TEST(Catalogue, FixedWidths) {
  // These rows are compared exactly, so widening one of the columns fails the test even if all
  // stored values would still fit. Columns with some leeway belong in the next test.
  struct Case { int area; const char* field; char type; int width; int decimals; };
  const Case cases[] = {
      {kEstoque, "CODIGO", 'N', 6, 0},     {kEstoque, "NOME", 'C', 50, 0},
      {kEstoque, "TIPO", 'C', 1, 0},       {kEstoque, "UM", 'C', 3, 0},
      {kEstoque, "QTDE", 'N', 7, 0},       {kEstoque, "FORNECEDOR", 'N', 6, 0},
      {kEstoque, "VENCIMENTO", 'D', 8, 0}, {kEstoque, "PERECIVEL", 'C', 1, 0},
      {kEstoque, "LOCAL", 'C', 5, 0},      {kEstoque, "UV", 'D', 8, 0},
      {kCliente, "NOME", 'C', 50, 0},      {kCliente, "CEP", 'C', 10, 0},
      {kCliente, "FONE", 'C', 11, 0},      {kCliente, "FAX", 'C', 11, 0},
      {kCliente, "CPF", 'C', 14, 0},       {kCliente, "DEVE", 'C', 1, 0},
      {kFornec, "CODIGO", 'N', 6, 0},      {kFornec, "NOME", 'C', 50, 0},
      {kFornec, "CEP", 'C', 10, 0},        {kFornec, "FONE", 'C', 11, 0},
      {kFornec, "CGC", 'C', 18, 0},        {kFornec, "INSC", 'C', 14, 0},
      {kFornec, "ULTIMO", 'D', 8, 0},      {kFornec, "ATIVO", 'C', 1, 0},
      {kEntradas, "NUMERO", 'C', 8, 0},    {kEntradas, "DATA", 'D', 8, 0},
      {kEntradas, "EMPRESACOD", 'N', 6, 0}, {kEntradas, "MERCADORIA", 'C', 50, 0},
      {kEntradas, "BAIXA", 'L', 1, 0},     {kSaida, "CLIENTE", 'C', 50, 0},
      {kSaida, "NUMERO", 'C', 8, 0},       {kSaida, "PAGA", 'C', 1, 0},
      {kSaida, "MERCADORIA", 'C', 50, 0},  {kSaida, "MERCACOD", 'N', 6, 0},
      {kSaida, "QTDE", 'N', 6, 0},         {kSaida, "BAIXA", 'L', 1, 0},
      {kUnidade, "UNIDADE", 'C', 3, 0},    {kUnidade, "REFERENCIA", 'C', 30, 0},
      {kFuncion, "CEP", 'C', 10, 0},       {kFuncion, "CPF", 'C', 14, 0},
      {kOrc, "MERCADORIA", 'C', 50, 0},    {kOrc, "QTDE", 'N', 7, 0},
  };
  for (const Case& c : cases) {
    // The trace adds table and column, such as estoque.CODIGO, to a failure message that would
    // otherwise show only two numbers.
    SCOPED_TRACE(tableDef(c.area).alias + "." + c.field);
    const engine::FieldSpec& f = fieldOf(c.area, c.field);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.decimals, c.decimals);
  }
}

// Open widths stay within the room the forms leave, and money fields hold "99,999.99".
TEST(Catalogue, OpenWidthsWithinTheirBounds) {
  // Both bounds are inclusive, while type and decimals must match exactly. The minimum of 8 for
  // money is five digits, the point and two decimals. CODFORNEC, now 10 wide, could grow to 13
  // without failing.
  struct Case { int area; const char* field; char type; int min; int max; int decimals; };
  const Case cases[] = {
      {kEstoque, "XPRECO", 'N', 8, 19, 2},      {kEstoque, "PRECOCUSTO", 'N', 8, 19, 2},
      {kEstoque, "PROMOCAO", 'N', 3, 5, 0},     {kEstoque, "ESTOMIN", 'N', 1, 10, 0},
      {kEstoque, "ESTOMAX", 'N', 1, 13, 0},     {kEstoque, "GRUPO", 'C', 1, 32, 0},
      {kEstoque, "CODFORNEC", 'C', 1, 13, 0},   {kEntradas, "TIPO", 'C', 1, 7, 0},
      {kEntradas, "QTDE", 'N', 1, 8, 0},        {kEntradas, "PRECOCUST", 'N', 8, 19, 2},
      {kEntradas, "CONTABIL", 'C', 1, 5, 0},    {kEntradas, "FISCAL", 'C', 6, 48, 0},
      {kSaida, "TIPO", 'C', 1, 7, 0},           {kSaida, "XPRECO", 'N', 8, 19, 2},
      {kSaida, "DESCONTO", 'N', 3, 19, 0},      {kOrc, "CLIENTE", 'C', 8, 254, 0},
      {kOrc, "XPRECO", 'N', 8, 19, 2},          {kConfig, "CAB", 'C', 1, 76, 0},
      {kConfig, "CAB1", 'C', 1, 76, 0},         {kConfig, "CAB2", 'C', 1, 76, 0},
      {kConfig, "NOTAS", 'N', 1, 19, 0},        {kGrupos, "GRUPO", 'C', 1, 32, 0},
      {kCliente, "TOLERANCIA", 'N', 1, 49, 0},  {kFuncion, "PORCENT", 'N', 3, 19, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tableDef(c.area).alias + "." + c.field);
    const engine::FieldSpec& f = fieldOf(c.area, c.field);
    EXPECT_EQ(f.type, c.type);
    EXPECT_GE(f.width, c.min);
    EXPECT_LE(f.width, c.max);
    EXPECT_EQ(f.decimals, c.decimals);
  }
}

// A value copied from one table into another must fit, and fields compared with each other
// must be equally wide so that the engine's non-exact equality acts as plain equality.
TEST(Catalogue, LinkedFieldsMatchAndCodesFit) {
  // The "to" side receives or refers to the value and the "from" side is the table it belongs to,
  // as when a sale line's MERCACOD names a CODIGO in estoque.
  struct Link { int toArea; const char* toField; int fromArea; const char* fromField; };
  const Link links[] = {
      {kSaida, "CLIENTE", kCliente, "NOME"},      {kSaida, "CODIGO", kCliente, "CODIGO"},
      {kSaida, "FUNCOD", kFuncion, "CODIGO"},     {kSaida, "MERCADORIA", kEstoque, "NOME"},
      {kSaida, "MERCACOD", kEstoque, "CODIGO"},   {kSaida, "XPRECO", kEstoque, "XPRECO"},
      {kEntradas, "MERCADORIA", kEstoque, "NOME"}, {kEntradas, "EMPRESACOD", kFornec, "CODIGO"},
      {kEntradas, "PRECOCUST", kEstoque, "PRECOCUSTO"}, {kEstoque, "FORNECEDOR", kFornec, "CODIGO"},
      {kOrc, "MERCADORIA", kEstoque, "NOME"},     {kOrc, "XPRECO", kEstoque, "XPRECO"},
      {kEstoque, "UM", kUnidade, "UNIDADE"},      {kEstoque, "GRUPO", kGrupos, "GRUPO"},
  };
  for (const Link& k : links) {
    SCOPED_TRACE(tableDef(k.toArea).alias + "." + k.toField);
    const engine::FieldSpec& to = fieldOf(k.toArea, k.toField);
    const engine::FieldSpec& from = fieldOf(k.fromArea, k.fromField);
    // If both columns were missing, the two placeholders would compare equal; the test still
    // fails, because fieldOf() has already reported each of them.
    EXPECT_EQ(to.type, from.type);
    // Equality is asked for, not merely enough room: widening NOME in estoque means widening
    // MERCADORIA in saida, entradas and orc in the same change.
    EXPECT_EQ(to.width, from.width);
    EXPECT_EQ(to.decimals, from.decimals);
  }
  // Discounts default to the goods' promotion.
  EXPECT_GE(fieldOf(kSaida, "DESCONTO").width, fieldOf(kEstoque, "PROMOCAO").width);
  // Here a wider target is enough, so the check is one-sided: a promotion of 3 digits fits a
  // discount of 3 or more.
  EXPECT_GE(fieldOf(kOrc, "DESCONTO").width, fieldOf(kEstoque, "PROMOCAO").width);
  // Registers assign codes upwards from 1; six digits for every register, the operator prompt
  // alone stops at 999.
  for (int area : {kEstoque, kCliente, kFornec, kFuncion})
    EXPECT_GE(fieldOf(area, "CODIGO").width, 6) << tableDef(area).alias;
  // Quantities received or sold must fit the stock they move.
  EXPECT_LE(fieldOf(kSaida, "QTDE").width, fieldOf(kEstoque, "QTDE").width);
}

}  // namespace
}  // namespace store
