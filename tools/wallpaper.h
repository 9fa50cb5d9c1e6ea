// The desktop wallpaper fundo1.jpg: a picture of our own, drawn by code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// A calm evening landscape in the sixteen screen colours: a still lake under a setting sun,
// mountains and green hills, in flat areas that survive the text terminal's half blocks.
Image drawWallpaper(int width = 640, int height = 480);

// Writes the image as a baseline JPEG. False (with errno-style text in error) on failure.
bool writeJpeg(const Image& image, const std::string& path, int quality, std::string& error);

// The sample wallpaper fundo1.jpg as the installation ships it and the installer draws it.
bool writeWallpaper(const std::string& path, std::string& error);

}  // namespace tools
