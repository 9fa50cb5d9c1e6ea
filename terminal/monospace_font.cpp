#include "terminal/monospace_font.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "core/cp850.h"

namespace terminal {

namespace {

bool holds(FcPattern* font, const std::function<bool(char32_t)>& needed) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (int b = 0x20; b < 0x100; ++b) {
    const char32_t ch = core::cp850ToUnicode(static_cast<unsigned char>(b));
    if (needed(ch) && !FcCharSetHasChar(chars, ch)) return false;
  }
  return true;
}

// Whether a font fontconfig substitutes for the family asked for will do.
enum class Family { Exact, OrSubstitute };

// The file of the monospace font fontconfig matches for `family`, when it holds the characters
// (and, asked for the exact family, is that family itself rather than a substitute).
std::string matchFile(const std::string& family, Family wanted, const std::function<bool(char32_t)>& needed) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return {};
  std::string out;
  FcChar8* file = nullptr;
  FcChar8* matched = nullptr;
  int spacing = 0;
  const bool mono = FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO;
  const bool sameFamily = FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
                          strcasecmp(reinterpret_cast<const char*>(matched), family.c_str()) == 0;
  if (mono && (sameFamily || wanted == Family::OrSubstitute) && holds(match, needed) &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    out = reinterpret_cast<const char*>(file);
  FcPatternDestroy(match);
  return out;
}

}  // namespace

std::string monospaceFontWith(std::string_view face, const std::function<bool(char32_t)>& needed) {
  if (!FcInit()) return {};
  if (!face.empty()) {
    std::string exact = matchFile(std::string(face), Family::Exact, needed);
    if (!exact.empty()) return exact;
  }
  return matchFile("monospace", Family::OrSubstitute, needed);
}

}  // namespace terminal
