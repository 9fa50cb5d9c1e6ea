// ARECEBER. Clients are matched to their sale lines through a lookup by name and code, so the
// report reads each table once however many clients and lines the shop has.
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "print_run/print_run.h"
#include "reports/movement_reports.h"
#include "store/catalogue.h"

using namespace core::literals;

namespace reports {

namespace {

engine::Workspace& w() { return engine::db(); }

// A client's NOME and CODIGO: a sale line belongs to the client when its CLIENTE holds the same
// bytes (fields of equal widths compare whole) and its CODIGO the same number. Built in `key`,
// whose room is kept from one line to the next.
const std::string& accountKey(std::string& key, std::string_view name, double code) {
  key.assign(name);
  key.append(reinterpret_cast<const char*>(&code), sizeof code);
  return key;
}

struct Candidate {
  long recno;
  core::Date lastDay;  // today plus the client's tolerance
  bool due = false;
};

}  // namespace

std::vector<long> clientsDueToday(const core::Date& today) {
  std::vector<Candidate> clients;
  std::unordered_map<std::string, std::vector<std::size_t>> byAccount;  // several clients may share one
  std::string key;
  w().select(store::kCliente);
  const engine::FieldRef nome = w().field("NOME"), codigo = w().field("CODIGO"), tolerancia = w().field("TOLERANCIA");
  for (w().goTop(); !w().eof(); w().skip()) {
    byAccount[accountKey(key, nome.stored(), codigo.num() + 0.0)].push_back(clients.size());
    clients.push_back({w().recno(), today.plusDays(static_cast<long>(tolerancia.num()))});
  }
  w().select(store::kSaida);
  const engine::FieldRef paga = w().field("PAGA"), vencimento = w().field("VENCIMENTO"), cliente = w().field("CLIENTE"),
                         clienteCodigo = w().field("CODIGO");
  for (w().goTop(); !w().eof(); w().skip()) {
    if (paga.stored() == "S") continue;
    const core::Date due = vencimento.date();
    if (due < today) continue;
    const auto found = byAccount.find(accountKey(key, cliente.stored(), clienteCodigo.num() + 0.0));
    if (found == byAccount.end()) continue;
    for (std::size_t i : found->second)
      if (due <= clients[i].lastDay) clients[i].due = true;
  }
  std::vector<long> out;
  for (const Candidate& c : clients)
    if (c.due) out.push_back(c.recno);
  return out;
}

void receivablesBody(const std::vector<long>& clients, const core::Date& today) {
  using print::printAt;
  printAt(4, 0, "Relatorio de contas a receber hoje - " + today.display());
  printAt(5, 0, print::dashes(79));
  printAt(6, 0, "Nome " + std::string(46, ' ') + "Codigo");
  w().select(store::kCliente);
  const engine::FieldRef nome = w().field("NOME"), codigo = w().field("CODIGO");
  int linha = 7;
  std::string line;
  for (long recno : clients) {
    w().go(recno);
    line.assign(nome.stored()).append(" ");
    print::appendZeroFilled(line, codigo.number());
    printAt(linha++, 0, line);
  }
}

void ARECEBER() {
  ROUTINE("ARECEBER");
  const core::Date today = core::clock().today();
  print::PrintRun run;
  run.name = "ARECEBER";
  run.question = "Emitir relatório de clientes com contas vencendo hoje ?"_cp;
  run.waitText = "Emitindo lista de clientes com contas vencendo hoje...";
  run.body = [&today] { receivablesBody(clientsDueToday(today), today); };
  print::printReport(run);
}

}  // namespace reports
