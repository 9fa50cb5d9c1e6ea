/*
 * Writes out the shop's table layouts as literals and serves them read-only to the rest of the
 * program. The list is built once, on the first call of catalogue(), and kept for the whole run.
 * tableDef() finds an entry by its position and TableDef::field() searches one entry by column
 * name, so both hand out references or pointers into that single shared list.
 */
#include "store/catalogue.h"

#include <cassert>

namespace store {
namespace {

using engine::FieldSpec;

FieldSpec c(const char* name, int width) { return {name, 'C', width, 0}; }
// The width counts the decimal point and the decimals too: width 8 with 2 decimals leaves five
// digits before the point, up to 99999.99.
FieldSpec n(const char* name, int width, int decimals = 0) { return {name, 'N', width, decimals}; }
// A dBASE date is stored as eight characters, YYYYMMDD, so the width is not a choice.
FieldSpec d(const char* name) { return {name, 'D', 8, 0}; }
FieldSpec l(const char* name) { return {name, 'L', 1, 0}; }

// Widths left open by the layouts are explained one by one in doc/tables.md.
std::vector<TableDef> build() {
  // Entries must be pushed in area order, because tableDef() looks up by position and never
  // compares the area number.
  std::vector<TableDef> t;
  t.push_back({kEstoque, "dados\\estoque.dbf", "estoque", "goods (stock items)",
               Startup::CompactRegister,
               {n("CODIGO", 6), c("NOME", 50), c("TIPO", 1), c("UM", 3), n("QTDE", 7),
                n("XPRECO", 8, 2), n("PRECOCUSTO", 8, 2), n("PROMOCAO", 3), n("FORNECEDOR", 6),
                d("VENCIMENTO"), c("PERECIVEL", 1), n("ESTOMIN", 7), n("ESTOMAX", 7),
                c("GRUPO", 30), c("LOCAL", 5), c("CODFORNEC", 10), d("UV")}});
  t.push_back({kCliente, "dados\\cliente.dbf", "cliente", "clients", Startup::CompactRegister,
               {n("CODIGO", 6), c("NOME", 50), c("ENDERECO", 40), c("CIDADE", 30), c("CEP", 10),
                c("ESTADO", 2), c("FONE", 11), c("FAX", 11), n("TOLERANCIA", 3), c("CPF", 14),
                c("IDENTIDADE", 15), c("DEVE", 1)}});
  t.push_back({kFornec, "dados\\fornec.dbf", "fornec", "suppliers", Startup::CompactRegister,
               {n("CODIGO", 6), c("NOME", 50), c("ENDERECO", 40), c("BAIRRO", 30), c("CIDADE", 30),
                c("CEP", 10), c("ESTADO", 2), c("FONE", 11), c("FAX", 11), c("CGC", 18),
                c("INSC", 14), d("ULTIMO"), c("ATIVO", 1)}});
  t.push_back({kEntradas, "dados\\entradas.dbf", "entradas", "goods inflow lines (purchase notes)",
               Startup::Compact,
               {c("TIPO", 7), c("NUMERO", 8), d("DATA"), n("EMPRESACOD", 6), c("MERCADORIA", 50),
                n("QTDE", 7), n("PRECOCUST", 8, 2), n("DESCONTO", 3), c("CONTABIL", 5),
                c("FISCAL", 10), l("BAIXA")}});
  // CLIENTE and MERCADORIA are as wide as the NOME columns they are linked to, and QTDE is one
  // digit narrower than the stock's, so a sold quantity fits there.
  t.push_back({kSaida, "dados\\saida.dbf", "saida", "sale lines (outflow notes and client accounts)",
               Startup::Compact,
               {n("FUNCOD", 6), d("DATAMOV"), c("TIPO", 7), c("CLIENTE", 50), n("CODIGO", 6),
                d("VENCIMENTO"), c("NUMERO", 8), c("PAGA", 1), c("MERCADORIA", 50),
                n("MERCACOD", 6), n("XPRECO", 8, 2), n("QTDE", 6), n("DESCONTO", 3), l("BAIXA")}});
  t.push_back({kUnidade, "dados\\unidade.dbf", "unidade", "units of measure", Startup::Compact,
               {c("UNIDADE", 3), c("REFERENCIA", 30)}});
  t.push_back({kConfig, "config\\config.dbf", "config",
               "settings: print header lines and the counter-invoice number",
               Startup::CompactKeepOne,
               {c("CAB", 70), c("CAB1", 70), c("CAB2", 70), n("NOTAS", 6)}});
  t.push_back({kFuncion, "dados\\funcion.dbf", "funcion", "employees (sellers)", Startup::CompactRegister,
               {n("CODIGO", 6), c("NOME", 50), c("ENDERECO", 40), c("CIDADE", 30), c("CEP", 10),
                c("ESTADO", 2), c("FONE", 11), c("FAX", 11), c("CPF", 14), c("IDENTIDADE", 15),
                n("PORCENT", 3)}});
  // CLIENTE is 8 wide here, against 50 in saida, so a full client name does not fit.
  t.push_back({kOrc, "dados\\orc.dbf", "orc", "quote lines (transient)", Startup::Empty,
               {c("CLIENTE", 8), c("MERCADORIA", 50), n("XPRECO", 8, 2), n("QTDE", 7),
                n("DESCONTO", 3)}});
  t.push_back({kGrupos, "dados\\grupos.dbf", "grupos", "product groups", Startup::Compact,
               {c("GRUPO", 30)}});
  return t;
}

}  // namespace

// The match is exact and case-sensitive. The pointer leads into this object's own vector and lasts
// only as long as that vector is unchanged.
const FieldSpec* TableDef::field(std::string_view name) const {
  for (const FieldSpec& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

const std::vector<TableDef>& catalogue() {
  static const std::vector<TableDef> tables = build();
  return tables;
}

const TableDef& tableDef(int area) {
  // Area 5 becomes index 4. The assert disappears in builds with NDEBUG, so callers must keep to
  // the range themselves.
  assert(area >= 1 && area <= kTableCount);
  return catalogue()[static_cast<std::size_t>(area - 1)];
}

}  // namespace store
