#include "toolkit/lock_wait_notice.h"

#include <optional>

#include "core/cp850.h"
#include "core/value.h"
#include "terminal/terminal.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace toolkit {

using namespace core::literals;

namespace {

constexpr int kTextWidth = 56;

// The table's name as the stations know it: the file name without folder and extension.
std::string tableName(const std::string& file) {
  std::string name = file.substr(file.find_last_of('/') + 1);
  return name.substr(0, name.find('.'));
}

// A wait box as wide as the notice boxes, centred on the screen by its number of lines.
EnvRecord openBox(const std::vector<std::string>& lines) {
  const int n = static_cast<int>(lines.size()), top = (H() - (n + 6)) / 2;
  const EnvRecord env =
      WIN(top, W() - 70, top + 3 + n, W() - 11, {.title = "Aguarde", .titleColor = "W+*/B", .boxColor = "B+*/W"});
  auto& t = terminal::term();
  const auto attr = t.attrOf("N*/W");
  for (int i = 0; i < n; ++i) t.writeAt(top + 2 + i, W() - 68, core::padCentred(lines[i], kTextWidth), attr);
  SETCURSOR(0);
  return env;
}

class Notice : public engine::LockWaitObserver {
 public:
  void begins(const engine::LockWait&) override {
    told_ = false;  // a wait ended by the program's end (a test's exit returns) told nothing more
    box_.reset();
    if (!terminal::hasTerminal()) return;
    terminal::term().takeReadyInput();
    terminal::term().flush();
  }

  void lasts(const engine::LockWait& wait) override {
    if (!terminal::hasTerminal()) return;
    if (!told_ && wait.seconds >= kTellLockWaitAfter && wait.kind != engine::LockWait::Kind::Open) tell(wait);
    terminal::term().takeReadyInput();  // a hang-up ends the program here
  }

  void ends(const engine::LockWait&) override {
    if (box_) {
      RSTENV(*box_);
      box_.reset();
      terminal::term().flush();
    }
    told_ = false;
  }

 private:
  void tell(const engine::LockWait& wait) {
    told_ = true;
    const std::vector<std::string> lines = lockWaitText(wait);
    if (!kt().desktop) {
      std::string line = lines.front();
      if (lines.size() > 1) line += " (" + lines[1] + ")";
      KTQOUT({core::Value(line)});
    } else {
      box_ = openBox(lines);
    }
    terminal::term().flush();
  }

  bool told_ = false;
  std::optional<EnvRecord> box_;
};

}  // namespace

std::vector<std::string> lockWaitText(const engine::LockWait& wait) {
  using Kind = engine::LockWait::Kind;
  const std::string table = tableName(wait.file);
  switch (wait.kind) {
    case Kind::Record:
      return {std::string("Aguardando registro em uso por outra estação..."_cp),
              table + ", registro " + std::to_string(wait.record)};
    case Kind::Append:
      return {std::string("Aguardando outra estação incluir registros..."_cp), table};
    case Kind::Booking:
      return {std::string("Aguardando outra estação concluir um lançamento..."_cp)};
    case Kind::Open:
      return {std::string("Aguardando outra estação liberar a tabela..."_cp), table};
  }
  return {};
}

void LOCKWAITSYS() {
  static Notice notice;
  engine::setLockWaitObserver(&notice);
}

}  // namespace toolkit
