// The picture formatter over arbitrary pictures and values of every type, numbers of any
// width and decimals (infinities and NaN included: a damaged table can hold them). A picture
// with a template always gives exactly the template's width for text and numbers.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string picture = in.ConsumeRandomLengthString(64);
  const core::Value value = valueFrom(in);
  const std::string out = core::transform(value, picture);
  const core::Picture parsed = core::Picture::parse(picture);
  if (!parsed.mask.empty() && (value.isNumeric() || value.isCharacter()) && out.size() != parsed.mask.size())
    std::abort();
  (void)value.natural();
  return 0;
}
