#include "reports/people_reports.h"

#include <functional>
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "store/catalogue.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

// One list of a people register: its texts, which records of the view it takes, and the four
// rows of a record after its rule.
struct PeopleList {
  const char* name;
  std::string question;
  std::string waitText;
  std::string title;
  int firstRow;  // LINHA after the heading rule
  std::function<bool()> selected;
  std::function<void(int)> rows;  // rows 1 to 3 of a record's block, from the given row
};

// Every record of the current view that the list selects, in table order, then the closing
// rule and foot. The table's pointer is left past the last record.
void listBody(const PeopleList& list) {
  using namespace print;
  printAt(4, 0, list.title);
  printAt(5, 0, dashes(79));
  int linha = list.firstRow;
  for (w().goTop(); !w().eof(); w().skip()) {
    if (list.selected && !list.selected()) continue;
    printAt(linha, 0, dashes(79));
    list.rows(linha + 1);
    linha += 4;
  }
  printAt(linha, 0, dashes(79));
  printAt(linha + 1, 0, std::string(kFoot));
}

bool anySelected(const PeopleList& list) {
  for (w().goTop(); !w().eof(); w().skip())
    if (list.selected()) return true;
  return false;
}

void printList(const PeopleList& list) {
  print::PrintRun run;
  run.name = list.name;
  run.question = list.question;
  run.waitText = list.waitText;
  run.body = [&list] { listBody(list); };
  print::printReport(run);
}

// A selective list that first makes sure something is there to print: with nothing selected
// it says `none` and prints nothing. The wait box stays open over the search.
void printListIfAny(const PeopleList& list, const std::string& none) {
  if (toolkit::MSGBOX2(list.question) != 1 || !print::IMPRESSORA()) return;
  const toolkit::EnvRecord wait = toolkit::MSGBOX(list.waitText);
  const bool any = anySelected(list);
  if (any) {
    print::PrintRun run;
    run.name = list.name;
    run.checkPrinter = false;
    run.body = [&list] { listBody(list); };
    print::printReport(run);
  } else {
    toolkit::MSGBOX1(none);
  }
  toolkit::RSTENV(wait);
}

// The supplier lists differ only in the value of ATIVO they take ('\0': every supplier).
PeopleList supplierList(const char* name, char ativo) {
  PeopleList l;
  l.name = name;
  l.firstRow = 5;  // the first block's rule falls on the heading rule
  const engine::FieldRef nome = w().field("NOME"), codigo = w().field("CODIGO"), cgc = w().field("CGC"),
                         insc = w().field("INSC"), ultimo = w().field("ULTIMO"), active = w().field("ATIVO");
  if (ativo != '\0') l.selected = [active, ativo] { return active.stored() == std::string_view(&ativo, 1); };
  l.rows = [=, line = std::string()](int row) mutable {
    line.assign("Nome..:").append(nome.stored()).append("  Codigo...:");
    print::appendZeroFilled(line, codigo.number());
    print::printAt(row, 0, line);
    line.assign("Cgc...:").append(cgc.stored()).append("  Insc...:").append(insc.stored());
    print::printAt(row + 1, 0, line);
    line.assign("Ultima venda..:").append(ultimo.date().display()).append("  Ativo..:").append(active.stored());
    print::printAt(row + 2, 0, line);
  };
  return l;
}

// The first two rows of a client's or an employee's block: name and code, telephone and fax.
struct ContactRows {
  engine::FieldRef nome = w().field("NOME"), codigo = w().field("CODIGO"), fone = w().field("FONE"),
                   fax = w().field("FAX");
  void show(int row, std::string& line) const {
    line.assign("Nome...:").append(nome.stored()).append("   Codigo...:");
    print::appendZeroFilled(line, codigo.number());
    print::printAt(row, 0, line);
    line.assign("Telefone..:").append(fone.stored()).append("  Fax...:").append(fax.stored());
    print::printAt(row + 1, 0, line);
  }
};

enum class Clients { All, Owing };

// The client lists: every client with a note on its accounts, or only those that owe.
PeopleList clientList(const char* name, Clients clients) {
  const bool onlyOwing = clients == Clients::Owing;
  PeopleList l;
  l.name = name;
  l.firstRow = 6;
  const ContactRows contact;
  const engine::FieldRef tolerancia = w().field("TOLERANCIA"), deve = w().field("DEVE");
  if (onlyOwing) l.selected = [deve] { return deve.stored() == "S"; };
  l.rows = [=, line = std::string()](int row) mutable {
    contact.show(row, line);
    line.assign("Tolerancia..:");
    print::appendNatural(line, tolerancia.number());
    if (!onlyOwing) line.append(deve.stored() == "S" ? "    -     Com contas não pagas"_cp : "     -     Sem contas");
    print::printAt(row + 2, 0, line);
  };
  return l;
}

std::string today() { return core::clock().today().display(); }

}  // namespace

void FGERAL() {
  ROUTINE("FGERAL");
  PeopleList l = supplierList("FGERAL", '\0');
  l.question = "Confirma impressão analítica de todos os fornecedores ?"_cp;
  l.waitText = "Imprimindo todos os fornecedores...";
  l.title = "Impressao analitica de fornecedores";
  printList(l);
}

void FATIVO() {
  ROUTINE("FATIVO");
  PeopleList l = supplierList("FATIVO", 'S');
  l.question = "Confirma impressão de todos os fornecedores ativos ?"_cp;
  l.waitText = "Imprimindo todos os fornecedores ativos...";
  l.title = "Impressao analitica de fornecedores ativos";
  printListIfAny(l, "Nenhum fornecedor ativo existente...");
}

void FINATIVO() {
  ROUTINE("FINATIVO");
  PeopleList l = supplierList("FINATIVO", 'N');
  l.question = "Confirma impressão de todos os fornecedores inativos ?"_cp;
  l.waitText = "Imprimindo todos os fornecedores inativos...";
  l.title = "Impressao analitica de fornecedores inativos";
  printListIfAny(l, "Nenhum fornecedor inativo existente...");
}

void CLIG() {
  ROUTINE("CLIG");
  PeopleList l = clientList("CLIG", Clients::All);
  l.question = "Imprimir todos clientes ?";
  l.waitText = "Imprimindo todos os clientes...";
  l.title = "Impressao analitica de todos os clientes - " + today();
  printList(l);
}

void INACLIG() {
  ROUTINE("INACLIG");
  w().select(store::kCliente);  // also run from the main menu, over whatever area was current
  PeopleList l = clientList("INACLIG", Clients::Owing);
  l.question = "Imprimir todos clientes inadimplentes ?";
  l.waitText = "Imprimindo todos os clientes inadimplentes...";
  l.title = "Impressao analitica de todos os clientes inadimplentes - " + today();
  printList(l);
}

void FUNG() {
  ROUTINE("FUNG");
  PeopleList l;
  l.name = "FUNG";
  l.question = "Imprimir todos funcionários ?"_cp;
  l.waitText = "Imprimindo todos os funcionários..."_cp;
  l.title = "Impressao analitica de todos os funcionarios - " + today();
  l.firstRow = 6;
  const ContactRows contact;
  const engine::FieldRef porcent = w().field("PORCENT");
  l.rows = [=, line = std::string()](int row) mutable {
    contact.show(row, line);
    line.assign("Porcentagem..:");
    print::appendNatural(line, porcent.number());
    print::printAt(row + 2, 0, line);
  };
  printList(l);
}

}  // namespace reports
