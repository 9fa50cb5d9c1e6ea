#include "core/color.h"

#include <cctype>
#include <string>

namespace core {

namespace {

// Colour number of a code (without + or *), or -1.
int colorCode(std::string_view code) {
  std::string_view letters;
  char buf[3] = {0, 0, 0};
  std::size_t n = 0;
  for (char c : code) {
    if (c == ' ') continue;
    if (n == 2) return -1;
    buf[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  letters = std::string_view(buf, n);
  if (letters == "N" || letters == "") return 0;
  if (letters == "B") return 1;
  if (letters == "G") return 2;
  if (letters == "BG" || letters == "GB") return 3;
  if (letters == "R") return 4;
  if (letters == "RB" || letters == "BR") return 5;
  if (letters == "GR" || letters == "RG") return 6;
  if (letters == "W") return 7;
  return -1;
}

struct Side {
  int color = -1;
  bool bright = false;  // "+"
  bool star = false;    // "*"
};

Side parseSide(std::string_view s) {
  Side side;
  std::string letters;
  for (char c : s) {
    if (c == '+') side.bright = true;
    else if (c == '*') side.star = true;
    else letters.push_back(c);
  }
  side.color = colorCode(letters);
  return side;
}

}  // namespace

std::uint8_t parseColor(std::string_view pair) {
  auto slash = pair.find('/');
  if (pair.empty()) return kDefaultAttr;
  Side fg = parseSide(pair.substr(0, slash));
  Side bg = slash == std::string_view::npos ? Side{0} : parseSide(pair.substr(slash + 1));
  if (fg.color < 0 || bg.color < 0) return kDefaultAttr;
  // "*" on either side is the blink bit, the high bit of the background (as is "+" on the
  // background). How it shows is the blink switch's business: with blinking off the bright
  // background ("N*/W" and "n/w*" are both black on bright white), with blinking on blinking
  // text over the dark background.
  const bool star = fg.star || bg.star;
  int f = fg.color + (fg.bright ? 8 : 0);
  int b = bg.color + (star || bg.bright ? 8 : 0);
  return static_cast<std::uint8_t>((b << 4) | f);
}

std::string_view colorEntry(std::string_view setting, int index) {
  for (int i = 0; i < index; ++i) {
    auto comma = setting.find(',');
    if (comma == std::string_view::npos) return {};
    setting.remove_prefix(comma + 1);
  }
  auto comma = setting.find(',');
  auto entry = setting.substr(0, comma);
  while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
  while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
  return entry;
}

}  // namespace core
