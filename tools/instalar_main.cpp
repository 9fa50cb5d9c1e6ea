// estoque-instalar FOLDER [--demo]: creates the ten tables and the wallpaper of a new shop.
#include <iostream>

#include "tools/installer.h"

int main(int argc, char** argv) { return tools::runInstaller(argc, argv, std::cout, std::cerr); }
