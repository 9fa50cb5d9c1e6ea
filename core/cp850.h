// Code page 850 text. Inside the program every std::string is code page 850, one byte per
// character: table fields, screen cells and printed bytes alike. Source files are UTF-8, so
// literals with accents are converted once, at compile time, with the _cp suffix:
//   using namespace core::literals;  "Saídas"_cp  -> std::string_view of 6 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Unicode code point of a code page 850 byte. Codes 1 to 31 and 127 are the pictograms the
// screen shows for them (1 is a smiling face, 16 a right-pointing triangle, ...).
char32_t cp850ToUnicode(unsigned char byte);

// Code page 850 byte for a Unicode code point, or -1 when the page has none.
constexpr int unicodeToCp850(char32_t cp);

std::string utf8ToCp850(std::string_view utf8);   // unknown characters become '?'
std::string cp850ToUtf8(std::string_view text);

// Upper case of one byte: ASCII letters and the accented letters whose capital exists in 850.
unsigned char upper(unsigned char c);
std::string upper(std::string_view text);
bool isLetter(unsigned char c);
bool isDigit(unsigned char c);

// Whether `haystack` contains `needle`, both folded: a letter without its accent and in upper
// case ('ç', 'Ç' -> 'C'; 'ú' -> 'U'; 'a' -> 'A'), any other byte unchanged but upper-cased,
// letters with no base letter (æ, ß) themselves. "ACUCAR" and "AÇÚCAR" find "AÇÚCAR
// CRISTAL". An empty needle is contained everywhere.
bool containsFolded(std::string_view needle, std::string_view haystack);

// Trimming, as the program's texts are blank-padded fields.
std::string_view trimRight(std::string_view s);
std::string_view trimLeft(std::string_view s);
std::string_view trim(std::string_view s);
std::string padRight(std::string_view s, std::size_t width);   // pads with blanks or cuts
std::string padLeft(std::string_view s, std::size_t width);    // right-aligns or cuts on the left
// Centring counts code page 850 bytes; an odd blank left over goes to the right.
// First column of `length` characters centred over `width` columns, fraction dropped, never < 0.
int centredColumn(int width, int length);
// The text centred in `width` blanks, cut to `width` when longer; empty when width <= 0.
std::string padCentred(std::string_view s, int width);

namespace detail {

inline constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

inline constexpr char32_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// Decodes one UTF-8 sequence at s[i]; advances i.
constexpr char32_t decodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) { ++i; return b; }
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t cp = b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < n; ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

template <Utf8Literal S>
constexpr auto convertLiteral() {
  constexpr std::size_t n = sizeof(S.bytes) - 1;
  struct Result { std::array<char, n + 1> bytes{}; std::size_t size = 0; };
  Result r;
  for (std::size_t i = 0; i < n;) {
    char32_t cp = decodeUtf8(S.bytes, n, i);
    int b = unicodeToCp850(cp);
    r.bytes[r.size++] = static_cast<char>(b < 0 ? '?' : b);
  }
  return r;
}

template <Utf8Literal S>
inline constexpr auto kConverted = convertLiteral<S>();

}  // namespace detail

constexpr int unicodeToCp850(char32_t cp) {
  if (cp < 0x80 && cp != 0x7F) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (detail::kHigh[i] == cp) return 0x80 + i;
  for (int i = 1; i < 32; ++i)
    if (detail::kLow[i] == cp) return i;
  if (cp == 0x2302) return 0x7F;
  return -1;
}

namespace literals {
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return {detail::kConverted<S>.bytes.data(), detail::kConverted<S>.size};
}
}  // namespace literals

}  // namespace core
