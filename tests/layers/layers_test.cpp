#include <gtest/gtest.h>

#include <cstdlib>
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

// The whole source tree (ESTOQUE_SOURCE_DIR, which ctest sets).
TEST(Layers, EveryIncludeOfTheSourceTreePointsDown) {
  const char* source = std::getenv("ESTOQUE_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "ESTOQUE_SOURCE_DIR names the source tree (ctest sets it)";
  const IncludeGraph graph = readIncludes(source);
  ASSERT_TRUE(graph.count("toolkit/browse_grid.cpp")) << "the tree was not read";
  EXPECT_EQ(described(check(graph)), "");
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
      {"toolkit/browse_grid.cpp", "store/engine/workspace.h", false},  // the toolkit reads no table
      {"toolkit/error_handler.h", "store/engine/error_hook.h", true},  // ... but installs the hooks
      {"toolkit/lock_wait_notice.h", "store/engine/lock_wait.h", true},
      {"store/journal.cpp", "toolkit/message_boxes.h", false},  // nothing below the screens opens a box
      {"store/engine/workspace.cpp", "store/catalogue.h", false},
      {"store/catalogue.cpp", "store/engine/workspace.h", true},
      {"core/value.cpp", "toolkit/terminal/keys.h", false},
      {"toolkit/terminal/keys.cpp", "toolkit/windows.h", false},
      {"store/views/table_browse.cpp", "toolkit/grid_session.h", true},
      {"reports/price_list.cpp", "movements/note_screen.h", true},
      {"reports/price_list.cpp", "shell/main_menu.h", false},
      {"registers/selection_list.cpp", "movements/sales.h", false},
      {"registers/goods_register.cpp", "store/maintenance/data_browse.h", false},
      {"store/maintenance/expiry_check.cpp", "reports/print/print_output.h", true},
      {"store/maintenance/expiry_check.cpp", "registers/name_search.h", false},
      {"movements/booking_crash_test.cpp", "store/maintenance/data_browse.h", true},  // a test's own pair
      {"movements/sales.cpp", "store/maintenance/data_browse.h", false},
      {"shell/main_menu.cpp", "store/maintenance/data_browse.h", true},
      {"tools/installer.cpp", "toolkit/terminal/wallpaper.h", false},
      {"tools/wallpaper_test.cpp", "toolkit/terminal/wallpaper.h", true},  // a test's own pair
      {"backup/snapshot_test.cpp", "movements/station_work.h", true},
      {"backup/snapshot.cpp", "movements/station_work.h", false},
      {"shell/estoque_main.cpp", "toolkit/terminal/window/window_terminal.h", true},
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
  tree["tools/wallpaper_fixture.h"].push_back({4, "toolkit/terminal/wallpaper.h", true});
  tree["toolkit/terminal/wallpaper.h"];
  tree["tools/wallpaper_test.cpp"].push_back({2, "tools/wallpaper_fixture.h", true});
  EXPECT_EQ(described(check(tree)), "");
  tree["tools/installer.cpp"].push_back({9, "tools/wallpaper_fixture.h", true});
  EXPECT_EQ(described(check(tree)),
            "tools/wallpaper_fixture.h:4 includes toolkit/terminal/wallpaper.h: tools may not include toolkit/terminal\n");
}

}  // namespace
}  // namespace layers
