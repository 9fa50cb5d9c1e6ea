/*
 * Describes the purchase note as data and leaves the work to the shared note screen. ENTRADA runs
 * that screen on the description, and the grid's keys come back through GSEL2, which passes them
 * on to noteKey. The form's T-prefixed names tie the typed values to the fields written to the
 * line, and booking into stock is a separate step with its own question.
 */
#include "movements/inflows.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "movements/booking.h"
#include "movements/booking_notice.h"
#include "movements/note_screen.h"
#include "registers/form_fields.h"
#include "store/catalogue.h"

namespace movements {

namespace {

std::string cp(std::string_view utf8) { return core::utf8ToCp850(utf8); }

std::vector<registers::FormField> lineForm() {
  using registers::formField;
  return {formField("Mercadoria..:", 16, 2, 16, 16, "TMERCADORIA", "@!"),
          formField("Qtde...:", 17, 2, 17, 11, "TQTDE"),
          formField("Preco de custo...:", 17, 19, 17, 38, "TPRECOCUST", "99,999.99"),
          formField("Desconto..:", 17, 48, 17, 60, "TDESCONTO"),
          formField(cp("Contábil..:"), 18, 2, 18, 14, "TCONTABIL"),
          formField("Fiscal...:", 18, 19, 18, 30, "TFISCAL")};
}

NoteDescription describeInflows() {
  NoteDescription d;
  registers::SelectionList& list = d.partyList;
  list.area = store::kFornec;
  list.window = {1, 0, 21, 78};
  list.color = "n/w*";
  list.grid = {2, 1, 15, 79};
  list.columns = {"NOME", "CODIGO", "ESTADO", "INSC", "CGC"};
  list.headings = {"Nome", cp("Código"), "Estado", cp("Inscrição"), "CGC"};
  d.lineArea = store::kEntradas;
  d.title = "Entradas de mercadoria";
  d.partyLabel = "Empresa..:";
  d.dateLabel = "Data....:";
  d.dateCol = 48;
  d.dateField = "DATA";
  d.abandonQuestion = "Deseja realmente abandonar entradas ?";
  // These four pairs of record field and header value identify a note: a line that differs in one
  // of them belongs to another note.
  d.key = {{"TIPO", "TTIPO"}, {"DATA", "TDATA"}, {"NUMERO", "TNUMERO"}, {"EMPRESACOD", "PCODIGO"}};
  d.lineColumns = {"MERCADORIA", "QTDE", "PRECOCUST", "DESCONTO", "CONTABIL", "FISCAL"};
  d.lineHeadings = {"Mercadoria", "Qtde", "P. custo", "Desconto", "Contabil", "Fiscal"};
  d.callback = GSEL2;
  // Picking goods fills in the name alone; the cost is typed in the form, not taken from the goods
  // record.
  d.fromGoods = {{"MERCADORIA", "NOME"}};
  d.priceField = "PRECOCUST";
  d.lineForm = lineForm();
  // Writes each field from the buffer named T plus the field, so QTDE comes from TQTDE. These
  // names must match those in lineForm.
  for (const char* field : {"MERCADORIA", "QTDE", "PRECOCUST", "DESCONTO", "CONTABIL", "FISCAL"})
    d.lineWrites.push_back({field, std::string("T") + field});
  d.bookQuestion = "Incluir no estoque agora ?";
  // The session is not needed here; the result of the booking goes to tellRefusal.
  d.book = [](engine::Workspace& w, const NoteSession&, long goods) { tellRefusal(bookInflow(w, goods)); };
  return d;
}

}  // namespace

const NoteDescription& inflowNote() {
  static const NoteDescription d = describeInflows();
  return d;
}

void ENTRADA() {
  ROUTINE("ENTRADA");
  runNote(inflowNote());
}

int GSEL2(int mode, int column) {
  ROUTINE("GSEL2");
  return noteKey(mode, column);
}

}  // namespace movements
