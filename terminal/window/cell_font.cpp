/*
 * Builds 256 cell masks, one per code page 850 byte. monospaceFontFile picks a file, and
 * CellFont::open sizes that font, asks drawnGlyph for each character first and renders from the
 * font only what that declines. The font is closed before open returns, so glyph lookups read
 * stored masks and need no SDL_ttf.
 */
#include "terminal/window/cell_font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "core/cp850.h"
#include "terminal/monospace_font.h"
#include "terminal/window/drawn_glyphs.h"

namespace terminal {

namespace {

constexpr const char* kLastResort = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

bool fileExists(const char* path) {
  SDL_RWops* f = SDL_RWFromFile(path, "rb");
  if (!f) return false;
  SDL_RWclose(f);
  return true;
}

// The largest size whose advance fits the cell's width and whose height fits its height.
int fittingSize(TTF_Font* font, int w, int h) {
  // Counting down from h makes the first fit the largest. The size stays set on the font, and that
  // is what open relies on; it ignores the returned number.
  for (int size = h; size > 3; --size) {
    if (TTF_SetFontSize(font, size) != 0) return 0;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, 'M', &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    if (advance <= w && TTF_FontHeight(font) <= h) return size;
  }
  return 4;
}

// The font's glyph centred in the cell (the font's line centred vertically).
Mask rendered(TTF_Font* font, char32_t ch, int w, int h) {
  // A space, a character the font lacks or a failed render returns this mask still clear.
  Mask m = makeMask(w, h);
  if (ch == U' ' || !TTF_GlyphIsProvided32(font, ch)) return m;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255});
  if (!s) return m;
  // Conversion puts each pixel's coverage in the top byte, where the shift by 24 reads it.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return m;
  SDL_LockSurface(argb);
  const int dx = (w - argb->w) / 2, dy = (h - TTF_FontHeight(font)) / 2;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x) {
      const int cx = x + dx, cy = y + dy;
      // Parts of a glyph reaching past the cell are cropped, since Mask::set checks no bounds.
      if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
      const auto* row = static_cast<const std::uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
      m.set(cx, cy, static_cast<std::uint8_t>(row[x] >> 24));
    }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return m;
}

}  // namespace

// The 8 x 8 size is arbitrary: at positive sizes, whether drawnGlyph answers depends on the
// character alone.
std::string monospaceFontFile(std::string_view face) {
  // Every character the window does not draw itself.
  std::string file = monospaceFontWith(face, [](char32_t ch) { return !drawnGlyph(ch, 8, 8); });
  if (!file.empty()) return file;
  return fileExists(kLastResort) ? kLastResort : "";
}

std::unique_ptr<CellFont> CellFont::open(const std::string& file, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  TTF_Font* font = TTF_OpenFont(file.c_str(), cellHeight);
  if (!font) return nullptr;
  std::unique_ptr<CellFont> out(new CellFont(cellWidth, cellHeight));
  fittingSize(font, cellWidth, cellHeight);
  for (int b = 0; b < 256; ++b) {
    const char32_t ch = b == 0 ? U' ' : core::cp850ToUnicode(static_cast<unsigned char>(b));
    std::optional<Mask> drawn = drawnGlyph(ch, cellWidth, cellHeight);
    out->glyphs_[b] = drawn ? std::move(*drawn) : rendered(font, ch, cellWidth, cellHeight);
  }
  TTF_CloseFont(font);
  return out;
}

}  // namespace terminal
