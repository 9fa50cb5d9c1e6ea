#include "terminal/palette.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(PaletteTest, NearestColourAmongSixteenOrEight) {
  struct Case { Rgb rgb; int count; int expected; } cases[] = {
      {{0, 0, 0}, 16, 0},       {{250, 250, 250}, 16, 15}, {{250, 250, 250}, 8, 7},
      {{180, 90, 10}, 16, 6},   {{60, 220, 60}, 16, 10},   {{60, 220, 60}, 8, 2},   {{90, 250, 90}, 8, 7},
      {{80, 80, 80}, 16, 8},    {{0, 0, 200}, 16, 1},
      // A grey stays a grey, though on eight colours brown lies nearer: black, grey, white.
      {{95, 95, 95}, 8, 7},     {{60, 60, 60}, 8, 0},      {{95, 95, 95}, 16, 8},   {{200, 200, 210}, 16, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nearestColor(c.rgb, c.count), c.expected) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
}

TEST(PaletteTest, ScreenColoursToCursesColours) {
  // Screen order black, blue, green, cyan, red, magenta, brown, grey; curses puts red at 1.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(cursesColor(c), expected[c]) << c;
}

TEST(PaletteTest, AttributesOnTerminalsWithFewerColours) {
  struct Case {
    std::uint8_t attr;
    int colors;
    TextColors expected;
  } cases[] = {
      {0xF0, 16, {0, 15, false, false}},  // black on bright white keeps its bright background
      {0xF0, 8, {0, 7, false, false}},    // ... which becomes grey on 8 colours
      {0x7F, 8, {7, 7, true, false}},     // bright white on grey: bold white shows
      {0x08, 8, {7, 0, false, false}},    // dark grey on black is never black on black
      {0x80, 8, {7, 0, false, false}},    // black on dark grey neither
      {0x00, 8, {0, 0, false, false}},    // black on black asked for stays (invisible on purpose)
      {0x1E, 8, {3, 4, true, false}},     // yellow on blue: bold brown on blue
      {0x70, 0, {-1, -1, false, true}},   // no colours: light backgrounds reversed
      {0x07, 0, {-1, -1, false, false}},
  };
  for (const auto& c : cases) {
    const TextColors got = textColors(c.attr, c.colors);
    EXPECT_EQ(got.fg, c.expected.fg) << std::hex << int(c.attr) << " " << c.colors;
    EXPECT_EQ(got.bg, c.expected.bg) << std::hex << int(c.attr) << " " << c.colors;
    EXPECT_EQ(got.bold, c.expected.bold) << std::hex << int(c.attr) << " " << c.colors;
    EXPECT_EQ(got.reverse, c.expected.reverse) << std::hex << int(c.attr) << " " << c.colors;
  }
}

}  // namespace
}  // namespace terminal
