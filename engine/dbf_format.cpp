/*
 * Converts between the bytes of a table file and the engine's field specs and values. parseLayout
 * reads a header into fields with their offsets, and buildHeader writes one at the same byte
 * positions, so the two must change together. The checks answer with a problem text, empty when
 * all is well. decodeField and encodeField work on one field in place and rely on the caller for a
 * pointer to def.width bytes.
 */
#include "engine/dbf_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/cp850.h"

namespace engine {
namespace {

// Header numbers are stored low byte first: 0x41 0x01 is 65 + 256 = 321.
int u16(const unsigned char* p) { return p[0] | (p[1] << 8); }

void putU16(std::string& s, std::size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Ten characters at most, because the type stands at byte 11 of a descriptor and the name before
// it needs a closing zero.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  for (unsigned char c : name)
    if (!(c == '_' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return name[0] < '0' || name[0] > '9';
}

// The type, width and decimals this engine reads and writes exactly; a descriptor outside
// them makes the file damaged, so that no write ever spills past a field.
std::string checkShape(const FieldSpec& f) {
  switch (f.type) {
    case 'C': if (f.width < 1 || f.width > kMaxCharWidth) return "invalid width of " + f.name; break;
    case 'N':
      // Decimals must leave room for the point and one digit: a width of 5 takes at most 3, as in
      // "9.999".
      if (f.width < 1 || f.width > 19 || f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2))
        return "invalid width of " + f.name;
      break;
    case 'D': if (f.width != 8) return "invalid width of " + f.name; break;
    case 'L': if (f.width != 1) return "invalid width of " + f.name; break;
    case 'M': if (f.width != 10) return "invalid width of " + f.name; break;
    default: return "invalid type of " + f.name;
  }
  return {};
}

// For fields of a new table. parseLayout calls checkShape alone, so an existing table is not
// refused for its field names.
std::string checkField(const FieldSpec& f) {
  if (!validName(f.name)) return "invalid field name " + f.name;
  return checkShape(f);
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common form of a stored number, "   -123.45": blanks, a minus, digits, a point and
// digits, at most fifteen digits in all. Its digits as a whole number and the power of ten it
// divides by are exact doubles, so one division gives the nearest double, as from_chars does.
bool parsePlain(const char* p, int width, double& out) {
  const char* end = p + width;
  // The cast turns characters below '0' into large numbers, so one comparison tests both ends of
  // the range.
  auto digit = [&] { return p < end && static_cast<unsigned>(*p - '0') < 10; };
  while (p < end && *p == ' ') ++p;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;  // wraps only past the digits taken
  const char* first = p;
  while (digit()) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
  long count = p - first;
  long decimals = 0;
  if (count > 0 && p < end && *p == '.') {
    const char* fraction = ++p;
    while (digit()) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    decimals = p - fraction;
    // A point without digits after it, as in "12.", is left to the general path in storedNumber.
    if (decimals == 0) return false;
    count += decimals;
  }
  // This test must precede the division: with at most fifteen digits, decimals stays inside the
  // table of powers. "-123.45" arrives here as 12345 with 2 decimals and becomes -(12345 / 100).
  if (p != end || count == 0 || count > 15) return false;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
  out = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

// Tries the common form first and falls back to from_chars for the rest, such as exponents or more
// than fifteen digits. Blanks and text that is no number give 0.
double storedNumber(const char* p, int width) {
  double v = 0;
  if (parsePlain(p, width, v)) return v;
  std::string_view s = core::trim(std::string_view(p, static_cast<std::size_t>(width)));
  // from_chars does not accept a leading plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also takes "inf" and "nan"; to dBASE they are text that is not a number.
  return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// Tells from the start of a file how many bytes parseLayout needs to be given; 0 means the start
// itself is too short.
int headerLengthOf(std::string_view first32) {
  if (first32.size() < kHeaderSize) return 0;
  return u16(reinterpret_cast<const unsigned char*>(first32.data()) + 8);
}

std::uint32_t readCount(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string parseLayout(std::string_view bytes, DbfLayout& out) {
  if (bytes.size() < kHeaderSize + 1) return "header too short";
  auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // Only the low three bits are compared, so 0x83 passes as well as 0x03.
  if ((b[0] & 0x07) != 0x03) return "not a dBASE III table";
  out = DbfLayout{};
  out.headerCount = readCount(b + 4);
  out.headerLength = u16(b + 8);
  out.recordLength = u16(b + 10);
  // Once this holds, the loop below can bound its reads by headerLength without passing the end of
  // bytes.
  if (out.headerLength > static_cast<int>(bytes.size()) || out.headerLength < kHeaderSize + 1)
    return "header length out of range";
  // Fields start at 1 because byte 0 of a record is its deletion mark; buildHeader counts the same
  // byte.
  int offset = 1;
  std::size_t at = kHeaderSize;
  while (true) {
    if (at >= static_cast<std::size_t>(out.headerLength)) return "field descriptors not terminated";
    if (b[at] == static_cast<unsigned char>(kDescriptorEnd)) break;
    if (at + kDescriptorSize > static_cast<std::size_t>(out.headerLength)) return "field descriptor cut short";
    FieldLayout f;
    const char* name = bytes.data() + at;
    f.def.name = std::string(name, strnlen(name, 11));
    f.def.type = static_cast<char>(core::upper(b[at + 11]));
    if (f.def.type == 'F') f.def.type = 'N';
    f.def.width = b[at + 16];
    f.def.decimals = b[at + 17];
    // The decimals byte is the high byte of a character width: 44 and 1 give 44 + 256 = 300. This
    // must come before checkShape, which judges the full width.
    if (f.def.type == 'C') f.def.width += f.def.decimals * 256, f.def.decimals = 0;
    if (std::string problem = checkShape(f.def); !problem.empty()) return problem;
    f.offset = offset;
    offset += f.def.width;
    out.fields.push_back(std::move(f));
    at += kDescriptorSize;
  }
  if (out.fields.empty()) return "no fields";
  // Equality guarantees that each field lies inside the record.
  if (offset != out.recordLength) return "record length disagrees with the fields";
  return {};
}

std::string checkFields(const std::vector<FieldSpec>& fields) {
  if (fields.empty()) return "no fields";
  if (fields.size() > 128) return "too many fields";
  int length = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (std::string problem = checkField(fields[i]); !problem.empty()) return problem;
    // Exact comparison is enough, since checkField has already refused lower-case names.
    for (std::size_t j = 0; j < i; ++j)
      if (fields[j].name == fields[i].name) return "duplicate field " + fields[i].name;
    length += fields[i].width;
  }
  if (length > 4000) return "record too long";
  return {};
}

// The seven bytes that stand at 1 to 7 of the header. The year counts from 1900, so 2026 is stored
// as 126; an empty date leaves three zeros.
std::string dateAndCount(core::Date d, std::uint32_t count) {
  std::string s(7, '\0');
  if (!d.empty()) {
    s[0] = static_cast<char>(d.year() - 1900);
    s[1] = static_cast<char>(d.month());
    s[2] = static_cast<char>(d.day());
  }
  for (int i = 0; i < 4; ++i) s[3 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  return s;
}

// Expects fields that checkFields accepts: names are copied without a length check, and a longer
// one would run into the type byte. The zero fill ends the short names.
std::string buildHeader(const std::vector<FieldSpec>& fields, std::uint32_t count, core::Date updated) {
  const int headerLength = kHeaderSize + kDescriptorSize * static_cast<int>(fields.size()) + 1;
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.width;
  std::string h(static_cast<std::size_t>(headerLength), '\0');
  h[0] = static_cast<char>(kDbase3);
  h.replace(1, 7, dateAndCount(updated, count));
  putU16(h, 8, headerLength);
  putU16(h, 10, recordLength);
  h[29] = static_cast<char>(kLanguageCp850);
  std::size_t at = kHeaderSize;
  for (const auto& f : fields) {
    std::memcpy(&h[at], f.name.data(), f.name.size());
    h[at + 11] = f.type;
    // A character field wider than 255 continues its width in the decimals byte.
    h[at + 16] = static_cast<char>(f.width & 0xFF);
    h[at + 17] = static_cast<char>(f.type == 'C' ? f.width >> 8 : f.decimals);
    at += kDescriptorSize;
  }
  h[at] = kDescriptorEnd;
  return h;
}

// The leading blank marks the record as not deleted. Blank fields decode as blank text, 0 or
// false.
std::string blankRecord(int recordLength) { return std::string(static_cast<std::size_t>(recordLength), ' '); }

// Bytes that do not parse give an empty value, not an error. A character field keeps its trailing
// blanks, and a memo field reads as empty text whatever it holds.
core::Value decodeField(const FieldSpec& def, const char* p) {
  const auto width = static_cast<std::size_t>(def.width);
  switch (def.type) {
    case 'N': return core::Value::number(storedNumber(p, def.width), def.width, def.decimals);
    case 'D': {
      auto d = core::Date::parseStored(std::string_view(p, width));
      return core::Value(d ? *d : core::Date());
    }
    case 'L': return core::Value(*p == 'T' || *p == 't' || *p == 'Y' || *p == 'y');
    case 'M': return core::Value(std::string());
    default: return core::Value(std::string(p, width));
  }
}

// The checks come before the copying, so a refused value leaves the field's old bytes untouched.
// Memo fields are always refused.
EncodeResult encodeField(const FieldSpec& def, const core::Value& v, char* p) {
  const auto width = static_cast<std::size_t>(def.width);
  switch (def.type) {
    case 'C': {
      if (!v.isCharacter()) return EncodeResult::WrongType;
      const std::string& s = v.str();
      // A long text is cut without notice, unlike a number, and a short one is padded so that no
      // old bytes remain.
      std::size_t n = std::min(width, s.size());
      std::memcpy(p, s.data(), n);
      std::memset(p + n, ' ', width - n);
      return EncodeResult::Ok;
    }
    case 'N': {
      if (!v.isNumeric()) return EncodeResult::WrongType;
      std::string s = core::formatNumber(v.num(), def.width, def.decimals);
      // formatNumber reports a number that does not fit as asterisks, as for 100000 in a width of
      // 5; these must not reach the table.
      if (s.size() != width || s.find('*') != std::string::npos) return EncodeResult::TooWide;
      std::memcpy(p, s.data(), width);
      return EncodeResult::Ok;
    }
    case 'D': {
      if (!v.isDate()) return EncodeResult::WrongType;
      std::memcpy(p, v.date().stored().data(), 8);
      return EncodeResult::Ok;
    }
    case 'L':
      if (!v.isLogical()) return EncodeResult::WrongType;
      *p = v.logical() ? 'T' : 'F';
      return EncodeResult::Ok;
    default: return EncodeResult::WrongType;
  }
}

}  // namespace engine
