// What tests of printing read back: the bytes of a printed file, its control characters spelled
// out, the golden-file check and the jobs a printed folder holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace print::testing {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bytes with their control characters spelled out, one printed line per text line.
inline std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') out += "<CR>";
    else if (c == '\n') out += "<LF>\n";
    else if (c == '\f') out += "<FF>";
    else if (c < 32 || c >= 128) { char b[8]; std::snprintf(b, sizeof b, "<%02X>", c); out += b; }
    else out += static_cast<char>(c);
  }
  return out;
}

// Compares printed bytes with the golden file `name` of the source tree's folder `folder`. With
// ESTOQUE_REGENERATE_GOLDEN=1 the file is written from the bytes instead (read it before
// committing it: a golden file is only as good as the person who checked it once).
// The golden file `name` of the source tree's folder `folder` (ESTOQUE_SOURCE_DIR, which ctest
// sets); empty, with a failure noted, when the variable is missing.
inline std::filesystem::path goldenFile(const std::string& folder, const std::string& name) {
  const char* source = std::getenv("ESTOQUE_SOURCE_DIR");
  if (source == nullptr) {
    ADD_FAILURE() << "ESTOQUE_SOURCE_DIR names the source tree (ctest sets it)";
    return {};
  }
  return std::filesystem::path(source) / folder / "golden" / name;
}

inline void expectGolden(const std::string& bytes, const std::string& folder, const std::string& name) {
  const std::filesystem::path file = goldenFile(folder, name);
  if (file.empty()) return;
  if (const char* regenerate = std::getenv("ESTOQUE_REGENERATE_GOLDEN"); regenerate && std::string(regenerate) == "1") {
    std::ofstream(file, std::ios::binary) << bytes;
    ADD_FAILURE() << "regenerated " << file << "; read it, then run again without ESTOQUE_REGENERATE_GOLDEN";
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const std::string expected = readFile(file);
  if (bytes == expected) return;
  std::size_t at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
  ADD_FAILURE() << name << " differs from byte " << at << "\n--- expected\n" << visible(expected) << "\n--- printed\n"
                << visible(bytes);
}

// The jobs in a printed folder, in printing order (file names sort by number).
inline std::vector<std::filesystem::path> jobsIn(const std::string& dir) {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The bytes of the only job printed so far into the folder.
inline std::string onlyJobIn(const std::string& dir) {
  const auto list = jobsIn(dir);
  EXPECT_EQ(list.size(), 1u);
  return list.empty() ? std::string() : readFile(list.front());
}

}  // namespace print::testing
