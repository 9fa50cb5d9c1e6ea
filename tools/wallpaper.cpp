#include "tools/wallpaper.h"

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

namespace tools {
namespace {

struct Rgb { double r, g, b; };

// The picture is painted in the sixteen colours of the character screen, in flat areas, so
// that a text terminal (each half cell the nearest of those colours) shows the same picture
// as a graphical window, only coarser. The mountains' grey is a shade darker than the screen's
// dark grey: still that colour on sixteen, black rather than brown on eight.
constexpr Rgb kBlue{0, 0, 170}, kGreen{0, 170, 0}, kCyan{0, 170, 170}, kBrown{170, 85, 0},
    kLightGrey{170, 170, 170}, kDarkGrey{70, 70, 70}, kBrightBlue{85, 85, 255}, kYellow{255, 255, 85},
    kBlack{0, 0, 0};

// The screen shows the picture about twice as wide as high: distances across are scaled so
// that the sun stays round there.
constexpr double kAspect = 1.9;

struct Mountain {
  double x, top, halfWidth;  // peak column, peak height (fraction from the top), foot half-width
};
constexpr Mountain kMountains[] = {{0.14, 0.31, 0.20}, {0.33, 0.41, 0.15}, {0.92, 0.35, 0.19}};
constexpr double kHorizon = 0.61;

// The colour of the mountains at (x, y), or nothing when the point is sky.
std::optional<Rgb> mountain(double x, double y) {
  std::optional<Rgb> found;
  for (const Mountain& m : kMountains) {
    const double outline = m.top + std::abs(x - m.x) * (kHorizon - m.top) / m.halfWidth;
    if (y < outline) continue;
    // Snow on the upper part, its lower edge ragged.
    const double snowLine = m.top + 0.075 + 0.012 * std::sin(x * 160.0);
    if (y < snowLine) return kLightGrey;
    found = kDarkGrey;
  }
  return found;
}

// The desktop shows the picture over 21 rows of half blocks: the straight edges lie on
// whole half rows, so that no half cell averages two areas into a third colour.
constexpr double kHalfRow = 1.0 / 42;
constexpr double kLakeTop = 28 * kHalfRow;

double hills(double x) { return 0.625 - 0.025 * std::sin(x * 6.0 + 0.8) - 0.012 * std::sin(x * 15.0); }

// A still lake at dusk under a setting sun, mountains with snow and green hills.
Rgb pixel(double x, double y) {  // x, y in [0, 1)
  const double sunX = 0.62, sunY = 0.52, sunR = 0.09;
  const double sunD = std::hypot((x - sunX) * kAspect, y - sunY);
  if (y < kLakeTop) {
    if (y >= hills(x)) return kGreen;
    if (auto m = mountain(x, y)) return *m;
    if (sunD < sunR) return kYellow;
    if (y < 12 * kHalfRow) return kBlue;
    return y < 19 * kHalfRow ? kBrightBlue : kCyan;
  }
  if (y >= 0.92 - 0.025 * std::sin(x * 5.0 + 1.0)) return kBlack;  // the near shore
  // The lake: the sun's path in broken strips, calmer light further out.
  const double fromSun = std::abs(x - sunX) * kAspect;
  const int strip = static_cast<int>((y - kLakeTop) / kHalfRow);
  const double width = 0.15 - 0.01 * strip + 0.03 * ((strip * 7) % 3);
  if (fromSun < width * 0.45 && strip % 2 == 0) return strip < 3 ? kYellow : kBrown;
  if (fromSun < width && strip % 2 == 0) return kCyan;
  return y < 33 * kHalfRow ? kBrightBlue : kBlue;
}

}  // namespace

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info) {
  auto* m = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, m->message);
  std::longjmp(m->jump, 1);
}

}  // namespace

Image drawWallpaper(int width, int height) {
  Image img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  std::size_t i = 0;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      // Four samples a pixel soften the edges of the flat areas.
      Rgb c{0, 0, 0};
      for (double sy : {0.25, 0.75})
        for (double sx : {0.25, 0.75}) {
          const Rgb p = pixel((col + sx) / width, (row + sy) / height);
          c = {c.r + p.r / 4, c.g + p.g / 4, c.b + p.b / 4};
        }
      img.rgb[i++] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0, 255.0)));
      img.rgb[i++] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0, 255.0)));
      img.rgb[i++] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0, 255.0)));
    }
  return img;
}

bool writeJpeg(const Image& image, const std::string& path, int quality, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  jpeg_compress_struct cinfo;
  ErrorManager jerr;
  cinfo.err = jpeg_std_error(&jerr.base);
  jerr.base.error_exit = onJpegError;
  if (setjmp(jerr.jump)) {
    error = jerr.message;
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row = const_cast<JSAMPLE*>(image.rgb.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(file) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool writeWallpaper(const std::string& path, std::string& error) {
  constexpr int kQuality = 88;
  return writeJpeg(drawWallpaper(), path, kQuality, error);
}

}  // namespace tools
