#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layers/include_graph.h"
#include "tests/layers/layer_rules.h"

namespace layers {
namespace {

std::string described(const std::vector<Violation>& violations) {
  std::string out;
  for (const Violation& v : violations) out += describe(v) + "\n";
  return out;
}

std::filesystem::path sourceTree() {
  const char* source = std::getenv("ESTOQUE_SOURCE_DIR");
  if (source == nullptr) ADD_FAILURE() << "ESTOQUE_SOURCE_DIR names the source tree (ctest sets it)";
  return source ? source : "";
}

std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\n";
  return out;
}

// The table of the tree, layers.txt, as CMake reads it too.
const LayerTable& treeTable() {
  static const LayerTable table = [] {
    std::ifstream in(sourceTree() / "layers.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    LayerTable read = parseLayers(text.str(), problems);
    EXPECT_FALSE(read.empty()) << "layers.txt was not read";
    EXPECT_EQ(lines(problems), "");
    return read;
  }();
  return table;
}

std::vector<Violation> check(const IncludeGraph& graph) { return layers::check(graph, treeTable()); }

// The whole source tree (ESTOQUE_SOURCE_DIR, which ctest sets).
TEST(Layers, EveryIncludeOfTheSourceTreePointsDown) {
  const IncludeGraph graph = readIncludes(sourceTree());
  ASSERT_TRUE(graph.count("toolkit/browse_grid.cpp")) << "the tree was not read";
  EXPECT_EQ(described(check(graph)), "");
}

// Every layer stands only on lines above its own, so the table cannot hold a cycle.
TEST(Layers, ATableThatCannotBeReadSaysWhichLine) {
  const struct {
    const char* text;
    const char* problems;
  } cases[] = {
      {"core estoque_core\n# a comment\n\nengine estoque_engine core  # why\n", ""},
      {"core estoque_core\nengine estoque_engine core tests: core/value.h\n", ""},
      {"core\n", "layers.txt:1: core has no library (\"-\" for none)\n"},
      {"core estoque_core\ncore estoque_core\n", "layers.txt:2: core is placed twice\n"},
      {"engine estoque_engine core\ncore estoque_core\n",
       "layers.txt:1: engine stands on core, which no line above places\n"},
      {"core estoque_core\nstore estoque_store core tests: toolkit/windows.h\n",
       "layers.txt:2: store stands on toolkit/windows.h, which no line above places\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    parseLayers(c.text, problems);
    EXPECT_EQ(lines(problems), c.problems) << c.text;
  }
}

// A small tree of one including file and the files it names, checked alone.
struct Edge {
  const char* file;
  const char* includes;
  bool allowed;
};

IncludeGraph treeOf(const Edge& e, IncludeGraph more = {}) {
  more[e.file].push_back({3, e.includes, true});
  more.try_emplace(e.includes);
  return more;
}

TEST(Layers, EachEdgeIsAllowedOnlyDownward) {
  const Edge cases[] = {
      {"toolkit/browse_grid.cpp", "engine/workspace.h", false},  // the toolkit reads no table
      {"toolkit/error_handler.h", "engine/error_hook.h", true},  // ... but installs the hooks
      {"toolkit/lock_wait_notice.h", "engine/lock_wait.h", true},
      {"store/journal.cpp", "toolkit/message_boxes.h", false},  // nothing below the screens opens a box
      {"engine/workspace.cpp", "store/catalogue.h", false},
      {"store/catalogue.cpp", "engine/workspace.h", true},
      {"core/value.cpp", "terminal/keys.h", false},
      {"terminal/keys.cpp", "toolkit/windows.h", false},
      {"printing/pdf_document.cpp", "toolkit/windows.h", false},  // the printer targets show nothing
      {"printing/file_printers.cpp", "engine/workspace.h", false},  // ... read no table
      {"printing/file_printers.cpp", "engine/new_file.h", true},  // ... and write through the file seam
      {"terminal/wallpaper.cpp", "printing/printer.h", false},
      {"print_run/print_layout.cpp", "store/catalogue.h", true},  // the page header reads the settings
      {"print_run/print_run.cpp", "toolkit/text_viewer.h", true},
      {"print_run/print_run.cpp", "views/table_browse.h", false},
      {"registers/goods_register.cpp", "print_run/print_run.h", true},
      {"views/table_browse.cpp", "toolkit/grid_session.h", true},
      {"reports/price_list.cpp", "movements/note_screen.h", true},
      {"reports/price_list.cpp", "shell/main_menu.h", false},
      {"registers/selection_list.cpp", "movements/sales.h", false},
      {"registers/goods_register.cpp", "maintenance/data_browse.h", false},
      {"maintenance/expiry_check.cpp", "print_run/print_output.h", true},
      {"maintenance/expiry_check.cpp", "registers/name_search.h", false},
      {"movements/booking_crash_test.cpp", "maintenance/data_browse.h", true},  // a test's own pair
      {"movements/sales.cpp", "maintenance/data_browse.h", false},
      {"shell/main_menu.cpp", "maintenance/data_browse.h", true},
      {"tools/installer.cpp", "terminal/wallpaper.h", false},
      {"tools/wallpaper_test.cpp", "terminal/wallpaper.h", true},  // a test's own pair
      {"backup/snapshot_test.cpp", "testing/station_work.h", true},
      {"backup/snapshot.cpp", "testing/station_work.h", false},
      {"shell/estoque_main.cpp", "terminal/window/window_terminal.h", true},
      {"bench/grid_bench_main.cpp", "shell/main_menu.h", true},
      {"movements/booking.cpp", "testing/program_ended.h", false},  // testing/ is for tests
      {"movements/booking_test.cpp", "testing/program_ended.h", true},
      {"newroom/thing.cpp", "core/value.h", false},  // a folder the table does not place
      {"core/value.cpp", "core/cp850.h", true},  // its own folder
  };
  for (const Edge& e : cases) {
    const std::vector<Violation> found = check(treeOf(e));
    EXPECT_EQ(found.empty(), e.allowed) << e.file << " -> " << e.includes << "\n" << described(found);
  }
}

TEST(Layers, AnIncludeOfAMissingFileIsRefused) {
  IncludeGraph tree;
  tree["core/value.cpp"].push_back({7, "core/gone.h", false});
  const std::vector<Violation> found = check(tree);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(describe(found[0]), "core/value.cpp:7 includes core/gone.h: no such file in the tree");
}

// A shared fixture counts as what it includes: a store test cannot reach the toolkit through
// testing/, a register test can.
TEST(Layers, ATestingFileCountsAsWhatItIncludes) {
  IncludeGraph shared;
  shared["testing/screen_fixture.h"].push_back({5, "toolkit/windows.h", true});
  shared["toolkit/windows.h"];
  const Edge cases[] = {
      {"store/locks_test.cpp", "testing/screen_fixture.h", false},
      {"registers/name_search_test.cpp", "testing/screen_fixture.h", true},
  };
  for (const Edge& e : cases) {
    const std::vector<Violation> found = check(treeOf(e, shared));
    EXPECT_EQ(found.empty(), e.allowed) << e.file << "\n" << described(found);
  }
  const std::vector<Violation> found = check(treeOf(cases[0], shared));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(describe(found[0]),
            "store/locks_test.cpp:3 includes toolkit/windows.h: through testing/screen_fixture.h: store may not "
            "include toolkit (not even in a test)");
}

// A header only tests include is test code; one the program includes is not, wherever it is.
TEST(Layers, AHeaderIsTestCodeWhenOnlyTestsIncludeIt) {
  IncludeGraph tree;
  tree["tools/wallpaper_fixture.h"].push_back({4, "terminal/wallpaper.h", true});
  tree["terminal/wallpaper.h"];
  tree["tools/wallpaper_test.cpp"].push_back({2, "tools/wallpaper_fixture.h", true});
  EXPECT_EQ(described(check(tree)), "");
  tree["tools/installer.cpp"].push_back({9, "tools/wallpaper_fixture.h", true});
  EXPECT_EQ(described(check(tree)),
            "tools/wallpaper_fixture.h:4 includes terminal/wallpaper.h: tools may not include terminal\n");
}

}  // namespace
}  // namespace layers
