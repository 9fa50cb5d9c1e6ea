#include "terminal/wallpaper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>

namespace terminal {
namespace {

namespace fs = std::filesystem;

// Writes a width x height JPEG whose upper half is `top` and lower half `bottom`.
void writeJpeg(const fs::path& path, int width, int height, Rgb top, Rgb bottom) {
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
  std::vector<unsigned char> row(width * 3);
  while (info.next_scanline < info.image_height) {
    const Rgb c = static_cast<int>(info.next_scanline) < height / 2 ? top : bottom;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(f);
}

class WallpaperTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("estoque_wallpaper_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(WallpaperTest, EachCellShowsItsTopAndBottomHalvesInTheNearestColours) {
  writeJpeg(dir / "two.jpg", 32, 64, Rgb{255, 255, 85}, Rgb{0, 0, 170});
  const auto image = loadJpeg((dir / "two.jpg").string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 64);
  // Two cell rows: the first is all yellow, the second all blue.
  const auto cells = halfBlockCells(*image, 2, 3);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0], 0xEE);  // yellow over yellow
  EXPECT_EQ(cells[5], 0x11);  // blue over blue
  // One cell row: yellow top half, blue bottom half.
  EXPECT_EQ(halfBlockCells(*image, 1, 1)[0], 0x1E);
  EXPECT_EQ(halfBlockCells(*image, 1, 1, 8)[0], 0x17);  // among eight, yellow is nearest grey
}

TEST_F(WallpaperTest, MissingOrDamagedFilesGiveNothing) {
  EXPECT_FALSE(loadJpeg((dir / "none.jpg").string()));
  std::ofstream(dir / "bad.jpg") << "not a picture";
  EXPECT_FALSE(loadJpeg((dir / "bad.jpg").string()));
  writeJpeg(dir / "cut.jpg", 64, 64, Rgb{255, 0, 0}, Rgb{0, 255, 0});
  fs::resize_file(dir / "cut.jpg", 200);
  // A truncated picture may decode partly (libjpeg pads it) but must not crash.
  const auto cut = loadJpeg((dir / "cut.jpg").string());
  if (cut) {
    EXPECT_EQ(cut->width, 64);
  }
}

}  // namespace
}  // namespace terminal
