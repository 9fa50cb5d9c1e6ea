/*
 * Turns a typed value and its picture into an edit buffer with one byte per template position, and
 * an edited buffer back into a value. The constructor settles the template once, and the const
 * methods then work from it. An edit starts with the buffer from toBuffer(), asks accept() which
 * byte a keystroke stores, keeps shifts inside segment(), runs regroup() on numbers and ends with
 * fromBuffer().
 */
#include "toolkit/get_field_template.h"

#include <algorithm>
#include <cstdlib>

#include "core/cp850.h"

namespace toolkit {

namespace {

constexpr std::string_view kDateMask = "99/99/9999";
constexpr std::string_view kEmptyDate = "  /  /    ";

// Template of a number shown in its natural width: "99999.99" for width 8, 2 decimals.
std::string naturalNumberMask(const core::Number& n) {
  if (n.decimals <= 0) return std::string(static_cast<std::size_t>(std::max(n.width, 1)), '9');
  // One place of the width goes to the point, so width 3 with 2 decimals leaves no integer places
  // and gives ".99".
  int integer = std::max(n.width - n.decimals - 1, 0);
  return std::string(static_cast<std::size_t>(integer), '9') + "." +
         std::string(static_cast<std::size_t>(n.decimals), '9');
}

bool isLogicalLetter(unsigned char c) {
  c = core::upper(c);
  return c == 'T' || c == 'F' || c == 'Y' || c == 'N';
}

std::optional<char> acceptCharacter(char m, unsigned char c, bool allUpper) {
  bool ok = false;
  switch (m) {
    case '9': ok = core::isDigit(c); break;
    case '#': ok = core::isDigit(c) || c == ' ' || c == '-' || c == '+'; break;
    case 'A': case 'a': ok = core::isLetter(c); break;
    case 'N': case 'n': ok = core::isLetter(c) || core::isDigit(c); break;
    case 'L': case 'l': ok = isLogicalLetter(c); break;
    // Folded before the test, so a typed "y" passes and is stored as "Y".
    case 'Y': case 'y': c = core::upper(c); ok = c == 'Y' || c == 'N'; break;
    default: ok = true; break;  // "X", "!"
  }
  if (!ok) return std::nullopt;
  if (allUpper || m == '!' || m == 'L' || m == 'l') c = core::upper(c);
  return static_cast<char>(c);
}

}  // namespace

FieldTemplate::FieldTemplate(const core::Value& original, std::string_view picture)
    : original_(original), type_(original.type()), picture_(core::Picture::parse(picture)) {
  switch (type_) {
    case core::Type::Numeric:
      mask_ = picture_.mask.empty() ? naturalNumberMask(original.number()) : picture_.mask;
      // Without a point, find() gives npos, which becomes -1 as an int, the value segment() and
      // regroup() test for.
      point_ = static_cast<int>(mask_.find('.'));
      break;
    case core::Type::Date: mask_ = kDateMask; break;
    case core::Type::Logical: mask_ = "L"; break;
    case core::Type::Character:
      mask_ = picture_.mask.empty() ? std::string(original.str().size(), picture_.hasFunction('!') ? '!' : 'X')
                                    : picture_.mask;
      break;
    // A Nil value is handled as text with an empty template: the width is 0 and no position is
    // editable.
    case core::Type::Nil: type_ = core::Type::Character; break;
  }
}

bool FieldTemplate::editable(int pos) const {
  if (pos < 0 || pos >= width()) return false;
  char m = mask_[static_cast<std::size_t>(pos)];
  switch (type_) {
    case core::Type::Numeric: return m == '9' || m == '#';
    case core::Type::Date: return m == '9';
    default: return core::isMaskPlaceholder(m);
  }
}

std::optional<char> FieldTemplate::accept(int pos, unsigned char c) const {
  if (!editable(pos)) return std::nullopt;
  switch (type_) {
    case core::Type::Numeric:
      // A minus sign is taken at any digit position, since fromBuffer() reads the sign wherever it
      // stands.
      if (core::isDigit(c) || c == '-') return static_cast<char>(c);
      return std::nullopt;
    case core::Type::Date:
      // Digits are judged one by one, so 31/02/2005 can be typed; only fromBuffer() rejects it.
      if (core::isDigit(c)) return static_cast<char>(c);
      return std::nullopt;
    case core::Type::Logical:
      if (isLogicalLetter(c)) return static_cast<char>(core::upper(c));
      return std::nullopt;
    default:
      return acceptCharacter(mask_[static_cast<std::size_t>(pos)], c, picture_.hasFunction('!'));
  }
}

std::pair<int, int> FieldTemplate::segment(int pos) const {
  if (type_ != core::Type::Numeric || point_ < 0) return {0, width()};
  // In "99,999.99" the point is at 6: position 4 gives [0, 6) and position 7 gives [7, 9). The
  // point itself belongs to neither part.
  if (pos < point_) return {0, point_};
  return {point_ + 1, width()};
}

std::string FieldTemplate::toBuffer(const core::Value& value) const {
  switch (type_) {
    case core::Type::Numeric: return core::transform(core::Value(value.number()), mask_);
    case core::Type::Date: return value.date().empty() ? std::string(kEmptyDate) : value.date().display();
    case core::Type::Logical:
      // The template of a logical is "L" whatever the picture says, so the choice between Y/N and
      // T/F has to look at the picture's own mask.
      if (!picture_.mask.empty() && (picture_.mask[0] == 'Y' || picture_.mask[0] == 'y'))
        return value.logical() ? "Y" : "N";
      return value.logical() ? "T" : "F";
    default: {
      std::string text = picture_.mask.empty() ? value.str() : core::transform(core::Value(value.str()), mask_);
      if (picture_.hasFunction('!')) text = core::upper(text);
      return core::padRight(text, mask_.size());
    }
  }
}

std::optional<core::Value> FieldTemplate::fromBuffer(std::string_view buffer) const {
  switch (type_) {
    case core::Type::Numeric: {
      std::string text;
      bool negative = false;
      for (int i = 0; i < static_cast<int>(buffer.size()) && i < width(); ++i) {
        char c = buffer[static_cast<std::size_t>(i)];
        // The point comes from its template position, not from the byte there. Blanks and commas
        // are dropped, so "12,345.  " is read as "12345." and "    2 .34" as "2.34".
        if (i == point_) text.push_back('.');
        else if (c == '-') negative = true;
        else if (core::isDigit(static_cast<unsigned char>(c))) text.push_back(c);
      }
      double v = text.empty() || text == "." ? 0.0 : std::strtod(text.c_str(), nullptr);
      // Copying the original number keeps its width and decimals; only the value is replaced.
      core::Number n = original_.number();
      n.value = negative ? -v : v;
      return core::Value(n);
    }
    case core::Type::Date: {
      auto d = core::Date::parseDisplay(buffer);
      if (!d) return std::nullopt;
      return core::Value(*d);
    }
    case core::Type::Logical: {
      unsigned char c = buffer.empty() ? 'F' : core::upper(static_cast<unsigned char>(buffer[0]));
      return core::Value(c == 'T' || c == 'Y');
    }
    default: {
      std::string text(buffer);
      const std::string& old = original_.str();
      // A template shorter than the value must not cut it: "ABCDEF" edited through four positions
      // as "WXYZ" is stored as "WXYZEF".
      if (old.size() > text.size()) text += old.substr(text.size());
      return core::Value(text);
    }
  }
}

// Walks the integer part from the left and rewrites each comma position: a comma once a digit has
// been passed, a blank before that. So 12 in "99,999.99" shows no comma, while 1234 does. The
// decimals are left alone.
void FieldTemplate::regroup(std::string& buffer) const {
  if (type_ != core::Type::Numeric) return;
  const int end = point_ < 0 ? width() : point_;
  bool digitLeft = false;
  for (int i = 0; i < end && i < static_cast<int>(buffer.size()); ++i) {
    char& c = buffer[static_cast<std::size_t>(i)];
    if (mask_[static_cast<std::size_t>(i)] == ',') c = digitLeft ? ',' : ' ';
    else if (core::isDigit(static_cast<unsigned char>(c))) digitLeft = true;
  }
}

}  // namespace toolkit
