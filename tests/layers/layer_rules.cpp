/*
 * Reads the text table of layers and finds the includes that break it. parseLayers() goes line by
 * line, and the order matters: a name counts as placed only when an earlier line gave it. check()
 * runs a Checker, which first tells test code from production code, then holds each include of a
 * file against the set of names its folder reaches. An include of a testing/ file is followed into
 * that file's own includes, so edge() and sharedTestCode() call each other.
 */
#include "tests/layers/layer_rules.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace layers {

namespace {

std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    // The search answers npos for the last word; the minimum turns that into the end of the line.
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = end;
  }
}

// Whether `name` is "*", a layer of the table, or a file of one.
bool placed(const LayerTable& table, const std::string& name) {
  const auto named = [&](const std::string& folder) {
    return std::any_of(table.begin(), table.end(), [&](const Layer& l) { return l.folder == folder; });
  };
  // A single file passes through its folder: "core/value.h" is placed once core is, whether or not
  // such a file exists.
  return name == "*" || named(name) || named(folderOf(name));
}

}  // namespace

LayerTable parseLayers(std::string_view text, std::vector<std::string>& problems) {
  LayerTable table;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline, so the cut is capped at what is left.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    const std::string where = "layers.txt:" + std::to_string(number) + ": ";
    // "tests:" in the second place means the library was left out. The folder is not added, so
    // later lines standing on it are reported too.
    if (words.size() < 2 || words[1] == "tests:") {
      problems.push_back(where + words[0] + " has no library (\"-\" for none)");
      continue;
    }
    Layer layer{words[0], words[1], {}, {}};
    // The second entry is still added, but layerNamed() stops at the first, so the earlier line's
    // layers are the ones that apply.
    if (std::any_of(table.begin(), table.end(), [&](const Layer& l) { return l.folder == layer.folder; }))
      problems.push_back(where + layer.folder + " is placed twice");
    std::vector<std::string>* into = &layer.below;
    for (std::size_t i = 2; i < words.size(); ++i) {
      if (words[i] == "tests:") {
        into = &layer.belowForTests;
        continue;
      }
      if (!placed(table, words[i])) problems.push_back(where + layer.folder + " stands on " + words[i] + ", which no line above places");
      into->push_back(words[i]);
    }
    table.push_back(std::move(layer));
  }
  return table;
}

namespace {

const Layer* layerNamed(const LayerTable& table, const std::string& folder) {
  for (const Layer& l : table)
    if (l.folder == folder) return &l;
  return nullptr;
}

bool inTesting(const std::string& file) { return folderOf(file) == "testing"; }

// Everything a layer reaches (layers and single files), its own folder included. testing/'s own
// files are checked where they are included, as part of the file that includes them.
std::set<std::string> reach(const LayerTable& table, const std::string& folder, bool forTests) {
  if (folder == "testing") return {"*"};
  std::set<std::string> out{folder};
  std::function<void(const std::string&)> add = [&](const std::string& name) {
    // A name already in the set ends the walk, so a layer reached by two ways is expanded once and
    // a cycle cannot loop.
    if (!out.insert(name).second) return;
    if (const Layer* l = layerNamed(table, name))
      for (const std::string& b : l->below) add(b);
  };
  if (const Layer* l = layerNamed(table, folder)) {
    for (const std::string& b : l->below) add(b);
    // Only the folder's own test extras count, not those of the layers below it; add() still
    // brings in what each extra stands on.
    if (forTests)
      for (const std::string& b : l->belowForTests) add(b);
  }
  return out;
}

bool reaches(const std::set<std::string>& reached, const std::string& target) {
  // The last test serves single files: with only "core/value.h" in the set, core/value.h passes
  // and core/cp850.h does not.
  return reached.count("*") || reached.count(folderOf(target)) || reached.count(target);
}

// Test code: *_test.cpp files, testing/, and the headers no other code includes.
std::set<std::string> testCode(const IncludeGraph& graph) {
  std::set<std::string> production;
  // Walks the includes from each .cpp file that is not a test; what it never meets is test code.
  // The failed insert also stops it on files that include each other.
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
  Checker(const IncludeGraph& graph, const LayerTable& table) : graph_(graph), table_(table), tests_(testCode(graph)) {}

  std::vector<Violation> run() {
    for (const auto& [file, includes] : graph_) {
      const std::string folder = folderOf(file);
      if (!layerNamed(table_, folder)) {
        if (unplaced_.insert(folder).second)
          out_.push_back({file, 0, "", "the folder " + folder + " has no line in layers.txt"});
        continue;
      }
      const bool test = tests_.count(file) > 0;
      const std::set<std::string> reached = reach(table_, folder, test);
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
    // Holds the testing/ files on the current path, so fixtures that include each other end here.
    // The erase below lets a later include of the same file be followed again.
    if (!expanding_.insert(inc.target).second) return;
    const auto it = graph_.find(inc.target);
    // Each inner include is given the line of the outer one, so the violation points into `file`,
    // and `through` grows by one step to show the way.
    if (it != graph_.end())
      for (const Include& next : it->second) edge(file, folder, test, reached, {inc.line, next.target, next.resolved},
                                                  through + "through " + inc.target + ": ");
    expanding_.erase(inc.target);
  }

  const IncludeGraph& graph_;
  const LayerTable& table_;
  std::set<std::string> tests_;
  std::set<std::string> unplaced_;
  std::set<std::string> expanding_;
  std::vector<Violation> out_;
};

}  // namespace

std::vector<Violation> check(const IncludeGraph& graph, const LayerTable& table) { return Checker(graph, table).run(); }

std::string describe(const Violation& v) {
  return v.file + ":" + std::to_string(v.line) + (v.target.empty() ? "" : " includes " + v.target) + ": " + v.why;
}

}  // namespace layers
