/*
 * Supplies the sales side of a note screen whose control flow lives elsewhere. SAIDAS asks for the
 * operator, stores the operator's code and the movement date in the shared operator state, and
 * hands the description from salesNote() to runNote. That description is plain data plus three
 * functions, which fill a new line, check a quantity and book a line. The operator state must be
 * set before runNote, because new lines copy from it. Grid keys come back through G3SEL, which
 * passes them to noteKey.
 */
#include "movements/sales.h"

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "movements/booking.h"
#include "movements/booking_notice.h"
#include "movements/note_screen.h"
#include "movements/operator_state.h"
#include "registers/form_fields.h"
#include "registers/operator_prompt.h"
#include "store/catalogue.h"
#include "toolkit/message_boxes.h"

using namespace core::literals;

namespace movements {

namespace {

std::string cp(std::string_view utf8) { return core::utf8ToCp850(utf8); }

// Gives a new line its client code, seller and date. It starts as unpaid, so a line whose flag is
// never edited counts as owed.
void fillNewLine(engine::Workspace& w, const NoteSession& s) {
  w.put("CODIGO", s.header.at("PCODIGO"));
  w.put("FUNCOD", core::Value::number(operatorState().FCOD));
  w.put("DATAMOV", operatorState().TDATAMOV);
  w.put("PAGA", "N");
}

// Refusals of the line form besides an unknown name: nothing, or more than the stock, is sold.
bool saleChecks(const Buffers& b, double stock) {
  const double qtde = b.at("TQTDE").num();
  if (qtde == 0) {
    toolkit::MSGBOX1("A quantidade de venda deve ser superior a 0");
    return false;
  }
  if (qtde > stock) {
    toolkit::MSGBOX1("Quantidade no estoque inferior a quantidade vendida");
    toolkit::MSGBOX1("Impossível dar baixa na mercadoria"_cp);
    return false;
  }
  return true;
}

std::vector<registers::FormField> lineForm() {
  using registers::formField;
  // The price is shown and cannot be typed, so Enter goes from the quantity straight to the
  // discount.
  registers::FormField price = registers::shownField("Preco...:", 17, 19, 17, 29, "TXPRECO");
  price.picture = "99,999.99";
  registers::FormField paid = formField("Paga(S/N)...:", 18, 2, 18, 16, "TPAGA", "!");
  paid.valid = registers::acceptOnly("TPAGA", "SN");
  return {formField("Mercadoria..:", 16, 2, 16, 16, "TMERCADORIA", "@!"),
          formField("Qtde...:", 17, 2, 17, 11, "TQTDE"), price,
          formField("Desconto..:", 17, 40, 17, 52, "TDESCONTO"), paid};
}

NoteDescription describeSales() {
  NoteDescription d;
  registers::SelectionList& list = d.partyList;
  list.area = store::kCliente;
  list.window = {1, 0, 21, 78};
  list.color = "n/w*";
  list.grid = {2, 1, 15, 79};
  list.columns = {"NOME", "CODIGO"};
  list.headings = {"Nome", cp("Código")};
  d.lineArea = store::kSaida;
  d.title = "Saida de mercadoria";
  d.partyLabel = "Cliente..:";
  d.dateLabel = "Data venc.:";
  d.dateCol = 50;
  d.dateField = "VENCIMENTO";
  d.abandonQuestion = "Deseja realmente abandonar saidas ?";
  d.askUnpaidOnly = true;
  // Pairs of table field and header variable. The client is part of the key, so the same number
  // and due date under another client is a different note.
  d.key = {{"TIPO", "TTIPO"}, {"VENCIMENTO", "TVENCIMENTO"}, {"NUMERO", "TNUMERO"}, {"CLIENTE", "PNOME"}};
  d.fillNewLine = fillNewLine;
  d.lineColumns = {"MERCADORIA", "QTDE", "XPRECO", "DESCONTO", "PAGA"};
  d.lineHeadings = {"Mercadoria", "Qtde", cp("Preço"), "Desconto", "Paga"};
  d.callback = G3SEL;
  d.fromGoods = {{"MERCADORIA", "NOME"}, {"MERCACOD", "CODIGO"}, {"XPRECO", "XPRECO"}, {"DESCONTO", "PROMOCAO"}};
  d.priceField = "XPRECO";
  d.lineForm = lineForm();
  // Entries marked true take their value from the goods record instead of a form buffer, so price
  // and code are those the goods have at confirmation.
  d.lineWrites = {{"MERCADORIA", "TMERCADORIA"}, {"QTDE", "TQTDE"},     {"XPRECO", "XPRECO", true},
                  {"DESCONTO", "TDESCONTO"},     {"MERCACOD", "CODIGO", true}, {"PAGA", "TPAGA"}};
  d.checks = saleChecks;
  d.bookQuestion = "Dar baixa no estoque agora ?";
  d.book = [](engine::Workspace& w, const NoteSession& s, long goods) { tellRefusal(bookSale(w, s.partyRecno, goods)); };
  return d;
}

}  // namespace

const NoteDescription& salesNote() {
  // Built at the first call and shared afterwards, so callers that need changes must copy it.
  static const NoteDescription d = describeSales();
  return d;
}

void SAIDAS() {
  ROUTINE("SAIDAS");
  registers::resetSelection();
  core::Date date = core::clock().today();
  const std::optional<int> seller = registers::FUNCCOD(date);
  // The date is stored even when the prompt was abandoned; the seller's code then keeps its former
  // value.
  operatorState().TDATAMOV = date;
  if (!seller) return;
  operatorState().FCOD = *seller;
  runNote(salesNote());
}

int G3SEL(int mode, int column) {
  ROUTINE("G3SEL");
  return noteKey(mode, column);
}

}  // namespace movements
