#include "registers/code_tables.h"

#include <functional>
#include <string>
#include <string_view>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "registers/confirmed_write.h"
#include "registers/register_pattern.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "views/record_fields.h"
#include "views/table_browse.h"

using namespace core::literals;

namespace registers {

namespace {

constexpr std::string_view kIdleMessage = "Controle de estoque 1.05";

struct CodeTable {
  int area;
  std::string_view help;
  std::string_view deleteQuestion;
  std::function<void()> form;
  std::function<int(int, int)> callback;
};

void runEditor(const CodeTable& t) {
  toolkit::EnvRecord env = toolkit::WIN(5, 5, 15, 75);
  engine::db().select(t.area);
  toolkit::DWNMSG(t.help);
  views::TableBrowseOptions options;
  options.callback = t.callback;
  views::tableBrowse(6, 6, 14, 74, options);
  toolkit::DWNMSG(kIdleMessage);
  toolkit::RSTENV(env);
}

int editorKey(const CodeTable& t, int mode) {
  if (mode != kKeyException) return kContinue;
  switch (terminal::term().lastKey()) {
    case terminal::kEsc:
      return kClose;
    case terminal::kF3:
      if (toolkit::MSGBOX2(t.deleteQuestion) == 1 && !engine::db().eof()) {
        store::R_LOCK();
        store::NET_DEL();
        store::U_LOCK();
      }
      return kRefresh;
    case terminal::kF2:
      if (!engine::db().eof()) t.form();
      return kContinue;
    case terminal::kF1:
      // Mend: a refused append must not lead the form onto the record that was current.
      if (appendBlank()) t.form();
      return kContinue;  // the pointer moved to the new record, so the grid re-reads its rows
    default:
      return kContinue;
  }
}

const CodeTable& units() {
  static const CodeTable t{store::kUnidade, "F1 - Nova unidade de medida / F2 - Alterar unidade / F3 - Exclui",
                           "Deseja realmente excluir a unidade selecionada ?", unitForm, F1_CONFIG};
  return t;
}

const CodeTable& groups() {
  static const CodeTable t{store::kGrupos, "F1 - Novo grupo / F2 - Alterar grupo / F3 - Exclui",
                           "Deseja realmente excluir o grupo selecionado ?", groupForm, GRUPOS_CONFIG};
  return t;
}

// The fields are the record's own: the reader writes each one as the user leaves it, under the
// record lock taken when the form opens and given back when it closes, so no other station's
// change can come between. A record another station deleted before the lock is not edited.
// (Every field of these tables is character: a typed value always fits, cut to the width.)
void editInPlace(int bottom, const std::function<void(toolkit::Form&)>& place) {
  if (!lockLiveRecord()) return;
  toolkit::EnvRecord env = toolkit::WIN(3, 3, bottom, 60);
  toolkit::SETCURSOR(1);
  toolkit::Form form;
  place(form);
  form.frameFields();
  form.read();
  toolkit::SETCURSOR(0);
  store::U_LOCK();
  toolkit::RSTENV(env);
}

}  // namespace

void UNICONF() {
  ROUTINE("UNICONF");
  runEditor(units());
}

int F1_CONFIG(int mode, int /*column*/) {
  ROUTINE("F1_CONFIG");
  return editorKey(units(), mode);
}

void GRUPOCAD() {
  ROUTINE("GRUPOCAD");
  runEditor(groups());
}

int GRUPOS_CONFIG(int mode, int /*column*/) {
  ROUTINE("_CONFIG");
  return editorKey(groups(), mode);
}

void unitForm() {
  editInPlace(7, [](toolkit::Form& form) {
    form.say(5, 5, "Unindade....:");
    form.get(5, 19, views::fieldBinding("UNIDADE"), "@!");
    form.say(6, 5, "Referência..:"_cp);
    form.get(6, 19, views::fieldBinding("REFERENCIA"));
  });
}

void groupForm() {
  editInPlace(6, [](toolkit::Form& form) {
    form.say(5, 5, "Grupo.......:");
    form.get(5, 19, views::fieldBinding("GRUPO"), "@!");
  });
}

}  // namespace registers
