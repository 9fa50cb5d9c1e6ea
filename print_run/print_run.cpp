#include "print_run/print_run.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "engine/file_system.h"
#include "print_run/print_layout.h"
#include "print_run/print_output.h"
#include "printing/printer.h"
#include "terminal/terminal.h"
#include "toolkit/message_boxes.h"
#include "toolkit/screen.h"
#include "toolkit/text_viewer.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace print {

namespace {

bool confirmed(const PrintRun& run) {
  if (!run.question.empty() && toolkit::MSGBOX2(run.question) != 1) return false;
  return !run.checkPrinter || IMPRESSORA();
}

constexpr int kNoticeWidth = 56;  // the text width of MSGBOX1

// Asked when the printer has taken nothing for its time limit. Keys typed at the frozen screen
// do not answer it; once answered, the screen shows the wait box again before the next wait.
bool stillWaitForPrinter() {
  auto& t = terminal::term();
  t.stuffKeyboard({});
  const bool waitOn = toolkit::MSGBOX2("Impressora não responde, Continua ?"_cp) == 1;
  t.flush();
  return waitOn;
}

enum class PageEject { Eject, None };

// Device to the printer, header, body, the eject when asked for, back to the screen: one job.
PrintStatus writeDocument(const PrintRun& run, PageEject eject) {
  std::optional<toolkit::EnvRecord> wait;
  if (!run.waitText.empty()) wait = toolkit::MSGBOX(run.waitText);
  setDevice(Device::Printer, run.name);
  if (run.header) MONTACAB();
  if (run.body) run.body();
  if (eject == PageEject::Eject) EJECT();
  setStallQuestion(stillWaitForPrinter);
  PrintStatus status = setDevice(Device::Screen);
  setStallQuestion(nullptr);
  if (wait) toolkit::RSTENV(*wait);
  return status;
}

void showFailure(const PrintStatus& status) {
  if (!status.ok) toolkit::MSGBOX1(failureLines(status, kNoticeWidth));
}

// The file's text; empty when it cannot be read.
std::string fileText(const char* path) {
  std::string text;
  const int fd = engine::fileSystem().open(path, O_RDONLY, 0);
  if (fd < 0) return text;
  if (engine::readAll(fd, text) != 0) text.clear();
  ::close(fd);
  return text;
}

}  // namespace

bool IMPRESSORA() {
  ROUTINE("IMPRESSORA");
  while (!printer().ready())
    if (toolkit::MSGBOX2("Impressora não responde, Continua ?"_cp) != 1) return false;
  return true;
}

bool printReport(const PrintRun& run) {
  if (!confirmed(run)) return false;
  const PrintStatus status = writeDocument(run, PageEject::Eject);
  showFailure(status);
  return status.ok;
}

bool previewReport(const PrintRun& run) {
  if (!confirmed(run)) return false;
  setPrinterTarget(kPreviewFile);
  const PrintStatus status = writeDocument(run, PageEject::None);
  setPrinterTarget(kLpt1);
  if (!status.ok) {
    showFailure(status);
    return false;
  }
  const std::string saved = toolkit::KTSAVESCREEN(0, 0, 24, 79);
  const toolkit::EnvRecord window = toolkit::WIN(0, 0, 24, 79);
  toolkit::textViewer(fileText(kPreviewFile), 1, 1, 23, 78);
  toolkit::KTRESTSCREEN(0, 0, 24, 79, saved);
  toolkit::RSTENV(window);
  return true;
}

}  // namespace print
