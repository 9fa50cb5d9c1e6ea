#include "tools/wallpaper.h"

#include <gtest/gtest.h>

#include <set>

#include "terminal/wallpaper.h"

namespace tools {
namespace {

// The desktop shows the wallpaper as half blocks over 21 rows of 86 cells, each half the
// nearest screen colour: the picture must survive that as a picture, not a grey blob.
TEST(Wallpaper, SurvivesTheTextTerminalsColours) {
  const Image drawn = drawWallpaper();
  const terminal::Image image{drawn.width, drawn.height, drawn.rgb};
  struct Case { int colors; std::size_t distinct; };
  for (const Case c : {Case{16, 8}, Case{8, 5}}) {
    SCOPED_TRACE(c.colors);
    const std::vector<std::uint8_t> cells = terminal::halfBlockCells(image, 21, 86, c.colors);
    std::set<int> colours;
    int greyOrBlack = 0;
    for (std::uint8_t cell : cells)
      for (int half : {cell & 0x0F, cell >> 4}) {
        colours.insert(half);
        if (half == 0 || half == 7 || half == 8) ++greyOrBlack;
      }
    EXPECT_GE(colours.size(), c.distinct);
    EXPECT_LT(greyOrBlack, static_cast<int>(cells.size()) * 2 / 3);  // under a third of the halves
  }
}

}  // namespace
}  // namespace tools
