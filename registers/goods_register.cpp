/*
 * Describes the goods register and its form for the shared runners, and adds the form's lookups
 * and the quick stock movement. ESTOQUE() starts the grid, whose keys come back through USUARIO()
 * and whose form is opened by GETESTO(). Lookups and movement work on the engine's current area
 * and record, which are shared state. A lookup therefore selects its own table, searches or lets
 * the operator pick, and selects the goods area again before the form goes on.
 */
#include "registers/goods_register.h"

#include <string>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "registers/confirmed_write.h"
#include "registers/form_fields.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "views/table_browse.h"

using namespace core::literals;

namespace registers {

namespace {

engine::Workspace& w() { return engine::db(); }

std::string goodsHelpLine() {
  std::string s = " ";
  s += '\x01'; s += " - Novo / ";
  s += '\x02'; s += " - Alterar / ";
  s += '\x03'; s += " - Excluir / ";
  s += '\x04'; s += " - Imprimir / ";
  s += '\x05'; s += " - Movimento / ";
  return s;
}

// Picker of a lookup that missed: every field of the current area's table under its name, no
// callback; the highlighted record's field `valueField` is taken whether Enter or Esc closed it.
core::Value pick(std::string_view title, std::string_view valueField) {
  toolkit::EnvRecord env = toolkit::WIN(5, 5, 15, 75, {.title = title});
  // The value is read from the current record after the browse ends, which is why the closing key
  // makes no difference. The caller must already have selected the table to pick from.
  views::tableBrowse(6, 6, 14, 74, views::TableBrowseOptions{});
  core::Value value = w().get(valueField);  // the end position reads as blank or 0
  toolkit::RSTENV(env);
  return value;
}

// Reads from whatever area is current, so it has to run before GETUNI() selects the goods area
// again.
void showReference() {
  toolkit::SETPOS(11, 6);
  toolkit::KTDEVOUT(core::Value(w().str("REFERENCIA")));
}

// The order of the push_back() calls is the order in which the fields are entered. XPRECO is the
// one field whose buffer is not named T plus the field: it is edited as TPRECO.
FormDescription makeGoodsForm() {
  FormDescription f;
  f.top = 2, f.left = 4, f.bottom = 23, f.right = 65;
  f.copies = {{"NOME", "TNOME"},           {"CODIGO", "TCODIGO"},   {"GRUPO", "TGRUPO"},
              {"TIPO", "TTIPO"},           {"UM", "TUM"},           {"QTDE", "TQTDE"},
              {"PRECOCUSTO", "TPRECOCUSTO"}, {"XPRECO", "TPRECO"},  {"PROMOCAO", "TPROMOCAO"},
              {"LOCAL", "TLOCAL"},         {"PERECIVEL", "TPERECIVEL"}, {"VENCIMENTO", "TVENCIMENTO"},
              {"ESTOMIN", "TESTOMIN"},     {"ESTOMAX", "TESTOMAX"}, {"UV", "TUV"},
              {"FORNECEDOR", "TFORNECEDOR"}, {"CODFORNEC", "TCODFORNEC"}};
  f.fields.push_back(formField("Nome...:", 4, 6, 4, 15, "TNOME", "@!"));
  f.fields.push_back(shownField("Código.:"_cp, 6, 6, 6, 15, "TCODIGO"));
  FormField grupo = formField("Grupo...:", 8, 6, 8, 16, "TGRUPO", "@!");
  // The buffer is passed by reference, so a group taken from the picker replaces what was typed.
  grupo.valid = [](toolkit::GetField&, Buffers& b) { return GETGRUPO(b["TGRUPO"]); };
  f.fields.push_back(grupo);
  FormField tipo = formField("Tipo.:", 8, 48, 8, 55, "TTIPO", "!");
  tipo.valid = acceptOnly("TTIPO", "TIO");
  // An exit check alone acts when the field is left. With required set, a write asked for from an
  // earlier field also stops here while the type is blank.
  tipo.required = true;
  f.fields.push_back(tipo);
  FormField um = formField("Unidade de medida..:", 10, 6, 10, 27, "TUM", "@!");
  um.valid = [](toolkit::GetField&, Buffers& b) { return GETUNI(b["TUM"]); };
  f.fields.push_back(um);
  f.fields.push_back(formField("Quantidade.:", 10, 32, 10, 45, "TQTDE"));
  f.fields.push_back(formField("Preço de custo..:"_cp, 12, 6, 12, 24, "TPRECOCUSTO", "99,999.99"));
  f.fields.push_back(formField("Preço de revenda..:"_cp, 12, 35, 12, 55, "TPRECO", "99,999.99"));
  f.fields.push_back(formField("Desconto promocional..:", 14, 6, 14, 30, "TPROMOCAO"));
  f.fields.push_back(formField("Localização..:"_cp, 14, 35, 14, 50, "TLOCAL"));
  FormField perecivel = formField("Perecivel..:", 16, 6, 16, 19, "TPERECIVEL", "@!");
  perecivel.valid = acceptOnly("TPERECIVEL", "SN");
  perecivel.required = true;
  f.fields.push_back(perecivel);
  FormField vencimento = formField("Vencimento..:", 16, 22, 16, 36, "TVENCIMENTO");
  // Looks at the buffer, not the stored flag, so it follows what was just typed. With "N" the date
  // is passed over in both directions and keeps its value.
  vencimento.when = [](toolkit::GetField&, Buffers& b) { return b["TPERECIVEL"].str() == "S"; };
  f.fields.push_back(vencimento);
  f.fields.push_back(formField("Estoque minimo..:", 18, 6, 18, 24, "TESTOMIN"));
  f.fields.push_back(formField("Estoque máximo.:"_cp, 18, 34, 18, 51, "TESTOMAX"));
  f.fields.push_back(formField("Ultimo movimento..:", 20, 6, 20, 26, "TUV"));
  FormField fornecedor = formField("Fornecedor..:", 22, 6, 22, 20, "TFORNECEDOR");
  fornecedor.valid = [](toolkit::GetField&, Buffers& b) { return TIRAFOR(b["TFORNECEDOR"]); };
  f.fields.push_back(fornecedor);
  f.fields.push_back(formField("Cod. p/ fornecededor:", 22, 30, 22, 52, "TCODFORNEC"));
  f.decorate = [](Buffers&) {
    toolkit::SETPOS(8, 57);
    toolkit::KTDEVOUT(core::Value("(T/I/O)"));
  };
  // Applied as the value is written, so UM is stored in capitals whether the unit was typed or
  // taken from the picker.
  auto upperCase = [](const core::Value& v) { return core::Value(core::upper(v.str())); };
  f.writes = {{"QTDE", "TQTDE", {}},         {"TIPO", "TTIPO", {}},           {"UM", "TUM", upperCase},
              {"XPRECO", "TPRECO", {}},      {"PRECOCUSTO", "TPRECOCUSTO", {}}, {"PROMOCAO", "TPROMOCAO", {}},
              {"FORNECEDOR", "TFORNECEDOR", {}}, {"VENCIMENTO", "TVENCIMENTO", {}}, {"PERECIVEL", "TPERECIVEL", {}},
              {"ESTOMIN", "TESTOMIN", {}},   {"ESTOMAX", "TESTOMAX", {}},     {"GRUPO", "TGRUPO", {}},
              {"UV", "TUV", {}},             {"LOCAL", "TLOCAL", {}},         {"CODFORNEC", "TCODFORNEC", {}}};
  return f;
}

RegisterDescription makeGoodsRegister() {
  RegisterDescription d;
  d.area = store::kEstoque;
  d.columns = {"NOME", "XPRECO", "QTDE"};
  d.headings = {"Nome", std::string("Preço R$"_cp), "Qtde"};
  d.helpLine = goodsHelpLine();
  // Each item runs the report registered under its name (setReport); nothing until one is.
  d.printItems = {{"Geral", std::string("Impressão geral"_cp), "IMPGERAL"},
                  {"Selecionada", std::string("Impressão somente da mercadoria selecionada"_cp), "FICHAMERC"}};
  d.callback = USUARIO;
  d.form = [] { return GETESTO(); };
  d.quickMovement = [] { return quickMovement(); };
  return d;
}

}  // namespace

const FormDescription& goodsForm() {
  static const FormDescription form = makeGoodsForm();
  return form;
}

const RegisterDescription& goodsRegister() {
  static const RegisterDescription d = makeGoodsRegister();
  return d;
}

void ESTOQUE() {
  ROUTINE("ESTOQUE");
  runRegister(goodsRegister());
}

int USUARIO(int mode, int column) {
  ROUTINE("USUARIO");
  RegisterSession* s = registersState().session;
  return s ? registerKey(*s, mode, column) : kContinue;
}

bool GETESTO() {
  ROUTINE("GETESTO");
  return runForm(goodsForm());
}

namespace {

// The quick movement on the goods record locked and read again: the inflow, then the outflow
// when the stock covers it. A stock that would not fit QTDE is refused with nothing written.
void moveLockedStock(const core::Value& entrada, const core::Value& saida) {
  // With 10 in stock, 5 in and 3 out, qtde is 15, which covers the outflow, and 12 is stored. With
  // 20 out, 15 does not cover it, so the inflow stays written and the outflow is refused.
  const double qtde = w().num("QTDE") + entrada.num();
  const bool covered = qtde >= saida.num();
  // Both results are tested before the first put(), so a refusal leaves the record as it was. The
  // inflow must fit by itself: one too big for QTDE is refused even if the outflow would bring the
  // stock back into range.
  if (!w().fits("QTDE", core::Value::number(qtde)) ||
      (covered && !w().fits("QTDE", core::Value::number(qtde - saida.num())))) {
    store::U_LOCK();
    refuseTooBig("Quantidade");
    return;
  }
  w().put("QTDE", core::Value::number(qtde));
  if (!covered)
    toolkit::MSGBOX1(std::string("A quantidade de saida é superior ao estoque"_cp));
  else
    w().put("QTDE", core::Value::number(qtde - saida.num()));
  store::U_LOCK();
}

}  // namespace

int quickMovement() {
  toolkit::EnvRecord env = toolkit::WIN(5, 5, 10, 30, {.title = "Movimentos de mercadorias"});
  // The fields are bound to these locals, so the goods record is not touched before moveStock().
  core::Value entrada = core::Value::number(0);  // XENTRADA
  core::Value saida = core::Value::number(0);    // XSAIDA
  toolkit::SETCURSOR(1);
  toolkit::Form form;
  form.say(7, 7, "Entrada..:");
  form.get(7, 18, toolkit::Binding::ofValue(entrada, "XENTRADA"));
  form.say(9, 7, "Saídas...:"_cp);
  form.get(9, 18, toolkit::Binding::ofValue(saida, "XSAIDA"));
  form.frameFields();
  form.read();
  toolkit::SETCURSOR(0);
  // Tested before the confirmation box opens and reads a key of its own.
  if (toolkit::Form::escaped()) {
    toolkit::RSTENV(env);
    return kRefresh;
  }
  // Answering no also ends in kContinue; leaving with Esc is the one case that asks for a refresh.
  if (toolkit::MSGBOX2("Confirma movimentos ?") == 1) moveStock(entrada, saida);
  toolkit::RSTENV(env);
  return kContinue;
}

void moveStock(const core::Value& entrada, const core::Value& saida) {
  // Past the last record there is nothing to lock, so eof() is tested first. Once the lock is
  // taken, moveLockedStock() is the one that releases it.
  if (!w().eof() && lockLiveRecord()) moveLockedStock(entrada, saida);
}

bool TIRAFOR(core::Value& tfornecedor) {
  ROUTINE("TIRAFOR");
  w().select(store::kFornec);
  double code = tfornecedor.num();
  // Taken after select(), so it means the supplier's CODIGO; the goods table has a field of that
  // name too.
  const engine::FieldRef codigo = w().field("CODIGO");
  // Code 0 matches no record, not even a supplier stored with 0, so an item without a supplier
  // leads to the picker.
  w().locate([&codigo, code] { return code != 0 && codigo.num() == code; });
  if (!w().found()) {
    core::Value picked = pick("Selecione um fornecedor", "CODIGO");
    // The picked code takes over the width of the number it replaces, with no decimals.
    tfornecedor = core::Value::number(picked.num(), tfornecedor.number().width, 0);
  }
  // Comes after pick(), which reads the supplier's record from the current area.
  w().select(store::kEstoque);
  return true;
}

bool GETUNI(core::Value& tum) {
  ROUTINE("GETUNI");
  w().select(store::kUnidade);
  toolkit::SETPOS(11, 6);
  // Clears the last unit's description first, so it does not stand beside a new unit while the
  // picker is open.
  toolkit::KTDEVOUT(core::Value(std::string(30, ' ')));
  std::string wanted = tum.str();
  const engine::FieldRef unidade = w().field("UNIDADE");
  w().locate([&unidade, &wanted] { return engine::equalsNonExact(unidade.stored(), wanted); });
  if (!w().found()) tum = core::Value(pick("Selecione unidade de medida", "UNIDADE").str());
  // The current record is now the unit found or the one highlighted in the picker, so one call
  // describes both.
  showReference();
  w().select(store::kEstoque);
  return true;
}

bool GETGRUPO(core::Value& tgrupo) {
  ROUTINE("GETGRUPO");
  w().select(store::kGrupos);
  std::string wanted = tgrupo.str();
  const engine::FieldRef grupo = w().field("GRUPO");
  w().locate([&grupo, &wanted] { return engine::equalsNonExact(grupo.stored(), wanted); });
  if (!w().found()) tgrupo = core::Value(pick("Selecione um grupo", "GRUPO").str());
  w().select(store::kEstoque);
  return true;
}

}  // namespace registers
