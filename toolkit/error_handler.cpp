#include "toolkit/error_handler.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "core/wrap_lines.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "toolkit/data_hooks.h"
#include "toolkit/events.h"
#include "toolkit/hot_key.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace toolkit {

using namespace core::literals;

namespace {

constexpr std::string_view kNormalColor = "n/w*";
constexpr std::string_view kHighlightColor = "w+/n";
// Both error windows span columns 2 to 77; their text keeps a blank column inside each side.
constexpr int kWindowLeft = 2, kWindowRight = 77;
constexpr int kTextWidth = kWindowRight - kWindowLeft - 1;
// The question window grows downwards with the message, up to this bottom row (the desktop's
// message line stays clear), then upwards.
constexpr int kLowestBottom = 21;

// Waits for a key without running key handlers: the error dialogs must not open the
// calculator or the exit question over a failure.
int readKeyPlain() {
  auto& t = terminal::term();
  t.flush();
  return t.readKey(terminal::Wait::Forever);
}

void writeOption(int row, int col, const std::string& text, bool focused) {
  writeIn(row, col, text, focused ? kHighlightColor : kNormalColor);
}

// The option whose first letter is the key (either case), 0 when none.
int optionByLetter(const std::vector<std::string>& options, int key) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!options[i].empty() && matchesHotKey(options[i][0], key)) return int(i) + 1;
  }
  return 0;
}

// Highlight menu over the prompts: no wrap-around; Enter, PgUp or PgDn choose; Esc answers 0.
int chooseOption(const std::vector<std::string>& options, const std::vector<int>& cols, int row) {
  const int n = static_cast<int>(options.size());
  int current = 1;
  for (;;) {
    for (int i = 0; i < n; ++i) writeOption(row, cols[i], options[i], i + 1 == current);
    const int key = readKeyPlain();
    switch (key) {
      case terminal::kRight: case terminal::kDown: current = std::min(current + 1, n); break;
      case terminal::kLeft: case terminal::kUp: current = std::max(current - 1, 1); break;
      case terminal::kHome: current = 1; break;
      case terminal::kEnd: current = n; break;
      case terminal::kEnter: case terminal::kPgUp: case terminal::kPgDn: return current;
      case terminal::kEsc: return 0;
      default:
        if (int byLetter = optionByLetter(options, key)) return byLetter;
    }
  }
}

// A scrollable list of the lines in the rectangle, one highlighted; Enter or Esc leave it.
void showLines(const std::vector<std::string>& lines, const terminal::Rect& r) {
  const int height = r.bottom - r.top + 1;
  const int width = r.right - r.left + 1;
  const int n = static_cast<int>(lines.size());
  int current = 0, first = 0;
  for (;;) {
    first = std::clamp(first, std::max(0, current - height + 1), current);
    for (int i = 0; i < height; ++i) {
      const int k = first + i;
      const std::string text = core::padRight(k < n ? std::string_view(lines[k]) : "", width);
      writeOption(r.top + i, r.left, text, k == current);
    }
    const int key = readKeyPlain();
    if (key == terminal::kEnter || key == terminal::kEsc) return;
    if (key == terminal::kDown) current = std::min(current + 1, n - 1);
    if (key == terminal::kUp) current = std::max(current - 1, 0);
    if (key == terminal::kPgDn) current = std::min(current + height, n - 1);
    if (key == terminal::kPgUp) current = std::max(current - height, 0);
    if (key == terminal::kHome) current = 0;
    if (key == terminal::kEnd) current = n - 1;
  }
}

std::string dosCode(int osCode) { return "(Erro DOS " + std::to_string(osCode) + ")"; }

// Each report line shown whole: a line wider than the list goes on over the rows below it.
std::vector<std::string> shownReport(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (const std::string& line : lines)
    for (std::string& part : core::wrapLines(line, kTextWidth)) shown.push_back(std::move(part));
  return shown;
}

// The report of the failure whose dialogs are up: a program ended from outside meanwhile (its
// window closed, a hang-up) writes it as "Sair" would.
std::optional<std::vector<std::string>>& pendingReport() {
  static std::optional<std::vector<std::string>> report;
  return report;
}

class PendingReport {
 public:
  explicit PendingReport(std::vector<std::string> lines) : previous_(std::move(pendingReport())) {
    pendingReport() = std::move(lines);
  }
  ~PendingReport() { pendingReport() = std::move(previous_); }
  PendingReport(const PendingReport&) = delete;
  PendingReport& operator=(const PendingReport&) = delete;

 private:
  std::optional<std::vector<std::string>> previous_;
};

[[noreturn]] void leave(const std::vector<std::string> lines) {
  const EnvRecord env = WIN(5, kWindowLeft, 15, kWindowRight, {.title = "Erro !!!"_cp});
  SETCOLOR(kNormalColor);
  showLines(shownReport(lines), {6, kWindowLeft + 1, 14, kWindowRight - 1});
  RSTENV(env);
  pendingReport().reset();
  appendToErrorLog(lines);
  programExit(1);
}

}  // namespace

void ERRORSYS() {
  ROUTINE("ERRORSYS");
  engine::setErrorHook(errorHandler);
  engine::setNoticeHook(logNotice);
}

