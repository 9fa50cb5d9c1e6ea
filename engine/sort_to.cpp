// Sorting a table into a new file. Only the keys and record numbers of the visible records are
// held in memory while sorting; the output is then assembled in chunks of a fixed size, each
// filled by one sequential pass over the file, so memory never grows with the record width.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

#include "core/cp850.h"
#include "engine/host_path.h"
#include "engine/table_writer.h"
#include "engine/work_area.h"

namespace engine {
namespace {

constexpr std::size_t kChunkBytes = 16 << 20;
constexpr std::uint32_t kNotSorted = 0xFFFFFFFF;

struct KeyPart {
  const FieldLayout* field;
  SortKey flags;
  int width;  // bytes of the encoded key
};

// Encodes one key field so that comparing bytes orders the values: character bytes as
// stored (upper case under "/c"), numbers as order-preserving doubles, dates as YYYYMMDD
// (blanks, the empty date, first); "/d" inverts the bytes.
void encodeKey(const KeyPart& k, const char* rec, unsigned char* out) {
  const char* p = rec + k.field->offset;
  if (k.field->def.type == 'N') {
    double v = decodeField(k.field->def, p).num();
    auto bits = std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v);
    bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  } else {
    for (int i = 0; i < k.width; ++i) {
      auto c = static_cast<unsigned char>(p[i]);
      out[i] = k.flags.ignoreCase ? core::upper(c) : c;
    }
  }
  if (k.flags.descending)
    for (int i = 0; i < k.width; ++i) out[i] = static_cast<unsigned char>(~out[i]);
}

}  // namespace

void Workspace::sortTo(const std::string& target, const std::vector<SortKey>& keys) {
  if (!requireTable("SORT")) return;
  std::vector<KeyPart> parts;
  int keyWidth = 0;
  for (const SortKey& k : keys) {
    const FieldLayout* f = fieldNamed(k.field, "SORT");
    if (!f) return;
    parts.push_back({f, k, f->def.type == 'N' ? 8 : f->def.width});
    keyWidth += parts.back().width;
  }
  Area& a = area();
  a.flush();
  a.own();
  const long saved = a.eof ? 0 : a.recno;

  std::vector<unsigned char> keyBytes;
  std::vector<std::uint32_t> recnos;
  keyBytes.reserve(static_cast<std::size_t>(a.count()) * static_cast<std::size_t>(keyWidth));
  recnos.reserve(static_cast<std::size_t>(a.count()));
  a.top();
  for (long n = a.eof ? 0 : a.recno; n; n = a.nextVisible(n + 1)) {
    recnos.push_back(static_cast<std::uint32_t>(n));
    keyBytes.resize(keyBytes.size() + static_cast<std::size_t>(keyWidth));
    unsigned char* out = keyBytes.data() + keyBytes.size() - static_cast<std::size_t>(keyWidth);
    for (const KeyPart& k : parts) {
      encodeKey(k, a.cur, out);
      out += k.width;
    }
  }
  std::vector<std::uint32_t> order(recnos.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto width = static_cast<std::size_t>(keyWidth);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    return std::memcmp(&keyBytes[x * width], &keyBytes[y * width], width) < 0;
  });
  keyBytes = {};

  // Output position of every record number (kNotSorted for hidden ones).
  const long last = recnos.empty() ? 0 : static_cast<long>(*std::max_element(recnos.begin(), recnos.end()));
  std::vector<std::uint32_t> outPos(static_cast<std::size_t>(last) + 1, kNotSorted);
  for (std::size_t i = 0; i < order.size(); ++i) outPos[recnos[order[i]]] = static_cast<std::uint32_t>(i);
  const std::size_t total = order.size();
  order = {};
  recnos = {};
  a.own();  // the passes below refill the scan block

  std::vector<FieldSpec> fields;
  for (const auto& f : a.table->layout().fields) fields.push_back(f.def);
  const std::string host = tableHostPath(target);
  const std::size_t length = a.rec.size();
  const std::size_t perChunk = std::max<std::size_t>(1, kChunkBytes / length);
  Status s;
  do {
    TableWriter writer;
    std::string chunk;
    s = writer.begin(host, fields);
    for (std::size_t lo = 0; s.ok() && lo < total; lo += perChunk) {
      const std::size_t hi = std::min(total, lo + perChunk);
      chunk.resize((hi - lo) * length);
      for (long n = 1; s.ok() && n <= last; ++n) {
        const std::uint32_t pos = outPos[static_cast<std::size_t>(n)];
        if (pos == kNotSorted || pos < lo || pos >= hi) continue;
        const char* rec = nullptr;
        s = a.table->scanRecord(n, true, &rec);
        if (s.ok()) std::memcpy(&chunk[(pos - lo) * length], rec, length);
      }
      for (std::size_t i = 0; s.ok() && i < hi - lo; ++i) s = writer.add(&chunk[i * length]);
    }
    if (s.ok()) s = writer.finish(OnExisting::Replace);
  } while (!s.ok() && retryAfter(s, host));
  a.bof = false;
  a.loadFresh(saved);
}

}  // namespace engine
