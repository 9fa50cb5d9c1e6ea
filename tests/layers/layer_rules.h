// The layers of the program and the check of every include edge against them.
//
// Each folder is a layer standing on the layers below it (the table in layer_rules.cpp); a file
// may include the files of its own folder and of every layer its own stands on, directly or
// through others. Test code (a *_test.cpp file, or a header that only test code includes) may
// reach a few more layers, each pair named with its reason. testing/ holds what tests share:
// only test code, benchmarks and the fuzz targets include it, and an include of a testing/
// file counts as including what that file includes, so a shared fixture never carries a test
// past its layer. A folder of the tree that the table does not place is refused.
#pragma once

#include <string>
#include <vector>

#include "tests/layers/include_graph.h"

namespace layers {

struct Violation {
  std::string file;
  int line = 0;
  std::string target;  // the included file
  std::string why;
};

std::vector<Violation> check(const IncludeGraph& graph);

// "file:line includes target: why", for a failure message.
std::string describe(const Violation& v);

}  // namespace layers
