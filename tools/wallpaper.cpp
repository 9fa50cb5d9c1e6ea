#include "tools/wallpaper.h"

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace tools {
namespace {

struct Rgb { double r, g, b; };

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Height of a hill line at column x, as a fraction of the image height from the top.
double hill(double x, double base, double amplitude, double frequency, double phase) {
  return base - amplitude * (0.6 * std::sin(x * frequency + phase) +
                             0.4 * std::sin(x * frequency * 2.3 + phase * 1.7));
}

Rgb pixel(double x, double y) {  // x, y in [0, 1)
  const Rgb skyTop{38, 70, 120}, skyLow{236, 190, 150};
  Rgb c = mix(skyTop, skyLow, std::pow(y / 0.72, 1.4));
  const double sx = 0.70, sy = 0.58, dx = (x - sx) * 1.333, dy = y - sy;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d < 0.07) c = mix(Rgb{255, 236, 190}, c, d / 0.07 * 0.25);
  else if (d < 0.25) c = mix(c, Rgb{255, 220, 170}, (0.25 - d) / 0.18 * 0.35);
  if (y > hill(x, 0.70, 0.05, 6.0, 0.4)) c = mix(Rgb{70, 105, 110}, Rgb{50, 80, 90}, (y - 0.6) / 0.4);
  if (y > hill(x, 0.82, 0.04, 9.0, 2.1)) c = mix(Rgb{48, 90, 70}, Rgb{28, 55, 45}, (y - 0.75) / 0.25);
  return c;
}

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
      Rgb c = pixel((col + 0.5) / width, (row + 0.5) / height);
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

}  // namespace tools
