/*
 * Turns a value and a picture into the text to show. transform parses the picture and then chooses
 * by the value's type: a number is laid into the template digit by digit, a text character by
 * character, and the rest mostly keep their natural form. Numbers and texts given a template come
 * out exactly as long as it. Nothing is kept between calls.
 */
#include "core/picture.h"

#include <cmath>

#include "core/cp850.h"
#include "core/fixed_text.h"

namespace core {

// Only the first blank separates the two parts: "@E 99,999.99" gives functions "E" and mask
// "99,999.99", while "@!" leaves the mask empty.
Picture Picture::parse(std::string_view picture) {
  Picture p;
  if (!picture.empty() && picture.front() == '@') {
    auto space = picture.find(' ');
    auto funcs = picture.substr(1, space == std::string_view::npos ? std::string_view::npos : space - 1);
    p.functions = upper(funcs);
    if (space != std::string_view::npos) p.mask = std::string(picture.substr(space + 1));
  } else {
    p.mask = std::string(picture);
  }
  return p;
}

bool isMaskPlaceholder(char c) {
  switch (c) {
    case '9': case '!': case 'X': case 'x': case 'A': case 'a': case 'N': case 'n':
    case '#': case 'L': case 'l': case 'Y': case 'y':
      return true;
    default:
      return false;
  }
}

namespace {

std::string transformNumber(double v, const Picture& p) {
  const std::string& mask = p.mask;
  if (!std::isfinite(v)) return std::string(mask.size(), '*');  // fits no template
  auto point = mask.find('.');
  int decimals = 0;
  if (point != std::string::npos)
    for (std::size_t i = point + 1; i < mask.size(); ++i)
      if (mask[i] == '9' || mask[i] == '#') ++decimals;
  // Rounding comes before the split so that a carry reaches the integer part: 99.995 with two
  // decimals becomes 100.00.
  double r = roundHalfAway(std::fabs(v), decimals);
  // A value that rounds to zero loses its sign: -0.004 under "9.99" shows 0.00.
  const bool negative = v < 0 && r != 0;
  std::string text = fixedText(r, decimals);
  auto dot = text.find('.');
  std::string intDigits = text.substr(0, dot);
  std::string decDigits = dot == std::string::npos ? "" : text.substr(dot + 1);
  // With the lone zero dropped, 0.5 still fits a template with no integer place: ".99" gives
  // ".50".
  if (intDigits == "0") intDigits.clear();

  std::string out(mask.size(), ' ');
  const std::size_t intEnd = point == std::string::npos ? mask.size() : point;
  // Decimal part, left to right.
  std::size_t di = 0;
  for (std::size_t i = intEnd; i < mask.size(); ++i) {
    if (mask[i] == '.') out[i] = '.';
    else if (mask[i] == '9' || mask[i] == '#') out[i] = di < decDigits.size() ? decDigits[di++] : '0';
    else out[i] = mask[i];
  }
  // Integer part, right to left.
  int k = static_cast<int>(intDigits.size()) - 1;
  bool zeroShown = intDigits.empty();  // a lone 0 before the point, as "0.00"
  int lastFree = -1;
  for (int i = static_cast<int>(intEnd) - 1; i >= 0; --i) {
    char m = mask[static_cast<std::size_t>(i)];
    if (m == '9' || m == '#') {
      if (k >= 0) out[static_cast<std::size_t>(i)] = intDigits[static_cast<std::size_t>(k--)];
      else if (zeroShown) { out[static_cast<std::size_t>(i)] = '0'; zeroShown = false; }
      else if (lastFree < 0) lastFree = i;
    } else if (m == ',') {
      out[static_cast<std::size_t>(i)] = k >= 0 ? ',' : ' ';
      // A comma left blank is free for the sign, which must touch the digits: "  -234.00".
      if (k < 0 && lastFree < 0 && !zeroShown) lastFree = i;
    } else {
      out[static_cast<std::size_t>(i)] = m;
    }
  }
  // A leftover digit or a sign without a place spoils the number, so 100000 and -99999 both fill
  // "99,999.99" with asterisks.
  if (k >= 0 || (negative && lastFree < 0)) return std::string(mask.size(), '*');
  if (negative) out[static_cast<std::size_t>(lastFree)] = '-';
  // The swap comes last because the steps above look for "." and "," in their plain roles.
  if (p.hasFunction('E'))
    for (auto& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  return out;
}

std::string transformText(const std::string& s, const Picture& p) {
  const bool allUpper = p.hasFunction('!');
  if (p.mask.empty()) return allUpper ? upper(s) : s;
  std::string out(p.mask.size(), ' ');
  for (std::size_t i = 0; i < p.mask.size(); ++i) {
    char m = p.mask[i];
    if (!isMaskPlaceholder(m)) { out[i] = m; continue; }
    // Fixed characters use up a position of the text too, so "12.345-678" passes through
    // "99.999-999" unchanged. A short text is filled with blanks.
    unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
    out[i] = static_cast<char>(m == '!' || allUpper ? core::upper(c) : c);
  }
  return out;
}

}  // namespace

std::string transform(const Value& value, std::string_view picture) {
  Picture p = Picture::parse(picture);
  switch (value.type()) {
    case Type::Numeric:
      if (p.mask.empty()) {
        std::string s = value.natural();
        if (p.hasFunction('E'))
          for (auto& c : s) c = c == '.' ? ',' : c;
        return s;
      }
      return transformNumber(value.num(), p);
    case Type::Character: return transformText(value.str(), p);
    case Type::Logical:
      if (!p.mask.empty() && (p.mask[0] == 'Y' || p.mask[0] == 'y')) return value.logical() ? "Y" : "N";
      return value.natural();
    default: return value.natural();
  }
}

}  // namespace core
