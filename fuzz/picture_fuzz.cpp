// The picture formatter over arbitrary pictures and values of every type, numbers of any
// width and decimals (infinities and NaN included: a damaged table can hold them). A picture
// with a template always gives exactly the template's width for text and numbers, and a
// negative number's sign stands right before its first digit; a number that cannot be shown
// (infinite, NaN) comes out as asterisks, as one too wide does.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/picture.h"
#include "fuzz/fuzz_values.h"

namespace {

core::Value valueFrom(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: return core::Value(in.ConsumeRandomLengthString(80));
    case 1: {
      const int width = in.ConsumeIntegralInRange<int>(-2, 40);
      const int decimals = in.ConsumeIntegralInRange<int>(-2, 40);
      return core::Value::number(fuzzing::numberFrom(in), width, decimals);
    }
    case 2: return core::Value(fuzzing::dateFrom(in));
    case 3: return core::Value(in.ConsumeBool());
    default: return core::Value();
  }
}

// A number's template of digit places, thousands commas and the point only, as the program's
// pictures are ("99,999.99").
bool digitsCommasAndPoint(const std::string& mask) {
  return mask.find_first_not_of("9#,.") == std::string::npos;
}

// A number shown is its digits, blanks, separators and sign, or asterisks when it does not fit.
bool shownAsNumber(const std::string& out) {
  if (out.find_first_not_of('*') == std::string::npos) return true;
  return out.find_first_not_of("0123456789 ,.-") == std::string::npos;
}

// The minus sign stands right before the first digit shown: "  -234.00", never " - 234.00".
bool signTouchesDigits(const std::string& out) {
  const auto minus = out.find('-');
  return minus == std::string::npos || (minus + 1 < out.size() && out[minus + 1] >= '0' && out[minus + 1] <= '9');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string picture = in.ConsumeRandomLengthString(64);
  const core::Value value = valueFrom(in);
  const std::string out = core::transform(value, picture);
  const core::Picture parsed = core::Picture::parse(picture);
  if (!parsed.mask.empty() && (value.isNumeric() || value.isCharacter()) && out.size() != parsed.mask.size())
    std::abort();
  if (value.isNumeric() && digitsCommasAndPoint(parsed.mask) && !(shownAsNumber(out) && signTouchesDigits(out)))
    std::abort();
  if (value.isNumeric() && !shownAsNumber(value.natural())) std::abort();
  return 0;
}
