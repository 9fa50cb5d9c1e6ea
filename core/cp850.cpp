/*
 * Converts text between UTF-8 and code page 850, and upper-cases, searches, trims, pads and
 * centres code page bytes. Both conversions pass through Unicode code points, using the header's
 * tables. The accent-blind search compares bytes through a 256-entry table, built on first use
 * from the upper-casing and the Unicode mapping, so a change to either also changes what a search
 * finds. The trimming functions answer views into the caller's text, which must outlive them; the
 * padding ones answer new strings.
 */
#include "core/cp850.h"

#include <algorithm>
#include <array>

namespace core {

char32_t cp850ToUnicode(unsigned char byte) {
  if (byte >= 0x80) return detail::kHigh[byte - 0x80];
  if (byte < 32) return detail::kLow[byte];
  // Neither table holds this sign; unicodeToCp850 has the matching special case, so the two must
  // change together.
  if (byte == 0x7F) return 0x2302;
  return byte;
}

std::string utf8ToCp850(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // decodeUtf8 moves i on by at least one byte, so malformed input cannot stall the loop.
    char32_t cp = detail::decodeUtf8(utf8.data(), utf8.size(), i);
    int b = unicodeToCp850(cp);
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

std::string cp850ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    // A zero byte becomes a blank and does not come back as zero. Other control codes become
    // pictograms: 10 gives U+25D9, not a line feed.
    char32_t cp = c == 0 ? U' ' : cp850ToUnicode(c);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Three bytes reach U+FFFF, beyond every code point in the tables: 0xC4 is U+2500 and gives
      // E2 94 80.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {
// Pairs (lower, upper) of the accented letters of code page 850.
constexpr unsigned char kCasePairs[][2] = {
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7},
    {0x86, 0x8F}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
    {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
    {0x97, 0xEB}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9},
    {0xA4, 0xA5}, {0xC6, 0xC7}, {0xE4, 0xE5}, {0xEC, 0xED}, {0xE7, 0xE8}, {0xD0, 0xD1}};
}  // namespace

unsigned char upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c < 0x80) return c;
  for (auto& p : kCasePairs)
    if (p[0] == c) return p[1];
  return c;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(upper(static_cast<unsigned char>(c)));
  return out;
}

bool isLetter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  for (auto& p : kCasePairs)
    if (p[0] == c || p[1] == c) return true;
  return false;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

namespace {

// Base letters of U+00C0..U+00FF, capitals then small letters; '-' where there is none.
constexpr std::string_view kLatin1Base =
    "AAAAAA-CEEEEIIIIDNOOOOO-OUUUUY--"
    "AAAAAA-CEEEEIIIIDNOOOOO-OUUUUY-Y";

std::array<unsigned char, 256> makeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    unsigned char folded = upper(byte);
    if (c >= 0x80) {
      const char32_t cp = cp850ToUnicode(byte);
      // 'ç' is U+00E7, entry 39, 'C'. Where the entry is '-', the upper-cased byte stays, so æ and
      // Æ still match each other.
      if (cp >= 0xC0 && cp <= 0xFF && kLatin1Base[cp - 0xC0] != '-') folded = static_cast<unsigned char>(kLatin1Base[cp - 0xC0]);
      // Dotless i lies outside that range and has no case pair; without this line it would match
      // only itself.
      if (cp == U'ı') folded = 'I';
    }
    table[static_cast<std::size_t>(c)] = folded;
  }
  return table;
}

const std::array<unsigned char, 256>& foldTable() {
  static const std::array<unsigned char, 256> table = makeFoldTable();
  return table;
}

}  // namespace

bool containsFolded(std::string_view needle, std::string_view haystack) {
  if (needle.size() > haystack.size()) return false;
  const auto& f = foldTable();
  auto at = [&f](std::string_view s, std::size_t i) { return f[static_cast<unsigned char>(s[i])]; };
  for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
    std::size_t i = 0;
    while (i < needle.size() && at(haystack, start + i) == at(needle, i)) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

// Zero bytes count as padding here, but not in trimLeft.
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

std::string_view trim(std::string_view s) { return trimLeft(trimRight(s)); }

std::string padRight(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string padLeft(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s.substr(s.size() - width));
  return std::string(width - s.size(), ' ') + std::string(s);
}

int centredColumn(int width, int length) { return std::max(0, (width - length) / 2); }

std::string padCentred(std::string_view s, int width) {
  if (width <= 0) return {};
  const std::size_t room = static_cast<std::size_t>(width);
  // Capping the length at the width before the cast keeps it within int. "abc" in 6 starts at
  // column 1, and the resize adds the two blanks on the right.
  std::string out(static_cast<std::size_t>(centredColumn(width, static_cast<int>(std::min(s.size(), room)))), ' ');
  out += s.substr(0, room);
  out.resize(room, ' ');
  return out;
}

}  // namespace core
