// The `#include "..."` edges of the source tree: every C++ file (.h, .cpp) under the root,
// build trees and hidden folders left out, with the project files it includes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layers {

struct Include {
  int line = 0;
  std::string target;     // a path from the root; as written when no such file exists
  bool resolved = true;   // the file exists in the tree
};

// Files by their path from the root ("toolkit/events.cpp").
using IncludeGraph = std::map<std::string, std::vector<Include>>;

// A quoted include names a path from the root, or one beside the including file.
IncludeGraph readIncludes(const std::filesystem::path& root);

// The folder of a path from the root ("terminal" for "terminal/keys.h").
std::string folderOf(const std::string& path);

}  // namespace layers
