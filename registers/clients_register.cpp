/*
 * Describes the clients register as data and hands it to the shared register and form code.
 * CADCLIE starts the register from a description that names USUARIO3 as its key callback and
 * GETCLIENTE as its form. Keys come back through USUARIO3, which passes them on with the open
 * session. Both descriptions are built on first use and shared from then on.
 */
#include "registers/clients_register.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "registers/form_fields.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace registers {

namespace {

// The buffer name, T plus the field name, ties the three lists together: TCPF is filled from CPF,
// edited on screen and written back to CPF. A new field must use the same spelling in each list.
FormDescription makeForm() {
  FormDescription f;
  f.top = 2, f.left = 2, f.bottom = 19, f.right = 70;
  f.title = "Dados do cliente";
  // DEVE is copied with the rest but neither shown nor written: only sales set it.
  for (const char* name : {"NOME", "CODIGO", "ENDERECO", "CIDADE", "CEP", "ESTADO", "FONE", "FAX", "TOLERANCIA", "CPF",
                           "IDENTIDADE", "DEVE"})
    f.copies.push_back({name, std::string("T") + name});
  f.fields = personFields();
  f.fields.insert(f.fields.end(), {
      formField("Tolerancia..:", 16, 7, 16, 21, "TTOLERANCIA"),
      formField("Cpf...:", 18, 7, 18, 15, "TCPF", "999.999.999-99"),
      formField("dentidade.:", 18, 32, 18, 44, "TIDENTIDADE"),
  });
  for (const char* name : {"ENDERECO", "CIDADE", "CEP", "ESTADO", "FONE", "FAX", "TOLERANCIA", "CPF", "IDENTIDADE"})
    f.writes.push_back({name, std::string("T") + name, {}});
  return f;
}

RegisterDescription makeRegister() {
  RegisterDescription d;
  d.area = store::kCliente;
  d.columns = {"NOME", "CODIGO"};
  // Headings stand in the same order as the columns above, so the two lists must change together.
  d.headings = {"Nome", std::string("Código"_cp)};
  d.helpLine = std::string(kPlainHelpLine);
  // Each item runs the report registered under its name (setReport); nothing until one is.
  d.printItems = {
      {"Geral", std::string("Impressão geral"_cp), "CLIG"},
      {"Selecionada", std::string("Impressão somente do cliente selecionado"_cp), "FICHACLI"},
      {"Inadimplentes", std::string("Impressão somente dos cliente com contas não pagas"_cp), "INACLIG"},
      {"Contas", std::string("Impressão analítica das contas do cliente"_cp), "CLICON"},
  };
  d.callback = USUARIO3;
  d.form = [] { return GETCLIENTE(); };
  return d;
}

}  // namespace

const FormDescription& clientsForm() {
  // Built at the first call and kept until the program ends, so callers may hold the reference.
  static const FormDescription f = makeForm();
  return f;
}

const RegisterDescription& clientsRegister() {
  static const RegisterDescription d = makeRegister();
  return d;
}

void CADCLIE() {
  ROUTINE("CADCLIE");
  runRegister(clientsRegister());
}

int USUARIO3(int mode, int column) {
  ROUTINE("USUARIO3");
  RegisterSession* s = registersState().session;
  // Without an open session there is nothing to act on, so the key is answered with kContinue.
  return s ? registerKey(*s, mode, column) : kContinue;
}

bool GETCLIENTE() {
  ROUTINE("GETCLIENTE");
  return runForm(clientsForm());
}

}  // namespace registers
