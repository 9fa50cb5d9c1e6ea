#include "movements/quotes.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "movements/quote_print.h"
#include "movements/quote_tag.h"
#include "registers/selection_list.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "views/table_browse.h"

using namespace core::literals;

namespace movements {

namespace {

constexpr std::string_view kListColor = "n/w*";

engine::Workspace& w() { return engine::db(); }

// The visit's quote: live lines whose CLIENTE, trimmed, is the tag.
void setQuoteFilter() {
  w().select(store::kOrc);
  const engine::FieldRef cliente = w().field("CLIENTE");
  w().setFilter([cliente] { return !w().deleted() && core::trim(cliente.stored()) == quoteState().FILTRO; },
                "alltrim(cliente) = filtro .and. !deleted()");
}

views::TableBrowseOptions quoteList(toolkit::BrowseCallback callback) {
  views::TableBrowseOptions o;
  o.columns = {"MERCADORIA", "XPRECO", "QTDE", "DESCONTO"};
  o.headings = {"Nome", std::string("Preço R$"_cp), "Qtde", "Desconto"};
  o.callback = std::move(callback);
  return o;
}

void showQuoteList(toolkit::BrowseCallback callback) {
  w().select(store::kOrc);
  toolkit::SETCOLOR(kListColor);
  views::tableBrowse(14, 1, 21, 77, quoteList(std::move(callback)));
}

// The quantity of a new line; nothing when the user leaves with Esc. Zero is refused.
std::optional<core::Value> askQuantity() {
  toolkit::EnvRecord win = toolkit::WIN(5, 5, 8, 30);
  toolkit::SETCURSOR(1);
  std::optional<core::Value> result;
  for (;;) {
    core::Value qtde = core::Value::number(0, 7, 0);
    toolkit::Form form;
    form.say(7, 7, "Quantidade:");
    form.get(7, 19, toolkit::Binding::ofValue(qtde, "QTDE"));
    form.frameFields();
    form.read();
    if (toolkit::Form::escaped()) break;
    if (qtde.num() != 0) {
      result = qtde;
      break;
    }
    toolkit::MSGBOX1("Quantidade não pode ser igual a zero..."_cp);
  }
  toolkit::SETCURSOR(0);
  toolkit::RSTENV(win);
  return result;
}

// F1: the highlighted goods item joins the quote, which is drawn once below.
int addToQuote() {
  w().select(store::kEstoque);
  if (w().eof()) return toolkit::kBrowseContinue;  // an empty list has nothing to quote
  const std::optional<core::Value> qtde = askQuantity();
  if (!qtde) return toolkit::kBrowseRefresh;
  w().select(store::kEstoque);
  const core::Value nome = w().get("NOME"), promocao = w().get("PROMOCAO"), xpreco = w().get("XPRECO");
  w().select(store::kOrc);
  w().append();
  store::R_LOCK();
  w().put("CLIENTE", quoteState().FILTRO);
  w().put("QTDE", *qtde);
  w().put("MERCADORIA", nome);
  w().put("DESCONTO", promocao);
  w().put("XPRECO", xpreco);
  store::U_LOCK();
  w().goTop();
  showQuoteList(SOMOSTRA);
  w().select(store::kEstoque);
  return toolkit::kBrowseRefresh;
}

// F2: the quote list has the focus until a key of its own closes it.
int focusQuote() {
  showQuoteList(HAHAHA);
  w().select(store::kEstoque);
  return toolkit::kBrowseRefresh;
}

int deleteQuoteLine() {
  w().select(store::kOrc);
  if (!w().eof() && toolkit::MSGBOX2("Confirma exclusão do orçamento ?"_cp) == 1) store::NET_DEL();
  return toolkit::kBrowseRefresh;
}

}  // namespace

QuoteState& quoteState() {
  static QuoteState state;
  return state;
}

void ORCAMENTO() {
  ROUTINE("ORCAMENTO");
  toolkit::EnvRecord wait = toolkit::MSGBOX("Preparando orçamento..."_cp);
  quoteState().FILTRO = claimQuoteTag(w());
  setQuoteFilter();
  toolkit::RSTENV(wait);
  registers::resetSelection();
  // A row apart, so that the lower window's caption, in the top side of its frame, is not
  // covered by the upper window or its frame (each list keeps all its rows).
  toolkit::EnvRecord lower = toolkit::WIN(14, 0, 22, 78, {.title = "F3 - Exclui / F4 - Imprime / F5 - Retorna ao estoque"});
  toolkit::EnvRecord upper =
      toolkit::WIN(1, 0, 11, 78, {.title = "F1 - Move para lista de orçamento / F2 - Lista de orçamento"_cp});
  views::TableBrowseOptions goods;
  goods.columns = {"NOME", "XPRECO", "QTDE"};
  goods.headings = {"Nome", std::string("Preço R$"_cp), "Qtde"};
  goods.callback = ORCAMENTA;
  for (;;) {
    w().select(store::kEstoque);
    toolkit::SETCOLOR(kListColor);
    goods.startRow = views::tableBrowse(2, 1, 11, 77, goods).rowPos;
    if (terminal::term().lastKey() == terminal::kEsc) break;
  }
  w().select(store::kEstoque);
  store::setRestingFilter();
  w().select(store::kOrc);
  store::setRestingFilter();
  toolkit::RSTENV(upper);
  toolkit::RSTENV(lower);
}

int ORCAMENTA(int mode, int column) {
  ROUTINE("ORCAMENTA");
  if (mode != toolkit::kBrowseException) return toolkit::kBrowseContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kF1: return addToQuote();
    case terminal::kF2: return focusQuote();
    default: return registers::GSEL1(mode, column);  // search keys narrow the list; any other closes it
  }
}

int HAHAHA(int mode, int /*column*/) {
  ROUTINE("HAHAHA");
  if (mode != toolkit::kBrowseException) return toolkit::kBrowseContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kF3: return deleteQuoteLine();
    case terminal::kF4:
      printQuote();
      return toolkit::kBrowseContinue;
    default: return toolkit::kBrowseClose;  // F5, Esc and every other key
  }
}

int SOMOSTRA(int /*mode*/, int /*column*/) { return toolkit::kBrowseClose; }

}  // namespace movements
