/*
 * Describes the employees register and its form as data and hands both to the shared runners.
 * CADFUNC() starts the register; the description points back here, with USUARIO4() for the keys
 * and GET_FUNC() for the form, so control returns to this code from inside runRegister(). Each
 * description is built on first use and then shared by reference.
 */
#include "registers/employees_register.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "registers/form_fields.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace registers {

namespace {

FormDescription makeForm() {
  FormDescription f;
  f.top = 2, f.left = 2, f.bottom = 19, f.right = 70;
  f.title = std::string("Dados do funcionário"_cp);
  // A buffer is named T plus its field, so CEP is edited as TCEP.
  for (const char* name : {"NOME", "CODIGO", "ENDERECO", "CIDADE", "CEP", "ESTADO", "FONE", "FAX", "CPF", "IDENTIDADE",
                           "PORCENT"})
    f.copies.push_back({name, std::string("T") + name});
  f.fields = personFields();
  f.fields.insert(f.fields.end(), {
      formField("Cpf...:", 16, 7, 16, 15, "TCPF", "999.999.999-99"),
      formField("dentidade.:", 16, 32, 16, 44, "TIDENTIDADE"),
      formField("Porcentagem...: %", 18, 7, 18, 24, "TPORCENT"),
  });
  // CODIGO is left out because its field is only shown, and NOME because runForm() stores the name
  // without an entry here.
  for (const char* name : {"ENDERECO", "CIDADE", "CEP", "ESTADO", "FONE", "FAX", "CPF", "IDENTIDADE", "PORCENT"})
    f.writes.push_back({name, std::string("T") + name, {}});
  return f;
}

RegisterDescription makeRegister() {
  RegisterDescription d;
  d.area = store::kFuncion;
  d.columns = {"NOME", "CODIGO"};
  d.headings = {std::string("Funcionário"_cp), std::string("Código"_cp)};
  d.helpLine = std::string(kPlainHelpLine);
  // Each item runs the report registered under its name (setReport); nothing until one is.
  d.printItems = {
      {"Geral", std::string("Impressão geral"_cp), "FUNG"},
      {"Selecionado", std::string("Impressão somente do funcionários selecionado"_cp), "FICHAFUN"},
      {std::string("Comissão"_cp), std::string("Impressão da comissão por período"_cp), "COMISIONA"},
  };
  d.callback = USUARIO4;
  d.form = [] { return GET_FUNC(); };
  return d;
}

}  // namespace

const FormDescription& employeesForm() {
  static const FormDescription f = makeForm();
  return f;
}

const RegisterDescription& employeesRegister() {
  static const RegisterDescription d = makeRegister();
  return d;
}

void CADFUNC() {
  ROUTINE("CADFUNC");
  runRegister(employeesRegister());
}

int USUARIO4(int mode, int column) {
  ROUTINE("USUARIO4");
  RegisterSession* s = registersState().session;
  // With no session open there is no register to act on, so the key is answered with kContinue.
  return s ? registerKey(*s, mode, column) : kContinue;
}

bool GET_FUNC() {
  ROUTINE("GET_FUNC");
  return runForm(employeesForm());
}

}  // namespace registers
