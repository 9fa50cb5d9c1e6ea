#include "terminal/window/window_painter.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>

#include "core/cp850.h"
#include "terminal/headless_terminal.h"
#include "testing/temp_folder.h"

namespace terminal {
namespace {

using namespace core::literals;

constexpr int kW = 9, kH = 22;

std::uint32_t color(int n) { return pixelOf(paletteColor(n)); }

class WindowPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = monospaceFontFile("");
    ASSERT_FALSE(file.empty()) << "no monospace font (scripts/install-deps.sh installs one)";
    font = CellFont::open(file, kW, kH);
    const auto [cw, ch] = captionCell(layout);
    captions = CellFont::open(file, cw, ch);
    ASSERT_TRUE(font && captions);
    painter = std::make_unique<WindowPainter>(*font, *captions);
    t.setGridSize(25, 85);
    t.setBlink(false);
    t.setColor("n/w*");  // bright white cells
    t.clear();
    t.setCursorShape(0);
  }
  const Pixels& paint(PaintState s = {}) {
    painter->paint(t, layout, out, s);
    return out;
  }
  // The pixel at (dx, dy) inside cell (row, col).
  std::uint32_t at(int row, int col, int dx = 0, int dy = 0) {
    const PixelRect p = layout.cells(Rect{row, col, row, col});
    return out.at(p.x + dx, p.y + dy);
  }
  int covered(unsigned char ch) {
    int n = 0;
    for (auto a : font->glyph(ch).alpha) n += a > 64;
    return n;
  }

  HeadlessTerminal t;
  WindowLayout layout = layoutFor(25, 85, kW, kH);
  std::unique_ptr<CellFont> font, captions;
  std::unique_ptr<WindowPainter> painter;
  Pixels out;
};

TEST_F(WindowPainterTest, EveryCodePage850CharacterHasAGlyph) {
  for (int b = 1; b < 256; ++b) {
    const char32_t ch = core::cp850ToUnicode(static_cast<unsigned char>(b));
    if (ch == U' ' || ch == 0xA0 || ch == 0xAD) continue;  // blank by nature
    EXPECT_GT(covered(static_cast<unsigned char>(b)), 3) << "byte " << b;
  }
  EXPECT_EQ(covered(' '), 0);
  EXPECT_EQ(covered(0), 0);
}

TEST_F(WindowPainterTest, CellsShowTheirColoursAndGlyphs) {
  t.writeAt(3, 4, "M", 0x1E);  // yellow on blue
  paint();
  EXPECT_EQ(at(3, 4, 0, 0), color(1));
  int yellow = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) yellow += at(3, 4, x, y) == color(14);
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(at(3, 5, 4, 10), color(15));  // the cleared screen is bright white
}

TEST_F(WindowPainterTest, AChildWindowCoversExactlyItsCellsAndItsFrameLeavesTheMessageLine) {
  t.writeAt(23, 0, std::string(85, ' '), 0x70);  // the message line, light grey
  t.setColor("n/g");
  t.openWindow("Cadastro", Rect{3, 10, 22, 40});
  paint();
  for (int row : {3, 22})
    for (int col : {10, 40}) {
      EXPECT_EQ(at(row, col, 0, 0), color(2)) << row << "," << col;
      EXPECT_EQ(at(row, col, kW - 1, kH - 1), color(2)) << row << "," << col;
    }
  // Below the window, only the border's pixels of the message line are covered.
  for (int dy = layout.border; dy < kH; ++dy) EXPECT_EQ(at(23, 20, 4, dy), color(7)) << dy;
  EXPECT_NE(at(23, 20, 4, 0), color(7));
  // The caption bar lies over the row above, in the active colour, and the frame takes that
  // row whole: its first pixel line is the frame's light edge, not a sliver of the row. The
  // cell left of the window keeps its own colour but for the border.
  const PixelRect bar = layout.captionBar(Rect{3, 10, 22, 40});
  EXPECT_EQ(out.at(bar.x + 2, bar.y + 2), pixelOf(shade::kActiveCaption));
  for (int col : {10, 20, 40}) EXPECT_EQ(at(2, col, 4, 0), pixelOf(shade::kLight)) << col;
  EXPECT_EQ(at(1, 20, 4, kH - 1), color(15));
  EXPECT_EQ(at(10, 9, 0, 10), color(15));
}

// A window on the first row has no row above it for a caption bar: its border only, and its
// caption goes to the window's title.
TEST_F(WindowPainterTest, AWindowOnTheFirstRowHasNoCaptionBar) {
  t.setColor("n/g");
  t.openWindow("Saida de mercadoria", Rect{0, 0, 22, 78});
  paint();
  EXPECT_EQ(at(0, 0, 0, 0), color(2));
  int caption = 0;
  for (std::uint32_t p : out.xrgb) caption += p == pixelOf(shade::kActiveCaption);
  EXPECT_EQ(caption, 0);
  EXPECT_EQ(out.at(layout.x0 + 20, 0), pixelOf(shade::kLight));  // the border, in the margin
}

