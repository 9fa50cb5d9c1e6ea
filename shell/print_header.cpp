/*
 * Copies three fields of the settings record into memory, lets a form edit the copies and writes
 * them back once the user agrees. The lock is taken after the answer, not while the user types.
 */
#include "shell/print_header.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace shell {

namespace {

constexpr const char* kFields[] = {"CAB", "CAB1", "CAB2"};

// Answers false when the form was left with Esc.
bool readLines(core::Value (&lines)[3]) {
  toolkit::SETCURSOR(1);
  toolkit::Form form;
  // One edit per line on rows 7 to 9, inside the window that AUTCAB opens on rows 5 to 10.
  for (int i = 0; i < 3; ++i) form.get(7 + i, 3, toolkit::Binding::ofValue(lines[i], std::string("T") + kFields[i]));
  form.frameFields();
  form.read();
  toolkit::SETCURSOR(0);
  return !toolkit::Form::escaped();
}

}  // namespace

void AUTCAB() {
  ROUTINE("AUTCAB");
  auto& w = engine::db();
  w.select(store::kConfig);
  w.goTop();
  core::Value lines[3];
  for (int i = 0; i < 3; ++i) lines[i] = w.get(kFields[i]);
  const toolkit::EnvRecord window = toolkit::WIN(5, 0, 10, 79, {.title = "Cabeçalhos de impressão"_cp});
  while (readLines(lines)) {
    // Anything but 1 shows the form again on the same array, so the typed text is kept.
    if (toolkit::MSGBOX2("Confirma auteração ?"_cp) != 1) continue;
    w.select(store::kConfig);
    w.goTop();
    store::R_LOCK();
    for (int i = 0; i < 3; ++i) w.put(kFields[i], lines[i]);
    store::U_LOCK();
    break;
  }
  toolkit::RSTENV(window);
  w.select(store::kConfig);
}

}  // namespace shell
