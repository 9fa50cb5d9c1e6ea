// The destination's archives: named by local time, found again by name only, newest first
// (the sequence of one second included); other files and scratch files are not archives.
#include "backup/archive_folder.h"

#include <gtest/gtest.h>

#include "backup/backup_test_fixture.h"

namespace backup {
namespace {

TEST(ArchiveFolderTest, NamesReadBackToTheirTimeAndSequence) {
  for (int sequence : {1, 2, 12}) {
    const std::string name = archiveName(1765823400, sequence);
    const std::optional<ArchiveFile> a = parseArchiveName(name);
    ASSERT_TRUE(a) << name;
    EXPECT_EQ(a->when, 1765823400);
    EXPECT_EQ(a->sequence, sequence);
  }
  EXPECT_TRUE(archiveName(1765823400).starts_with("estoque-20"));
  for (const char* other : {"estoque-2026-12-15-183000.zip.~4242", "estoque-2026-12-15-183000-1.zip",
                            "estoque-2026-12-15-183000-x.zip", "estoque-2026-12-15.zip", "copia.zip",
                            "estoque-2026-12-15-183000.tar"})
    EXPECT_FALSE(parseArchiveName(other)) << other;
}

TEST(ArchiveFolderTest, ArchivesNewestFirstAndNothingElse) {
  core::testing::TempFolder folder("estoque-archives");
  for (const std::string& name : {archiveName(1765000000), archiveName(1765000100), archiveName(1765000100, 2),
                                  archiveName(1764000000), std::string("leiame.txt"),
                                  archiveName(1766000000) + ".~123"})
    testing::writeFile(folder.file(name), "x");
  testing::fs::create_directory(folder.file(archiveName(1767000000)));  // a folder so named
  std::vector<std::string> names;
  for (const ArchiveFile& a : archivesIn(folder.path().string())) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{archiveName(1765000100, 2), archiveName(1765000100),
                                             archiveName(1765000000), archiveName(1764000000)}));
}

}  // namespace
}  // namespace backup
