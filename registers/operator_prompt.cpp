/*
 * Asks for a date and an employee code in a window until the user confirms the employee's name or
 * leaves with Esc. Each round reads both fields, turns back an empty date, looks the code up and
 * puts the problem or the name on the status line. Both values live outside the loop, so a refused
 * or declined entry comes back as typed.
 */
#include "registers/operator_prompt.h"

#include <string>

#include "core/call_trace.h"
#include "core/clock.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace registers {

namespace {

// The line under the fields: cleared over 35 columns, then the new text.
void statusLine(std::string_view text) {
  toolkit::SETPOS(7, 4);
  // Without the blanks a shorter text would leave the tail of the longer one before it.
  toolkit::KTDEVOUT(core::Value(std::string(35, ' ')));
  toolkit::SETPOS(7, 4);
  toolkit::KTDEVOUT(core::Value(text));
}

// Reads the date and the code; answers false when left with Esc.
bool readPrompt(core::Value& date, core::Value& code) {
  toolkit::SETCURSOR(1);
  toolkit::Form form;
  form.say(4, 4, "Data do movimento..:");
  form.get(4, 25, toolkit::Binding::ofValue(date, "DATAM"));
  form.say(6, 4, "Funcionário........:"_cp);
  form.get(6, 25, toolkit::Binding::ofValue(code, "YCOD"), "999");
  form.frameFields();
  form.read();
  toolkit::SETCURSOR(0);
  return !toolkit::Form::escaped();
}

}  // namespace

std::optional<int> FUNCCOD(core::Date& datam) {
  ROUTINE("FUNCCOD");
  auto& w = engine::db();
  w.select(store::kFuncion);
  toolkit::EnvRecord xselec = toolkit::WIN(2, 3, 8, 60, {.title = "Entre com seu código"_cp});
  core::Value code = core::Value::number(w.num("CODIGO"), 3, 0);  // YCOD
  core::Value date = core::clock().today();                        // DATAM
  for (;;) {
    bool confirmed = readPrompt(date, code);
    // Copied before the Esc check, so the caller gets the date even when no code is answered.
    datam = date.date();
    if (!confirmed) {
      toolkit::RSTENV(xselec);
      return std::nullopt;
    }
    if (datam.empty()) {
      statusLine("Data inválida..."_cp);
      continue;
    }
    double wanted = code.num();
    const engine::FieldRef codigo = w.field("CODIGO");
    w.locate([&codigo, wanted] { return codigo.num() == wanted; });
    if (!w.found()) {
      statusLine("Não encontrado..."_cp);
      continue;
    }
    std::string name = w.str("NOME");
    statusLine(name);
    // Only 1 confirms; with another answer the loop asks again.
    if (toolkit::MSGBOX2("Confirma:" + std::string(core::trim(name))) == 1) break;
  }
  toolkit::RSTENV(xselec);
  return static_cast<int>(code.num());
}

}  // namespace registers
