// Whole-file replacement (compaction, emptying): the new file takes the old one's place without
// changing what the shop set up around it, and no station keeps working on the old one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/byte_locks.h"
#include "engine/dbf_table.h"
#include "engine/engine_fixture.h"
#include "engine/table_writer.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

class TableReplaceTest : public EngineTest {
 protected:
  // Six goods, the second deleted, compacted through an exclusive open.
  std::string makeWithOneDeleted(const std::string& name) {
    std::string p = makeGoods(name, {"A", "B", "C", "D", "E", "F"});
    Workspace ws;
    ws.use(p, OpenMode::Shared);
    ws.go(2);
    ws.rlock();
    ws.deleteRecord();
    ws.unlock();
    return p;
  }
  static void pack(const std::string& p) {
    Workspace ws;
    ws.use(p, OpenMode::Exclusive);
    ASSERT_TRUE(ws.used());
    ws.pack();
  }
  static long countIn(const std::string& p) {
    Workspace ws;
    ws.use(p, OpenMode::Shared);
    return ws.reccount();
  }
};

TEST_F(TableReplaceTest, CompactionKeepsModeOwnerAndGroup) {
  const std::string p = makeWithOneDeleted("modo.dbf");
  const mode_t oldMask = umask(022);
  ASSERT_EQ(chmod(p.c_str(), 0666), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(p.c_str(), 12345, 23456), 0);
  }
  pack(p);
  umask(oldMask);
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u) << "a table other users of the shop could write stays so";
  if (root) {
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
  }
  EXPECT_EQ(countIn(p), 5);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TableReplaceTest, CompactionThroughASymbolicLinkReplacesItsTarget) {
  fs::create_directory(path("alvo"));
  const std::string target = makeWithOneDeleted("alvo/estoque.dbf");
  const std::string link = path("estoque.dbf");
  fs::create_symlink(target, link);
  pack(link);
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(fs::read_symlink(link), target);
  EXPECT_EQ(countIn(target), 5) << "the target holds the compacted table";
  for (const auto& e : fs::directory_iterator(path("")))
    EXPECT_EQ(e.path().filename().string().find(kScratchMark), std::string::npos) << e.path();
  EXPECT_TRUE(errors.empty());
}

// A station opens the file, stalls before it takes its open marker, and meanwhile another
// station compacts the table. The stalled station must work on the new file, or everything it
// writes afterwards goes to a file nobody opens again.
TEST_F(TableReplaceTest, AnOpenThatStalledWhileTheFileWasReplacedOpensTheNewFile) {
  const std::string p = makeWithOneDeleted("estoque.dbf");
  bool replaced = false;
  Table::setBeforeMarkerLock([&](const std::string&) {
    if (replaced) return;
    replaced = true;
    pack(p);  // another station, alone for a moment, compacts the table
  });
  Workspace stalled;
  stalled.use(p, OpenMode::Shared);
  Table::setBeforeMarkerLock({});
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(stalled.used());
  EXPECT_EQ(stalled.reccount(), 5) << "the compacted file";
  stalled.append();
  stalled.put("NOME", "NOVO");
  stalled.unlock();
  Workspace other;
  other.use(p, OpenMode::Shared);
  other.goBottom();
  EXPECT_EQ(other.str("NOME"), "NOVO      ") << "the append reached the table every station opens";
  EXPECT_TRUE(errors.empty());
}

TEST_F(TableReplaceTest, ScratchCopiesOfAKilledCompactionAreRemovedOnceTheirProcessIsGone) {
  const std::string p = makeGoods("saida.dbf", {"A"});
  const std::string dead = p + kScratchMark + "999999999-0";  // no such process
  const std::string alive = p + kScratchMark + std::to_string(getpid()) + "-0";
  const std::string held = p + kScratchMark + "999999998-0";
  for (const std::string& f : {dead, alive, held}) std::ofstream(f) << "half a table";
  // A writer on another machine would hold the scratch file's marker.
  int holder = ::open(held.c_str(), O_RDWR);
  ASSERT_EQ(locks::tryLock(holder, locks::kOpenMarker, locks::Kind::Write), 0);
  removeAbandonedScratch(p);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive)) << "its process still runs";
  EXPECT_TRUE(fs::exists(held)) << "someone still writes it";
  EXPECT_TRUE(fs::exists(p));
  ::close(holder);
}

}  // namespace
}  // namespace engine::testing
