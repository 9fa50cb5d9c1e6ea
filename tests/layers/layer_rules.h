// The layers of the program and the check of every include edge against them.
//
// Each folder is a layer standing on layers below it (layers.txt at the top of the tree, which
// CMake links by too); a file may include the files of its own folder and of every layer its own
// stands on, directly or through others. Test code (a *_test.cpp file, or a header that only
// test code includes) may reach a few more layers, each pair named with its reason in the table.
// testing/ holds what tests share: only test code, benchmarks and the fuzz targets include it,
// and an include of a testing/ file counts as including what that file includes, so a shared
// fixture never carries a test past its layer. A folder of the tree that the table does not
// place is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/layers/include_graph.h"

namespace layers {

// A layer (a folder) and what it stands on: layers, or single files of a layer that it may
// include alone. "*" stands for every layer, testing/ included.
struct Layer {
  std::string folder;
  std::string library;                     // "-": none
  std::vector<std::string> below;
  std::vector<std::string> belowForTests;  // what its test code may reach besides
};

using LayerTable = std::vector<Layer>;

// The table from the text of layers.txt. Each line it cannot take is said in `problems`: a line
// without a library, a folder placed twice, or a name that no line above it places (so every
// layer stands only on layers below it).
LayerTable parseLayers(std::string_view text, std::vector<std::string>& problems);

struct Violation {
  std::string file;
  int line = 0;
  std::string target;  // the included file
  std::string why;
};

std::vector<Violation> check(const IncludeGraph& graph, const LayerTable& table);

// "file:line includes target: why", for a failure message.
std::string describe(const Violation& v);

}  // namespace layers
