#include "maintenance/expiry_check.h"

#include <cctype>
#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "terminal/terminal.h"
#include "toolkit/events.h"
#include "toolkit/form.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace maintenance {

namespace {

engine::Workspace& w() { return engine::db(); }

// The loading screen has no event loop yet: each line is shown as it is written.
void say(std::string_view line) {
  toolkit::KTQOUT({core::Value(std::string(line))});
  terminal::term().flush();
}

// The fields of the goods the check reads, resolved once for its scans.
struct ExpiryFields {
  engine::FieldRef perecivel, vencimento, nome, qtde;

  static ExpiryFields of(const engine::Workspace& ws) {
    return {ws.field("PERECIVEL"), ws.field("VENCIMENTO"), ws.field("NOME"), ws.field("QTDE")};
  }
  bool near(const core::Date& today) const {
    if (perecivel.stored() != "S") return false;
    const core::Date expiry = vencimento.date();
    return !expiry.empty() && expiry.plusDays(-7) < today;
  }
};

bool anyNearExpiry(const ExpiryFields& goods, const core::Date& today) {
  for (w().goTop(); !w().eof(); w().skip())
    if (goods.near(today)) return true;
  return false;
}

// A question on two lines and one key; true for "S" or "s".
bool askYes(std::string_view question) {
  say(question);
  say("(S/N) ?");
  return std::toupper(toolkit::NINKEY(toolkit::Wait::Forever)) == 'S';
}

// The current item's line of the list, built in `line`.
void listLine(const ExpiryFields& goods, const core::Date& today, std::string& line) {
  const core::Date expiry = goods.vencimento.date();
  line.assign(expiry < today ? ">" : " ").append(goods.nome.stored().substr(0, 50));
  line.resize(51, ' ');
  line.append("  ").append(expiry.display()).append(" ");
  print::appendNatural(line, goods.qtde.number());
}

void printList(const ExpiryFields& goods, const core::Date& today) {
  say("Imprimindo...");
  print::setDevice(print::Device::Printer, "CARREGA");
  print::printAt(1, 0, "Relatorio de mercadorias vencendo esta semana");
  print::printAt(2, 0, "- Mercadoria                                        -Vencimento - Qtde");
  int linha = 3;
  std::string line;
  for (w().goTop(); !w().eof(); w().skip()) {
    if (!goods.near(today)) continue;
    listLine(goods, today, line);
    print::printAt(linha++, 0, line);
  }
  print::EJECT();
  const print::PrintStatus status = print::setDevice(print::Device::Screen);
  // The list is sent without a ready check; a job the printer refused is at least told.
  if (!status.ok)
    for (const std::string& told : print::failureLines(status, toolkit::W())) say(told);
}

// The percentage typed after "Porcentagem de desconto:"; 0 after Esc.
int readPercentage() {
  say("Porcentagem de desconto:");
  core::Value percent = core::Value::number(0, 2);
  toolkit::Form form;
  form.get(toolkit::ROW(), 25, toolkit::Binding::ofValue(percent, "NPORC"), "99");
  form.read();
  terminal::term().flush();
  return toolkit::Form::escaped() ? 0 : static_cast<int>(percent.num());
}

void promote(const ExpiryFields& goods, int percent, const core::Date& today) {
  const core::Value value = core::Value::number(percent, 3);
  if (!w().fits("PROMOCAO", value)) return;  // never reached with "99"; never written cut
  for (w().goTop(); !w().eof(); w().skip()) {
    if (!goods.near(today)) continue;
    store::R_LOCK();
    // Another station may have changed the item since the scan read it.
    if (goods.near(today)) w().put("PROMOCAO", value);
    store::U_LOCK();
  }
}

}  // namespace

bool nearExpiry(engine::Workspace& ws, const core::Date& today) { return ExpiryFields::of(ws).near(today); }

void CARREGA() {
  ROUTINE("CARREGA");
  say("Verifcando mercadorias vencendo hoje...");
  w().select(store::kEstoque);
  const core::Date today = core::clock().today();
  const ExpiryFields goods = ExpiryFields::of(w());
  if (!anyNearExpiry(goods, today)) {
    say("Nenhuma mercadoria vencendo hoje");
    return;
  }
  if (askYes("Emitir relatório de mercadorias vencendo esta semana ?"_cp)) printList(goods, today);
  if (askYes("Deseja colocar todas mercadorias vencendo esta semana em promoção ?"_cp)) {
    const int percent = readPercentage();
    if (percent != 0) promote(goods, percent, today);
  }
  w().select(store::kEstoque);
  w().goTop();
}

}  // namespace maintenance
