// Build step: draws the sample wallpaper into the file named, which the installation puts in
// share/estoque/fundo1.jpg for estoque-instalar to copy into new shops.
#include <cstdio>
#include <string>

#include "tools/wallpaper.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s ARQUIVO.jpg\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!tools::writeWallpaper(argv[1], error)) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
    return 1;
  }
  return 0;
}
