/*
 * Walks the tree under the root once and turns each source file's quoted includes into edges,
 * resolved against the disk rather than the compiler's search paths.
 */
#include "tests/layers/include_graph.h"

#include <fstream>
#include <regex>

namespace layers {

namespace fs = std::filesystem;

namespace {

bool skipped(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.starts_with(".") || name == "build";
}

bool isSource(const fs::path& file) { return file.extension() == ".h" || file.extension() == ".cpp"; }

Include resolve(const fs::path& root, const std::string& from, int line, const std::string& written) {
  if (fs::exists(root / written)) return {line, written, true};
  // Normalized so the target is spelled like the graph's keys: "../core/value.h" written in
  // store/locks.h becomes "core/value.h".
  const fs::path beside = (fs::path(folderOf(from)) / written).lexically_normal();
  if (fs::exists(root / beside)) return {line, beside.generic_string(), true};
  return {line, written, false};
}

std::vector<Include> includesOf(const fs::path& root, const std::string& file) {
  // Works line by line without preprocessing, so an include inside an inactive #if still counts;
  // angle-bracket ones never match.
  static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::ifstream in(root / file);
  std::vector<Include> out;
  std::string text;
  std::smatch m;
  for (int line = 1; std::getline(in, text); ++line)
    if (std::regex_search(text, m, quoted)) out.push_back(resolve(root, file, line, m[1].str()));
  return out;
}

}  // namespace

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().generic_string(); }

IncludeGraph readIncludes(const fs::path& root) {
  IncludeGraph graph;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && skipped(it->path())) {
      // Without this, continue would pass over the folder's own entry yet still descend into it.
      // The root itself is never tested by skipped().
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !isSource(it->path())) continue;
    const std::string file = fs::relative(it->path(), root).generic_string();
    // A file with no quoted includes still gets an entry, with an empty list.
    graph[file] = includesOf(root, file);
  }
  return graph;
}

}  // namespace layers
