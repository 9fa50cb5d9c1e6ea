/*
 * Prints the one-page card of a supplier, a client or an employee. Each public routine gives
 * printCard() its texts and a body function, and print::printReport() receives them as one run.
 * The bodies read their fields through engine::db() and neither select a table nor move its
 * pointer, so the caller must have the right table selected and the wanted record current. The
 * client and employee cards share their address, document and foot rows, so a change in those
 * helpers alters both.
 */
#include <functional>
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "core/picture.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/people_reports.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

std::string field(const char* name) { return w().str(name); }
std::string code() { return print::zeroFilled(w().get("CODIGO")); }
std::string pictured(const char* name, const char* picture) { return core::transform(w().get(name), picture); }
std::string today() { return core::clock().today().display(); }

// `name` identifies the job and the body does the printing; the run is a local object, alive until
// printReport() returns.
void printCard(const char* name, std::string_view question, std::string_view waitText, std::function<void()> body) {
  print::PrintRun run;
  run.name = name;
  run.question = question;
  run.waitText = waitText;
  run.body = std::move(body);
  print::printReport(run);
}

void supplierCard() {
  using print::printAt;
  printAt(4, 0, "Ficha de fornecedor impressa em " + today());
  printAt(5, 0, print::dashes(79));
  printAt(7, 6, "Nome......:" + field("NOME"));
  printAt(8, 6, "Codigo....: " + code());
  printAt(9, 6, "Endereco..:" + field("ENDERECO"));
  printAt(10, 6, "Bairro....:" + field("BAIRRO"));
  printAt(11, 6, "Cidade....:" + field("CIDADE"));
  printAt(12, 6, "Cep.......:" + field("CEP"));
  printAt(12, 29, "Estado....:" + field("ESTADO"));
  printAt(13, 6, "Telefone..:" + field("FONE"));
  printAt(13, 37, "Fax..:" + field("FAX"));
  printAt(14, 6, "CGC..:" + field("CGC"));
  printAt(14, 33, "Insc...:" + field("INSC"));
  printAt(15, 6, "Ultima venda.:");
  // The label before it starts at column 6 and is 14 characters long, so it ends at column 19, and
  // the date at 21 leaves one blank.
  printAt(15, 21, w().date("ULTIMO").display());
  printAt(15, 33, "Ativo..:" + field("ATIVO"));
  printAt(16, 0, print::dashes(79));
  printAt(17, 0, std::string(print::kFoot));
}

// Rows 6 to 11 of the client and employee cards, the same fields through the same pictures.
void personAddress() {
  using print::printAt;
  printAt(6, 6, "Nome......:" + field("NOME"));
  printAt(7, 6, "Codigo....:" + code());
  printAt(8, 6, "Endereco..:" + field("ENDERECO"));
  printAt(9, 6, "Cidade....:" + field("CIDADE"));
  // Label and pictured CEP take 11 + 10 characters from column 6, up to column 26, which keeps
  // them clear of the state at 29. A longer picture would run into it.
  printAt(10, 6, "Cep.......:" + pictured("CEP", "99.999-999"));
  printAt(10, 29, "Estado....:" + field("ESTADO"));
  printAt(11, 6, "Telefone..: (0xx)" + pictured("FONE", "99 999-9999"));
  printAt(11, 37, "Fax..: (0xx)" + pictured("FAX", "99 999-9999"));
}

// The row is a parameter because the client card has its tolerance on row 12 and puts the
// documents on 13, while the employee card puts them on 12.
void documents(int row) {
  print::printAt(row, 6, "Cpf...:" + pictured("CPF", "999.999.999-99"));
  print::printAt(row, 31, "dentidade.:" + field("IDENTIDADE"));
}

void cardFoot(int row) {
  print::printAt(row, 0, print::dashes(78));
  print::printAt(row + 1, 0, std::string(print::kFoot));
}

void clientCard() {
  print::printAt(4, 0, "Ficha de cliente impressa em " + today());
  print::printAt(5, 0, print::dashes(78));
  personAddress();
  print::printAt(12, 6, "Tolerancia..:" + print::natural(w().get("TOLERANCIA")));
  documents(13);
  cardFoot(14);
}

void employeeCard() {
  print::printAt(4, 0, "Ficha de funcionario impressa em " + today());
  print::printAt(5, 0, print::dashes(78));
  personAddress();
  documents(12);
  // Trimmed so that the figure follows the colon directly, with no padding.
  print::printAt(13, 6, "Porcentagem...:" + std::string(core::trim(print::natural(w().get("PORCENT")))));
  cardFoot(14);
}

}  // namespace

void FSELEC() {
  ROUTINE("FSELEC");
  printCard("FSELEC", "Deseja imprimir ficha do fornecedor selecionado ?", "Imprimindo ficha do fornecedor...",
            supplierCard);
}

void FICHACLI() {
  ROUTINE("FICHACLI");
  printCard("FICHACLI", "Emitir ficha do cliente selecionado ?", "Imprimindo ficha de cliente...", clientCard);
}

void FICHAFUN() {
  ROUTINE("FICHAFUN");
  // These texts contain accented letters, hence the _cp suffix; the plain literals of the other
  // two routines are pure ASCII and need none.
  printCard("FICHAFUN", "Emitir ficha do funcionário selecionado ?"_cp, "Imprimindo ficha do funcionário..."_cp,
            employeeCard);
}

}  // namespace reports
