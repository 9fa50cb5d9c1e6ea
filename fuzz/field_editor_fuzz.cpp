// The field editor inside the form reader, on the headless terminal: a form of two fields, the
// first of a type, picture, value and place taken from the input, read again and again until
// the keys and mouse presses taken from the input run out. The value may be one a damaged table
// holds (an infinite number, a number wider than its field). Besides not crashing, a read never
// changes the type of its variable nor a number's width and decimals.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_values.h"
#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "toolkit/form_reader.h"
#include "toolkit/get_field.h"
#include "toolkit/windows.h"

namespace {

core::Value initialValue(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return core::Value(in.ConsumeRandomLengthString(40));
    case 1: {
      const int width = in.ConsumeIntegralInRange<int>(1, 19);
      const int decimals = in.ConsumeIntegralInRange<int>(0, width > 2 ? width - 2 : 0);
      return core::Value::number(fuzzing::numberFrom(in), width, decimals);
    }
    case 2: return core::Value(fuzzing::dateFrom(in));
    default: return core::Value(in.ConsumeBool());
  }
}

// One script item per input byte: a key by its code (as the terminal delivers control keys),
// except 0, which is a mouse press at the row and column the next two bytes give.
void script(FuzzedDataProvider& in, terminal::HeadlessTerminal& term) {
  while (in.remaining_bytes() > 0) {
    const auto b = in.ConsumeIntegral<std::uint8_t>();
    if (b != 0) {
      term.key(b == 127 ? terminal::kCtrlBackspace : b);
      continue;
    }
    // A terminal may report a press just off the screen.
    const int row = in.ConsumeIntegralInRange<int>(-1, 26);
    const int col = in.ConsumeIntegralInRange<int>(-1, 86);
    term.click(row, col);
  }
}

bool sameShape(const core::Value& a, const core::Value& b) {
  if (a.type() != b.type()) return false;
  if (!a.isNumeric()) return true;
  return a.number().width == b.number().width && a.number().decimals == b.number().decimals;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  terminal::HeadlessTerminal term;
  terminal::setTerminal(&term);
  toolkit::resetKt();
  toolkit::resetFormReader();
  term.setColor("n/w*,n/g,,,n/w");
  auto& settings = toolkit::formReader().settings;
  settings.insert = in.ConsumeBool();
  settings.confirm = in.ConsumeBool();
  settings.readExit = in.ConsumeBool();
  settings.scoreboard = in.ConsumeBool();

  core::Value value = initialValue(in);
  const core::Value original = value;
  const std::string picture = in.ConsumeRandomLengthString(24);
  const int row = in.ConsumeIntegralInRange<int>(0, 24);
  const int col = in.ConsumeIntegralInRange<int>(0, 84);
  core::Value other("abc def");
  toolkit::GetField field(row, col, toolkit::Binding::ofValue(value, "TVALOR"), picture);
  toolkit::GetField next(row < 24 ? row + 1 : 0, 0, toolkit::Binding::ofValue(other, "TOUTRO"), "@!");
  script(in, term);

  const toolkit::GetList form{&field, &next};
  try {
    for (int reads = 0; term.scriptLeft() > 0 && reads < 1000; ++reads) toolkit::KTREADFORM(form);
  } catch (const terminal::ScriptExhausted&) {
  }
  if (!sameShape(value, original) || !sameShape(other, core::Value("abc def"))) std::abort();
  terminal::setTerminal(nullptr);
  return 0;
}
