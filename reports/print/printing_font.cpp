#include "reports/print/printing_font.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "core/cp850.h"

namespace print {

namespace {

// Every printable character of code page 850, line drawing, blocks and shades included.
bool holdsCodePage850(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (int b = 0x21; b < 0x100; ++b)
    if (b != 0x7F && !FcCharSetHasChar(chars, core::cp850ToUnicode(static_cast<unsigned char>(b)))) return false;
  return true;
}

// The file of the monospace font fontconfig matches for `family`, when it holds every character
// (and, with `exactFamily`, is that family itself rather than a substitute).
std::string monospaceFile(const char* family, bool exactFamily) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return {};
  std::string file;
  FcChar8* path = nullptr;
  FcChar8* matched = nullptr;
  int spacing = 0;
  const bool mono = FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO;
  const bool named = !exactFamily || (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
                                      strcasecmp(reinterpret_cast<const char*>(matched), family) == 0);
  if (mono && named && holdsCodePage850(match) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  FcPatternDestroy(match);
  return file;
}

std::string findFont() {
  if (!FcInit()) return {};
  std::string file = monospaceFile("DejaVu Sans Mono", true);
  return file.empty() ? monospaceFile("monospace", false) : file;
}

}  // namespace

const std::string& printingFontFile() {
  static const std::string file = findFont();
  return file;
}

}  // namespace print
