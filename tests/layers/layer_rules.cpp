#include "tests/layers/layer_rules.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace layers {

namespace {

// A layer (a folder) and what it stands on: layers, or single files of a layer that it may
// include alone. "*" stands for every layer, testing/ included.
struct Layer {
  std::string folder;
  std::vector<std::string> below;
  std::vector<std::string> belowForTests;  // what test code may reach besides
};

const std::vector<Layer>& table() {
  static const std::vector<Layer> layers = {
      {"core", {}, {}},
      {"store/engine", {"core"}, {}},
      {"store", {"store/engine"}, {}},
      {"toolkit/terminal", {"core"}, {}},
      {"toolkit/terminal/window", {"toolkit/terminal"}, {}},
      // The toolkit sees the engine only through the hooks it installs there.
      {"toolkit", {"toolkit/terminal", "store/engine/error_hook.h", "store/engine/lock_wait.h"}, {}},
      {"store/views", {"store", "toolkit"}, {}},
      {"reports/print", {"store/views"}, {}},
      {"store/maintenance", {"reports/print"}, {}},
      {"registers", {"reports/print"}, {}},
      // The crash test runs the screens that change records (the raw grid, the expiry promotion)
      // while a booking is left half done.
      {"movements", {"registers"}, {"store/maintenance"}},
      {"reports", {"movements"}, {}},
      {"shell", {"reports", "store/maintenance", "toolkit/terminal/window"}, {}},
      // The drawn wallpaper is read back with the terminal's own decoder.
      {"tools", {"store"}, {"toolkit/terminal"}},
      // The snapshot is taken while stations book sales.
      {"backup", {"tools"}, {"movements"}},
      {"testing", {"store/views"}, {}},
      // Programs beside the system, which may use any of it.
      {"bench", {"*"}, {}},
      {"fuzz", {"*"}, {}},
      {"tests/soak", {"*"}, {}},
      {"tests/layers", {}, {}},
  };
  return layers;
}

const Layer* layerNamed(const std::string& folder) {
  for (const Layer& l : table())
    if (l.folder == folder) return &l;
  return nullptr;
}

// Everything a layer reaches (layers and single files), its own folder included.
std::set<std::string> reach(const std::string& folder, bool forTests) {
  std::set<std::string> out{folder};
  std::function<void(const std::string&)> add = [&](const std::string& name) {
    if (!out.insert(name).second) return;
    if (const Layer* l = layerNamed(name))
      for (const std::string& b : l->below) add(b);
  };
  if (const Layer* l = layerNamed(folder)) {
    for (const std::string& b : l->below) add(b);
    if (forTests)
      for (const std::string& b : l->belowForTests) add(b);
  }
  return out;
}

bool reaches(const std::set<std::string>& reached, const std::string& target) {
  return reached.count("*") || reached.count(folderOf(target)) || reached.count(target);
}

bool inTesting(const std::string& file) { return folderOf(file) == "testing"; }

// Test code: *_test.cpp files, testing/, and the headers no other code includes.
std::set<std::string> testCode(const IncludeGraph& graph) {
  std::set<std::string> production;
  std::function<void(const std::string&)> visit = [&](const std::string& file) {
    if (inTesting(file) || !production.insert(file).second) return;
    const auto it = graph.find(file);
    if (it == graph.end()) return;
    for (const Include& inc : it->second)
      if (inc.resolved) visit(inc.target);
  };
  for (const auto& [file, includes] : graph)
    if (file.ends_with(".cpp") && !file.ends_with("_test.cpp")) visit(file);
  std::set<std::string> tests;
  for (const auto& [file, includes] : graph)
    if (!production.count(file)) tests.insert(file);
  return tests;
}

class Checker {
 public:
  explicit Checker(const IncludeGraph& graph) : graph_(graph), tests_(testCode(graph)) {}

  std::vector<Violation> run() {
    for (const auto& [file, includes] : graph_) {
      const std::string folder = folderOf(file);
      if (!layerNamed(folder)) {
        if (unplaced_.insert(folder).second)
          out_.push_back({file, 0, "", "the folder " + folder + " has no place in the layer table"});
        continue;
      }
      const bool test = tests_.count(file) > 0;
      const std::set<std::string> reached = reach(folder, test);
      for (const Include& inc : includes) edge(file, folder, test, reached, inc, "");
    }
    return out_;
  }

 private:
  void edge(const std::string& file, const std::string& folder, bool test, const std::set<std::string>& reached,
            const Include& inc, const std::string& through) {
    if (!inc.resolved) {
      out_.push_back({file, inc.line, inc.target, "no such file in the tree"});
      return;
    }
    if (inTesting(inc.target) && folder != "testing") return sharedTestCode(file, folder, test, reached, inc, through);
    if (reaches(reached, inc.target)) return;
    out_.push_back({file, inc.line, inc.target,
                    through + folder + " may not include " + folderOf(inc.target) + (test ? " (not even in a test)" : "")});
  }

  // An include of testing/: only test code and the programs beside the system make one, and it
  // counts as including what the testing/ file includes.
  void sharedTestCode(const std::string& file, const std::string& folder, bool test, const std::set<std::string>& reached,
                      const Include& inc, const std::string& through) {
    if (!test && !reached.count("*")) {
      out_.push_back({file, inc.line, inc.target, "only tests include testing/"});
      return;
    }
    if (!expanding_.insert(inc.target).second) return;
    const auto it = graph_.find(inc.target);
    if (it != graph_.end())
      for (const Include& next : it->second) edge(file, folder, test, reached, {inc.line, next.target, next.resolved},
                                                  through + "through " + inc.target + ": ");
    expanding_.erase(inc.target);
  }

  const IncludeGraph& graph_;
  std::set<std::string> tests_;
  std::set<std::string> unplaced_;
  std::set<std::string> expanding_;
  std::vector<Violation> out_;
};

}  // namespace

std::vector<Violation> check(const IncludeGraph& graph) { return Checker(graph).run(); }

std::string describe(const Violation& v) {
  return v.file + ":" + std::to_string(v.line) + (v.target.empty() ? "" : " includes " + v.target) + ": " + v.why;
}

}  // namespace layers