TEST_F(WindowPainterTest, OnlyTheTopWindowsCaptionIsActive) {
  t.openWindow("Baixo", Rect{3, 10, 10, 40});
  t.openWindow("Cima", Rect{8, 30, 15, 60});
  paint();
  const PixelRect lower = layout.captionBar(Rect{3, 10, 10, 40});
  const PixelRect upper = layout.captionBar(Rect{8, 30, 15, 60});
  EXPECT_EQ(out.at(lower.x + 1, lower.y + 1), pixelOf(shade::kInactiveCaption));
  EXPECT_EQ(out.at(upper.x + 1, upper.y + 1), pixelOf(shade::kActiveCaption));
  t.closeTopWindow();
  paint();
  EXPECT_EQ(out.at(lower.x + 1, lower.y + 1), pixelOf(shade::kActiveCaption));
  EXPECT_EQ(out.at(upper.x + 1, upper.bottom() + 5), color(15));  // uncovered
}

TEST_F(WindowPainterTest, BoxesAreBevelsOfTheirCellsAndStayInsideTheirWindow) {
  t.setColor("n/w*");
  const int w = t.openWindow("", Rect{5, 10, 12, 40});
  t.drawRaisedBox(w, Rect{6, 12, 6, 20});
  t.drawRecessedBox(w, Rect{8, 12, 8, 20});
  t.drawFieldBox(w, 10, 12, 5);
  t.drawFieldBox(w, 12, 10, 3);  // at the window's lower left corner
  paint();
  EXPECT_EQ(at(6, 12, 0, 0), pixelOf(shade::kLight));           // raised: light upper left
  EXPECT_EQ(at(6, 20, kW - 1, kH - 1), pixelOf(shade::kDark));  // dark lower right
  EXPECT_EQ(at(8, 12, 0, 0), pixelOf(shade::kShadow));          // recessed: the other way
  EXPECT_EQ(at(8, 20, kW - 1, kH - 1), pixelOf(shade::kLight));
  EXPECT_EQ(at(6, 15, 4, 10), color(15));                       // inside: the cell as it is
  // A field box is sunken around the field's cells, which keep their colour.
  EXPECT_EQ(at(10, 12, -2, 5), pixelOf(shade::kShadow));
  EXPECT_EQ(at(10, 16, kW + 1, 5), pixelOf(shade::kLight));
  EXPECT_EQ(at(10, 12, 0, 5), color(15));
  // Clipped to the client area: the frame below and left of the window keeps its face.
  EXPECT_EQ(at(12, 10, -2, 5), pixelOf(shade::kFace));
  EXPECT_EQ(at(12, 11, 4, kH), pixelOf(shade::kFace));
}

TEST_F(WindowPainterTest, AWindowAboveCoversTheDecorationsOfTheOneBelow) {
  t.drawFieldBox(0, 10, 10, 20);
  t.setColor("n/bg");
  t.openWindow("", Rect{8, 15, 14, 50});
  paint();
  EXPECT_EQ(at(10, 12, 0, -2), pixelOf(shade::kShadow));  // still shows beside the window
  for (int dy = -2; dy < kH + 2; ++dy) EXPECT_EQ(at(10, 20, 0, dy), color(3)) << dy;
}

// The terminal drops a window's decorations when it repaints the window and asks the program
// to draw them again; the window shows what the repaint lists hold, and only that.
TEST_F(WindowPainterTest, AfterARepaintOnlyTheRegisteredDecorationsShowAgain) {
  t.setColor("n/w*");
  const int form = t.openWindow("Form", Rect{5, 10, 12, 40});
  t.setRepaintHandler([&](int window) {
    if (window == form) t.drawFieldBox(form, 7, 12, 5);
  });
  t.readKey();  // the opening repaint runs the handler
  t.drawFieldBox(form, 9, 12, 5);  // drawn directly, not registered
  paint();
  EXPECT_EQ(at(7, 12, -2, 5), pixelOf(shade::kShadow));
  EXPECT_EQ(at(9, 12, -2, 5), pixelOf(shade::kShadow));
  t.openWindow("Above", Rect{8, 11, 10, 30});
  t.closeTopWindow();
  t.readKey();  // the uncovered window is repainted
  paint();
  EXPECT_EQ(at(7, 12, -2, 5), pixelOf(shade::kShadow));
  EXPECT_EQ(at(9, 12, -2, 5), color(15));
}

TEST_F(WindowPainterTest, BlinkingOnMakesTheBackgroundsHighBitBlinkTheText) {
  t.writeAt(4, 4, "M", 0x9F);  // white on bright blue, or blinking white on blue
  paint();
  EXPECT_EQ(at(4, 4, 0, 0), color(9));
  t.setBlink(true);
  paint();
  EXPECT_EQ(at(4, 4, 0, 0), color(1));
  auto whitePixels = [&] {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += at(4, 4, x, y) == color(15);
    return n;
  };
  EXPECT_GT(whitePixels(), 10);
  PaintState hidden;
  hidden.blinkShown = false;
  paint(hidden);
  EXPECT_EQ(whitePixels(), 0);
}

