/*
 * Turns writes at (row, column) into a byte stream and delivers it as one job. setDevice opens a
 * job, printAt and EJECT append to it while tracking the print position, and switching back to the
 * screen sends it through sendJob to a file or the installed printer. All of them share the single
 * state behind out(), so a target must be set before the switch that sends the job.
 */
#include "print_run/print_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/cp850.h"
#include "core/value.h"
#include "core/wrap_lines.h"
#include "engine/new_file.h"
#include "terminal/terminal.h"
#include "toolkit/screen.h"

namespace print {

using namespace core::literals;

namespace {

struct OutputState {
  Device device = Device::Screen;
  std::string target{kLpt1};
  std::string title;
  std::string job;
  int row = 0;
  int col = 0;
};

OutputState& out() {
  static OutputState s;
  return s;
}

// Replaces `path` by the bytes, whole on disk before it takes the name, so a reader never sees
// half of them; two stations printing to one file at once each write a scratch file of their own.
PrintStatus replaceFile(const std::string& path, const std::string& bytes) {
  const engine::Status s = engine::replaceWith(path, bytes);
  return s.ok() ? PrintStatus{} : PrintStatus::failure(reasonFor(s.osCode));
}

PrintStatus sendTo(const OutputState& s) {
  if (s.target != kLpt1) return replaceFile(s.target, s.job);
  Printer& p = printer();
  // A job that fails to start gets neither write nor endJob.
  if (PrintStatus started = p.startJob(s.title); !started.ok) return started;
  p.write(s.job);
  return p.endJob();
}

PrintStatus sendJob(const OutputState& s) {
  const bool screen = terminal::hasTerminal();
  if (screen) terminal::term().flush();
  PrintStatus status = sendTo(s);
  if (screen) terminal::term().stuffKeyboard({});
  // Filled in on failure only, and kept in the status so the message still names this target after
  // the caller has set another one.
  if (!status.ok) status.target = s.target != kLpt1 ? s.target : printer().target();
  return status;
}

}  // namespace

std::vector<std::string> failureLines(const PrintStatus& status, int width) {
  const std::string target = core::utf8ToCp850(status.target.empty() ? std::string(kLpt1) : status.target);
  std::vector<std::string> lines;
  std::string text;
  if (status.abandoned) {
    lines.emplace_back("Impressão abandonada."_cp);
    text = "A impressora " + target + std::string(" não respondeu; o que faltava imprimir foi descartado."_cp);
  } else {
    lines.emplace_back("Falha na impressão."_cp);
    text = std::string("Não foi possível imprimir em "_cp) + target + ". " + status.detail;
  }
  for (std::string& line : core::wrapLines(text, width)) lines.push_back(std::move(line));
  return lines;
}

void setPrinterTarget(std::string_view name) { out().target = std::string(name); }
const std::string& printerTarget() { return out().target; }

PrintStatus setDevice(Device device, const std::string& title) {
  OutputState& s = out();
  // Asking for the current device again changes nothing: a job in progress keeps its bytes and its
  // title.
  if (device == s.device) return {};
  // Changed before the job is sent, so a printAt made meanwhile goes to the screen and not into
  // the job.
  s.device = device;
  if (device == Device::Printer) {
    s.title = title;
    s.job.clear();
    s.row = s.col = 0;
    return {};
  }
  PrintStatus status = sendJob(s);
  s.job.clear();
  return status;
}

Device device() { return out().device; }

void printAt(int row, int col, std::string_view text) {
  OutputState& s = out();
  if (s.device == Device::Screen) {
    toolkit::SETPOS(row, col);
    toolkit::KTDEVOUT(core::Value(text));
    return;
  }
  // EJECT puts the position back at row 0, so the loop below counts from the new page's top: row 1
  // after row 50 gives a form feed and one CR LF.
  if (row < s.row) EJECT();
  for (; s.row < row; ++s.row) {
    s.job += "\r\n";
    s.col = 0;
  }
  if (col < s.col) {
    s.job += '\r';
    s.col = 0;
  }
  if (col > s.col) {
    s.job.append(static_cast<std::size_t>(col - s.col), ' ');
    s.col = col;
  }
  s.job += text;
  // Counts bytes, one per character in code page 850; a line break inside the text would not move
  // the tracked row.
  s.col += static_cast<int>(text.size());
}

void EJECT() {
  OutputState& s = out();
  if (s.device == Device::Printer) s.job += '\f';
  s.row = s.col = 0;
}

void resetPrintOutput() { out() = OutputState{}; }

}  // namespace print
