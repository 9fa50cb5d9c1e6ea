/*
 * Describes the suppliers register as data and leaves the work to the shared register routines.
 * FORNECEDOR starts the host routine on the description, whose callback and form entries lead back
 * here: USUARIO2 passes the grid's calls on to registerKey, and GETFORNEC runs the form. Both
 * descriptions are built once, on first use, and are read-only afterwards.
 */
#include "registers/suppliers_register.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "registers/form_fields.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace registers {

namespace {

FormDescription makeForm() {
  FormDescription f;
  f.top = 2, f.left = 2, f.bottom = 21, f.right = 70;
  f.title = "Dados do fornecedor";
  // Each buffer is named T plus its field, as CGC gives TCGC. The entry fields and the write steps
  // below rely on the same names, so a field renamed here must be renamed there too.
  for (const char* name : {"NOME", "CODIGO", "ENDERECO", "BAIRRO", "CIDADE", "CEP", "ESTADO", "FONE", "FAX", "CGC",
                           "INSC", "ULTIMO", "ATIVO"})
    f.copies.push_back({name, std::string("T") + name});
  f.fields = {
      formField("Nome......:", 4, 7, 4, 19, "TNOME", "@!"),
      shownField("Codigo....:", 6, 7, 6, 20, "TCODIGO"),  // one column further right than the others
      formField("Endereço..:"_cp, 8, 7, 8, 19, "TENDERECO", "@!"),
      formField("Bairro....:", 10, 7, 10, 19, "TBAIRRO", "@!"),
      formField("Cidade....:", 12, 7, 12, 19, "TCIDADE", "@!"),
      formField("Cep.......:", 14, 7, 14, 19, "TCEP", "99.999-999"),
      formField("Estado....:", 14, 30, 14, 42, "TESTADO", "@!"),
      formField("Telefone..: (0xx)", 16, 7, 16, 25, "TFONE", "99 999-9999"),
      formField("Fax..: (0xx)", 16, 39, 16, 52, "TFAX", "99 999-9999"),
      formField("CGC..:", 18, 7, 18, 14, "TCGC", "99.999.999/9999-99"),
      formField("Insc...:", 18, 34, 18, 43, "TINSC", "999.99999.9999"),
      formField("Ultima venda.:", 20, 7, 20, 22, "TULTIMO"),
      formField("Ativo..:", 20, 34, 20, 43, "TATIVO", "!"),
  };
  // back() is TATIVO only while it stays last in the list above; a field added after it would
  // receive this check and the required flag instead.
  f.fields.back().valid = acceptOnly("TATIVO", "SN");
  f.fields.back().required = true;
  // NOME and CODIGO are left out because the form routine writes them ahead of these steps. The
  // order here is that of writing, not of the screen.
  for (const char* name : {"CGC", "INSC", "CIDADE", "ENDERECO", "BAIRRO", "CEP", "ESTADO", "ULTIMO", "ATIVO", "FONE",
                           "FAX"})
    f.writes.push_back({name, std::string("T") + name, {}});
  return f;
}

RegisterDescription makeRegister() {
  RegisterDescription d;
  d.area = store::kFornec;
  d.columns = {"NOME", "CODIGO"};
  d.headings = {"Nome", std::string("Código"_cp)};
  d.helpLine = std::string(kPlainHelpLine);
  // Each item runs the report registered under its name (setReport); nothing until one is.
  d.printItems = {
      {"Geral", std::string("Impressão de todos os fornecedores"_cp), "FGERAL"},
      {"Selecionada", std::string("Impressão somente do fornecedor selecionada"_cp), "FSELEC"},
      {"Somente firmas ativas", std::string("Impressão de firmas que estão vendendo ao estabelecimento"_cp), "FATIVO"},
      {"Somente firmas inativas", std::string("Impressão analítica de firmas que não fornecem mercadorias"_cp), "FINATIVO"},
  };
  d.callback = USUARIO2;
  d.form = [] { return GETFORNEC(); };
  return d;
}

}  // namespace

const FormDescription& suppliersForm() {
  static const FormDescription f = makeForm();
  return f;
}

// The open session holds a pointer to its description, so the object must outlive the whole run;
// static storage ensures that.
const RegisterDescription& suppliersRegister() {
  static const RegisterDescription d = makeRegister();
  return d;
}

void FORNECEDOR() {
  ROUTINE("FORNECEDOR");
  runRegister(suppliersRegister());
}

// The grid passes only a mode and a column, so the session comes from the module-wide state. With
// no register open there is none, and the answer is to continue.
int USUARIO2(int mode, int column) {
  ROUTINE("USUARIO2");
  RegisterSession* s = registersState().session;
  return s ? registerKey(*s, mode, column) : kContinue;
}

// Works on the current record of the current area, so the suppliers table must be selected before
// the call.
bool GETFORNEC() {
  ROUTINE("GETFORNEC");
  return runForm(suppliersForm());
}

}  // namespace registers
