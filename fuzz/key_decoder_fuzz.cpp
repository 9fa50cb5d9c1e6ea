// The key decoder over arbitrary terminal bytes. Besides not crashing it must decode the same
// keys whatever chunks the bytes arrive in (a paste, a slow link), resolve everything once the
// input is final, and take a terminal's own sequence (from its terminfo entry) as well.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using terminal::DecodeResult;
using terminal::InputEvent;
using terminal::KeyDecoder;

bool same(const InputEvent& a, const InputEvent& b) {
  return a.type == b.type && a.key == b.key && a.button == b.button && a.row == b.row && a.col == b.col;
}

bool same(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// As the terminal reads: pending bytes decoded as far as they go, the rest kept for the next
// read, everything resolved at the end (the escape delay passed).
std::vector<InputEvent> decodeAsRead(const KeyDecoder& decoder, const std::vector<std::string>& reads) {
  std::vector<InputEvent> events;
  std::string pending;
  for (const std::string& chunk : reads) {
    pending += chunk;
    DecodeResult r = decoder.decode(pending, KeyDecoder::MoreBytes::MayFollow);
    if (r.consumed > pending.size()) std::abort();
    events.insert(events.end(), r.events.begin(), r.events.end());
    pending.erase(0, r.consumed);
  }
  DecodeResult r = decoder.decode(pending, KeyDecoder::MoreBytes::None);
  if (r.consumed != pending.size()) std::abort();
  events.insert(events.end(), r.events.begin(), r.events.end());
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  KeyDecoder decoder;
  if (in.ConsumeBool()) {
    std::string sequence = "\x1b" + in.ConsumeRandomLengthString(8);
    if (sequence.size() >= 2) decoder.addSequence(sequence, in.ConsumeIntegralInRange<int>(1, 0x1FF));
  }
  std::vector<std::size_t> cuts;
  for (int n = in.ConsumeIntegralInRange<int>(0, 8); n > 0; --n) cuts.push_back(in.ConsumeIntegralInRange<std::size_t>(0, 64));
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const std::vector<InputEvent> whole = decodeAsRead(decoder, {bytes});
  std::vector<std::string> reads;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    const std::size_t n = std::min(cut, bytes.size() - at);
    reads.push_back(bytes.substr(at, n));
    at += n;
  }
  reads.push_back(bytes.substr(at));
  if (!same(whole, decodeAsRead(decoder, reads))) std::abort();
  return 0;
}
