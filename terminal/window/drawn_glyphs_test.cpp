/*
 * Checks the self-drawn glyphs by their geometry instead of comparing whole pictures. The edge
 * helper turns one side of a mask into a string, so two glyphs join when their strings on the
 * shared side are equal. The straight lines supply the reference strings, and corners, tees and
 * crossings are compared with them. Blocks and shades are checked mainly by counting covered
 * pixels.
 */
#include "terminal/window/drawn_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

// Covered rows on one vertical edge column / covered columns on one horizontal edge row.
std::string edge(const Mask& m, char side) {
  // Any nonzero alpha counts as covered. A vertical line in a 9 x 22 cell gives "....#...." along
  // its top.
  std::string out;
  const bool vertical = side == 'l' || side == 'r';
  const int n = vertical ? m.height : m.width;
  for (int i = 0; i < n; ++i) {
    const int x = side == 'l' ? 0 : side == 'r' ? m.width - 1 : i;
    const int y = side == 't' ? 0 : side == 'b' ? m.height - 1 : i;
    out.push_back(vertical ? (m.at(x, i) ? '#' : '.') : (m.at(i, y) ? '#' : '.'));
  }
  return out;
}

// Lines of neighbouring cells meet when each glyph's arm reaches its edge at the same offsets.
TEST(DrawnGlyphsTest, ArmsReachTheCellEdgesWhereTheNeighboursMeetThem) {
  // The sizes mix odd and even widths and heights, because centring rounds down: width 9 puts the
  // line at column 4, width 12 at column 5.
  for (auto [w, h] : {std::pair{9, 22}, std::pair{12, 29}, std::pair{8, 18}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Mask horizontal = *drawnGlyph(U'─', w, h);
    const Mask vertical = *drawnGlyph(U'│', w, h);
    const std::string rowBand = edge(horizontal, 'l');
    const std::string colBand = edge(vertical, 't');
    EXPECT_NE(rowBand.find('#'), std::string::npos);
    EXPECT_EQ(edge(horizontal, 'r'), rowBand);
    EXPECT_EQ(edge(vertical, 'b'), colBand);
    struct Case {
      char32_t ch;
      bool up, right, down, left;
    };
    // A side with an arm must match the straight line's band exactly; a side without one must be
    // blank, so no stroke leaks into the neighbour.
    for (const Case& c : {Case{U'┌', false, true, true, false}, Case{U'┐', false, false, true, true},
                          Case{U'└', true, true, false, false}, Case{U'┘', true, false, false, true},
                          Case{U'┼', true, true, true, true}, Case{U'┬', false, true, true, true}}) {
      const Mask m = *drawnGlyph(c.ch, w, h);
      const std::string none(static_cast<std::size_t>(w), '.'), noneV(static_cast<std::size_t>(h), '.');
      EXPECT_EQ(edge(m, 't'), c.up ? colBand : none) << static_cast<int>(c.ch);
      EXPECT_EQ(edge(m, 'b'), c.down ? colBand : none) << static_cast<int>(c.ch);
      EXPECT_EQ(edge(m, 'l'), c.left ? rowBand : noneV) << static_cast<int>(c.ch);
      EXPECT_EQ(edge(m, 'r'), c.right ? rowBand : noneV) << static_cast<int>(c.ch);
    }
  }
}

TEST(DrawnGlyphsTest, DoubleLinesMeetTheirNeighboursAndCornersClose) {
  // At 9 x 22 the lines are one pixel thick and two pixels either side of the centre: columns 2
  // and 6, rows 8 and 12.
  const int w = 9, h = 22;
  const std::string rows = edge(*drawnGlyph(U'═', w, h), 'l');
  const std::string cols = edge(*drawnGlyph(U'║', w, h), 't');
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '#'), 2);  // two lines of one pixel each
  EXPECT_EQ(std::count(cols.begin(), cols.end(), '#'), 2);
  const Mask corner = *drawnGlyph(U'╔', w, h);
  EXPECT_EQ(edge(corner, 'r'), rows);
  EXPECT_EQ(edge(corner, 'b'), cols);
  // The outer lines meet: the upper line's left end is the outer vertical line's top.
  const int outerX = static_cast<int>(cols.find('#')), outerY = static_cast<int>(rows.find('#'));
  EXPECT_TRUE(corner.at(outerX, outerY));
  EXPECT_FALSE(corner.at(outerX - 1, outerY));  // nothing sticks out of the corner
  EXPECT_FALSE(corner.at(outerX, outerY - 1));
}

TEST(DrawnGlyphsTest, BlocksAndShadesCoverTheirShareAndLettersAreLeftToTheFont) {
  const int w = 8, h = 16;
  auto covered = [](const Mask& m) {
    int n = 0;
    for (auto a : m.alpha) n += a != 0;
    return n;
  };
  // The cell has 128 pixels, so the shades' quarter, half and three quarters are 32, 64 and 96.
  EXPECT_EQ(covered(*drawnGlyph(U'█', w, h)), 128);
  EXPECT_EQ(covered(*drawnGlyph(U'▀', w, h)), 64);
  EXPECT_TRUE(drawnGlyph(U'▄', w, h)->at(0, h - 1));
  EXPECT_EQ(covered(*drawnGlyph(U'░', w, h)), 32);
  EXPECT_EQ(covered(*drawnGlyph(U'▒', w, h)), 64);
  EXPECT_EQ(covered(*drawnGlyph(U'▓', w, h)), 96);
  EXPECT_FALSE(drawnGlyph(U'A', w, h));
  EXPECT_FALSE(drawnGlyph(U'ç', w, h));
}

}  // namespace
}  // namespace terminal
