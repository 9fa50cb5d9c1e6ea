#include "engine/table_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/engine_fixture.h"

namespace engine {
namespace {

using TableWriterTest = testing::EngineTest;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Finishing over a file that is already there: a replacement takes its place, a new table
// leaves it alone and says so; with none there, both put the new file in place.
TEST_F(TableWriterTest, FinishReplacesOrKeepsAnExistingFile) {
  const struct {
    const char* name;
    bool existing;
    OnExisting onExisting;
    bool kept;
  } cases[] = {
      {"replace over a file", true, OnExisting::Replace, false},
      {"keep over a file", true, OnExisting::Keep, true},
      {"replace with none", false, OnExisting::Replace, false},
      {"keep with none", false, OnExisting::Keep, false},
  };
  for (const auto& c : cases) {
    const std::string file = path(std::string(c.name) + ".dbf");
    if (c.existing) std::ofstream(file) << "old";
    TableWriter writer;
    ASSERT_TRUE(writer.begin(file, {{"NOME", 'C', 4, 0}}).ok()) << c.name;
    ASSERT_TRUE(writer.add(" ABCD").ok()) << c.name;
    ASSERT_TRUE(writer.finish(c.onExisting).ok()) << c.name;
    EXPECT_EQ(writer.keptExisting(), c.kept) << c.name;
    const std::string now = contents(file);
    if (c.kept) {
      EXPECT_EQ(now, "old") << c.name;
    } else {
      EXPECT_NE(now.find(" ABCD\x1A"), std::string::npos) << c.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), &c - cases + 1)
        << c.name << ": no scratch file is left";
  }
}

// The descriptor handed over is the finished file's, open for the caller, and is handed once.
TEST_F(TableWriterTest, ReleasedDescriptorIsTheFinishedFile) {
  const std::string file = path("novo.dbf");
  int fd = -1;
  {
    TableWriter writer;
    ASSERT_TRUE(writer.begin(file, {{"NOME", 'C', 4, 0}}).ok());
    ASSERT_TRUE(writer.finish(OnExisting::Replace).ok());
    fd = writer.releaseFd();
    EXPECT_EQ(writer.releaseFd(), -1);
  }
  ASSERT_GE(fd, 0);
  struct stat open {}, named {};
  ASSERT_EQ(fstat(fd, &open), 0) << "the writer going does not close it";
  ASSERT_EQ(stat(file.c_str(), &named), 0);
  EXPECT_EQ(open.st_ino, named.st_ino);
  ::close(fd);
}

}  // namespace
}  // namespace engine
