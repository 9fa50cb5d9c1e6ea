// The program names files the DOS way ("dados\estoque.dbf", "a:\estoque.cpy"); the host
// path has slashes, and drive A: is the folder named by ESTOQUE_DRIVE_A (default ./disquete).
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string hostPath(std::string_view dosPath);

// A table path with ".dbf" added when its last component has no extension.
std::string tableHostPath(std::string_view dosPath);

// Base name of a path without folder and extension: the alias of a table.
std::string baseName(std::string_view path);

}  // namespace engine