// The bar stands above the pixels that a field box on the row below takes from the cell, so a
// form's cursor never covers the next field's box.
TEST_F(WindowPainterTest, TheCursorIsABarAtTheCellsFootOrAHalfBlockInInsertMode) {
  t.writeAt(5, 5, " ", 0x1E);
  t.drawFieldBox(0, 6, 4, 3);
  t.setCursor(5, 5);
  t.setCursorShape(1);
  paint();
  EXPECT_EQ(at(5, 5, 4, kH - 3), color(14));
  EXPECT_EQ(at(5, 5, 4, kH / 2 + 1), color(1));
  EXPECT_EQ(at(6, 5, 4, -1), pixelOf(shade::kDark));  // the field box's top edge is whole
  EXPECT_EQ(at(6, 5, 4, -2), pixelOf(shade::kShadow));
  t.setCursorShape(2);
  paint();
  EXPECT_EQ(at(5, 5, 4, kH / 2 + 1), color(14));
  EXPECT_EQ(at(6, 5, 4, -2), pixelOf(shade::kShadow));
  t.setCursorShape(0);
  paint();
  EXPECT_EQ(at(5, 5, 4, kH - 3), color(1));
}

TEST_F(WindowPainterTest, TheTerminalsErrorBoxShowsItsMessageOverEverything) {
  PaintState s;
  s.errorMessage = "Too many Windows to open";
  paint(s);
  const int left = (85 - 30) / 2, top = (25 - 5) / 2;
  EXPECT_EQ(at(top + 1, left + 1, 4, 10), color(4));  // red box
  EXPECT_EQ(at(0, 0, 4, 10), color(15));
}

// Writes a JPEG of width x height whose left half is `left` and right half `right`.
void writeJpeg(const std::string& path, int width, int height, Rgb left, Rgb right) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    const Rgb c = x < width / 2 ? left : right;
    row[x * 3] = c.r;
    row[x * 3 + 1] = c.g;
    row[x * 3 + 2] = c.b;
  }
  for (int y = 0; y < height; ++y) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(f);
}

bool near(std::uint32_t pixel, Rgb want) {
  const Rgb p = rgbOf(pixel);
  return std::abs(p.r - want.r) < 12 && std::abs(p.g - want.g) < 12 && std::abs(p.b - want.b) < 12;
}

// The picture lies over every cell it covers: text a screen left on the wallpaper (a list
// writing past its window's edge) does not show.
TEST_F(WindowPainterTest, APictureIsScaledToItsCellsAndCoversTextLeftUnderIt) {
  core::testing::TempFolder dir("window-picture");
  const std::string file = dir.file("fundo1.jpg");
  const Rgb red{200, 30, 30}, blue{30, 30, 200};
  writeJpeg(file, 64, 32, red, blue);
  t.writeAt(10, 5, "Texto", 0xF0);
  t.drawImage(0, Rect{2, 0, 22, 85}, file, Terminal::ImageFit::Stretched);  // one column past the grid, as the desktop asks
  paint();
  EXPECT_TRUE(near(at(2, 0, 0, 0), red));
  // The picture runs one column past the grid; the grid clips it.
  EXPECT_TRUE(near(at(22, 41, 0, kH - 1), red));
  EXPECT_TRUE(near(at(22, 46, 0, kH - 1), blue));
  EXPECT_TRUE(near(at(22, 84, kW - 1, kH - 1), blue));
  t.writeAt(12, 79, "-949655", 0x70);
  paint();
  for (int col = 5; col < 10; ++col) EXPECT_TRUE(near(at(10, col, 0, 0), red)) << col;
  for (int col = 79; col < 85; ++col) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_TRUE(near(at(12, col, x, y), blue)) << col << " " << x << "," << y;
  }
  EXPECT_EQ(at(1, 5, 4, 10), color(15));  // rows outside the picture
  EXPECT_EQ(at(23, 5, 4, 10), color(15));
  t.drawImage(0, Rect{2, 0, 22, 85}, dir.file("missing.jpg"), Terminal::ImageFit::Stretched);
  paint();  // a missing picture draws nothing
}

TEST(ScalePictureTest, EachPixelIsTheMeanOfTheSourcePixelsItCovers) {
  Image image;
  image.width = 4;
  image.height = 2;
  image.rgb = {0, 0, 0,  100, 100, 100,  200, 0, 0,  200, 0, 0,
               0, 0, 0,  100, 100, 100,  0, 0, 200,  0, 0, 200};
  const Pixels half = scalePicture(image, 2, 1);
  EXPECT_EQ(rgbOf(half.at(0, 0)).r, 50);
  EXPECT_EQ(rgbOf(half.at(1, 0)).r, 100);
  EXPECT_EQ(rgbOf(half.at(1, 0)).b, 100);
  const Pixels doubled = scalePicture(image, 8, 4);
  EXPECT_EQ(rgbOf(doubled.at(7, 3)).b, 200);
  EXPECT_EQ(rgbOf(doubled.at(6, 0)).r, 200);
}

}  // namespace
}  // namespace terminal