void logNotice(const engine::ErrorInfo& e) {
  std::string message = errorMessage(e);
  if (e.osCode != 0) message += " " + dosCode(e.osCode);
  appendToErrorLog(errorReport(message));
}

std::string errorMessage(const engine::ErrorInfo& e) {
  std::string text = e.severity > 1 ? "Erro " : std::string("Atenção "_cp);
  text += e.subsystem.empty() ? "???" : e.subsystem;
  text += e.subCode ? "/" + std::to_string(*e.subCode) : "/???";
  if (!e.description.empty()) text += "  " + e.description;
  if (!e.fileName.empty()) {
    text += ": " + e.fileName;
  } else if (!e.operation.empty()) {
    text += ": " + e.operation;
  }
  return text;
}

engine::ErrorAnswer errorHandler(const engine::ErrorInfo& e) {
  if (e.genCode == engine::kGenZeroDiv) return engine::ErrorAnswer::Default;
  if (e.canDefault && (e.genCode == engine::kGenOpen && e.osCode == 32)) {
    engine::setNetworkError(true);
    return engine::ErrorAnswer::Default;
  }
  if (e.canDefault && e.genCode == engine::kGenAppendLock) {
    engine::setNetworkError(true);
    return engine::ErrorAnswer::Default;
  }
  std::string message = errorMessage(e);
  std::vector<std::string> options{"Sair"};
  if (e.canRetry) options.push_back("Ignorar");
  if (e.canDefault) options.push_back("Normal");
  const std::string asked = e.osCode != 0 ? message + ";" + dosCode(e.osCode) : message;
  if (e.osCode != 0) message += " " + dosCode(e.osCode) + " ";
  const PendingReport pending(errorReport(message));
  int choice = 0;
  while (choice == 0) choice = XALERT(asked, options);
  if (options[choice - 1] == "Ignorar") return engine::ErrorAnswer::Retry;
  if (options[choice - 1] == "Normal") return engine::ErrorAnswer::Default;
  leave(*pendingReport());
}

void endAfterHangUp(int signal) {
  if (pendingReport()) {
    const std::vector<std::string> lines = std::move(*pendingReport());
    pendingReport().reset();
    appendToErrorLog(lines);
    programExit(signal == 0 ? 1 : 128 + signal);
  }
  programExit(signal == 0 ? 0 : 128 + signal);
}

double divide(double a, double b) {
  if (b != 0) return a / b;
  engine::ErrorInfo e;
  e.genCode = engine::kGenZeroDiv;
  e.subsystem = "BASE";
  e.subCode = 1340;
  e.description = "Divisão por zero"_cp;
  e.operation = "/";
  e.canDefault = true;
  engine::raiseError(e);
  return 0;
}

int XALERT(std::string_view message, const std::vector<std::string>& options) {
  ROUTINE("XALERT");
  std::vector<std::string> lines = core::wrapLines(message, kTextWidth);
  if (lines.size() > 15) lines.resize(15);  // the window then fills rows 1 to 21
  const int extra = static_cast<int>(lines.size()) - 1;  // rows the message needs beyond one
  const int top = std::max(1, 11 - std::max(0, 17 + extra - kLowestBottom));
  const EnvRecord env = WIN(top, kWindowLeft, top + 6 + extra, kWindowRight, {.title = "Erro !!!"_cp});
  SETCOLOR(kNormalColor);
  for (int i = 0; i <= extra; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    writeIn(top + 2 + i, core::centredColumn(80, int(line.size())), line, kNormalColor);
  }
  int total = 0;
  for (const auto& o : options) total += int(o.size()) + 3;
  std::vector<int> cols;
  int offset = 0;
  for (const auto& o : options) {
    cols.push_back((80 - total) / 2 + offset + 3);
    offset += int(o.size()) + 3;
  }
  const int choice = chooseOption(options, cols, top + 4 + extra);
  RSTENV(env);
  return choice;
}

std::string XPROCFILE(int level) {
  const auto chain = core::callChain();
  if (level < 0 || level >= int(chain.size())) return std::string(15, ' ');
  const std::string name = core::moduleOf(chain[level].file);
  return name.size() >= 15 ? name : core::padRight(name, 15);
}

// One write of the whole report to a file opened for appending: stations failing at the same
// moment never interleave or overwrite each other's reports. Every failure is silent: the
// program ends with code 1 either way.
void appendToErrorLog(const std::vector<std::string>& lines) {
  const DataHooks& hooks = dataHooks();
  std::string report = "Filtro na base de dados:" + (hooks.currentFilter ? hooks.currentFilter() : std::string()) + "\r\n";
  for (const std::string& line : lines) report += line + "\n";
  report += std::string(30, '\xC4') + "\n";
  const int fd = ::open("error.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, report.data(), report.size()) < 0) {
    // nothing more can be done about a log that cannot be written
  }
  ::close(fd);
}

std::vector<std::string> errorReport(const std::string& message) {
  std::vector<std::string> lines{message};
  const auto chain = core::callChain();
  for (std::size_t i = 0; i < chain.size() && chain[i].routine && *chain[i].routine; ++i) {
    lines.push_back("Chamada de :-" + XPROCFILE(int(i)) + "@" + std::string(core::trimRight(chain[i].routine)) +
                    "(" + std::to_string(chain[i].line) + ")");
  }
  return lines;
}

}  // namespace toolkit
