/*
 * Turns a JPEG file into colours for a text screen, two per character cell. loadJpeg decodes the
 * file into an RGB pixel buffer, and halfBlockCells then averages the pixels behind each half cell
 * and picks the nearest palette colour. A file that cannot be opened or decoded gives no image,
 * and empty sizes give no cells.
 */
#include "terminal/wallpaper.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace terminal {

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, which onJpegError casts to
// the whole struct to reach jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit not return, and its default ends the process; jumping back into
// decode makes a bad file an ordinary failure.
void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Decodes into image. No object with a destructor lives between setjmp and longjmp here.
bool decode(std::FILE* file, Image& image) {
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = onJpegError;
  err.base.output_message = [](j_common_ptr) {};  // warnings would write over the screen
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Set after the header, whose reading chooses a default, and before decompression starts, so
  // that rows have the three bytes per pixel the buffer is sized for.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &image.rgb[static_cast<std::size_t>(info.output_scanline) * image.width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Mean colour of the pixels x0..x1-1, y0..y1-1 (at least one pixel).
Rgb meanColor(const Image& image, int x0, int x1, int y0, int y1) {
  long r = 0, g = 0, b = 0, n = 0;
  // The upper bounds are raised so that an empty range still takes one pixel and n is never 0, as
  // happens when the image has fewer pixels than the screen has cells.
  for (int y = y0; y < std::max(y1, y0 + 1); ++y)
    for (int x = x0; x < std::max(x1, x0 + 1); ++x) {
      Rgb p = image.at(x, y);
      r += p.r;
      g += p.g;
      b += p.b;
      ++n;
    }
  return Rgb{static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n)};
}

}  // namespace

Rgb Image::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::optional<Image> loadJpeg(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  Image image;
  if (!decode(file.get(), image) || image.width <= 0 || image.height <= 0) return std::nullopt;
  return image;
}

std::vector<std::uint8_t> halfBlockCells(const Image& image, int rows, int cols, int colors) {
  std::vector<std::uint8_t> out;
  if (rows <= 0 || cols <= 0 || image.width <= 0 || image.height <= 0) return out;
  out.reserve(static_cast<std::size_t>(rows) * cols);
  const int halves = rows * 2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int x0 = c * image.width / cols, x1 = (c + 1) * image.width / cols;
      auto half = [&](int h) {
        // For 100 pixel rows on 25 screen rows there are 50 halves of 2 pixels: screen row 3
        // averages pixel rows 12-13 and 14-15.
        const int y0 = h * image.height / halves, y1 = (h + 1) * image.height / halves;
        return nearestColor(meanColor(image, x0, x1, y0, y1), colors);
      };
      // The upper half goes in the low four bits and the lower half in the high four: colours 4
      // above 1 give 0x14.
      out.push_back(static_cast<std::uint8_t>(half(2 * r) | (half(2 * r + 1) << 4)));
    }
  return out;
}

}  // namespace terminal
