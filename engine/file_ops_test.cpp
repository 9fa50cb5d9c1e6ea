/*
 * Runs wildcard lookup, copy, replace and erase against files in the fixture's folder and checks
 * both what is left on disk and what is reported. Errors come by two routes: copyFile raises into
 * the fixture's errors list, while tryCopyFile and replaceFile answer a Status. FailingSteps and
 * faults::inject make a chosen file step fail, or watch it, and are taken away again before the
 * folder is inspected.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/byte_locks.h"
#include "engine/engine_fixture.h"
#include "testing/failing_steps.h"

namespace engine::testing {
namespace {

class FileOpsTest : public EngineTest {
 protected:
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(path(name)) << text; }
};

TEST_F(FileOpsTest, WildcardsInTheLastComponent) {
  touch("estoque.cpy");
  touch("leia");
  touch(".Trash-1000");
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    Names matched;
  };
  const Case cases[] = {
      {"*.*", {".Trash-1000", "estoque.cpy", "leia"}},
      {"*.cpy", {"estoque.cpy"}},
      {"est??ue.cpy", {"estoque.cpy"}},
      {"*.dbf", {}},
      {"leia.*", {"leia"}},
      {"es?.cpy", {}},
      {"estoque.cpy", {"estoque.cpy"}},
      {"ESTOQUE.CPY", {}},
      {"nada/*.*", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileExists(path(c.pattern)), !c.matched.empty()) << c.pattern;
    Names names = matchingFiles(path(c.pattern));
    // The expected lists are in byte order, where "." comes before letters; sorting frees the test
    // from the order of the folder listing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.matched) << c.pattern;
  }
  std::filesystem::create_directory(path("vazio"));
  EXPECT_FALSE(fileExists(path("vazio/*.*")));
  EXPECT_TRUE(matchingFiles(path("vazio/*.*")).empty());
}

TEST_F(FileOpsTest, DriveAIsTheConfiguredFolder) {
  std::filesystem::create_directory(path("floppy"));
  setenv("ESTOQUE_DRIVE_A", path("floppy").c_str(), 1);
  EXPECT_FALSE(fileExists("a:\\*.*"));
  // The explicit length of 7 (five letters, a NUL and 0x1A) carries the NUL into the string; a
  // copy that took either byte for an end would come out shorter.
  touch("saida.dbf", std::string("bytes\0\x1A", 7));
  copyFile(path("saida.dbf"), "a:\\saida.cpy");
  EXPECT_TRUE(fileExists("A:\\*.*"));
  std::ifstream in(path("floppy/saida.cpy"), std::ios::binary);
  std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copied, std::string("bytes\0\x1A", 7));
  eraseFile("a:\\saida.cpy");
  EXPECT_FALSE(fileExists("a:\\saida.cpy"));
  eraseFile("a:\\saida.cpy");  // a failed erase is ignored
  unsetenv("ESTOQUE_DRIVE_A");
  EXPECT_TRUE(errors.empty());
}

// A failed copy names the file it failed on: the source when it cannot be read, the target
// (not the source) when it cannot be made or written.
TEST_F(FileOpsTest, ACopyFailureNamesTheFileItFailedOn) {
  touch("tabela.dbf", "bytes");
  struct Case {
    const char* what;
    const char* source;
    const char* target;
    std::optional<faults::Op> failing;  // a step failed with ENOSPC
    int genCode;                        // as tryCopyFile answers it
    int osCode;
    const char* named;
  };
  const Case cases[] = {
      {"no source", "nada.dbf", "copia.cpy", {}, kGenOpen, ENOENT, "nada.dbf"},
      {"no target folder", "tabela.dbf", "sem-pasta/copia.cpy", {}, kGenCreate, ENOENT, "sem-pasta/copia.cpy"},
      {"target disk full", "tabela.dbf", "copia.cpy", faults::Op::Write, kGenWrite, ENOSPC, "copia.cpy"},
      {"target not synced", "tabela.dbf", "copia.cpy", faults::Op::Sync, kGenWrite, ENOSPC, "copia.cpy"},
      {"target not renamed", "tabela.dbf", "copia.cpy", faults::Op::Rename, kGenCreate, ENOSPC, "copia.cpy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    std::optional<FailingSteps> fault;
    if (c.failing) fault.emplace(*c.failing, ENOSPC);
    // The fault has to last through both calls: the same copy is first answered as a Status, then
    // raised as one error.
    const Status answered = tryCopyFile(path(c.source), path(c.target));
    EXPECT_EQ(answered.genCode, c.genCode);
    EXPECT_EQ(answered.osCode, c.osCode);
    EXPECT_TRUE(errors.empty()) << "answered, not raised";
    copyFile(path(c.source), path(c.target));
    fault.reset();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].genCode, kGenCopy);
    EXPECT_EQ(errors[0].osCode, c.osCode);
    EXPECT_EQ(errors[0].fileName, path(c.named));
    EXPECT_TRUE(errors[0].canRetry);
    EXPECT_FALSE(fileExists(path(c.target)));
  }
}

// The scratch file of a copy being written is held, so that no station clears it away as left
// by a copy that died.
TEST_F(FileOpsTest, ACopyHoldsItsScratchFileWhileWritingIt) {
  touch("tabela.dbf", "bytes");
  int heldBy = -1;
  // At the copy's first sync its bytes are written but not yet renamed, so the hook tries the
  // marker lock there through a second open of the same file. heldBy becomes 1 when that is
  // refused, 0 when granted, and stays -1 if no sync comes.
  faults::inject([&](const faults::Step& step) {
    if (step.op == faults::Op::Sync && heldBy < 0) {
      const int probe = ::open(pathOfFd(step.fd).c_str(), O_RDWR);
      heldBy = locks::tryLock(probe, locks::kOpenMarker, locks::Kind::Write) == 0 ? 0 : 1;
      ::close(probe);
    }
    return faults::Answer{};
  });
  copyFile(path("tabela.dbf"), path("copia.cpy"));
  // The hook refers to the local heldBy, so it must go before this test returns.
  faults::inject({});
  EXPECT_EQ(heldBy, 1);
  EXPECT_TRUE(errors.empty());
}

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy or a replacement failing at any step leaves the target as it was and no scratch file.
TEST_F(FileOpsTest, AFailedCopyOrReplacementKeepsTheOldTarget) {
  for (faults::Op failing : {faults::Op::Write, faults::Op::Sync, faults::Op::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    // Both files are made afresh in each pass, since a successful replaceFile moves "novo" away.
    touch("novo", "new bytes");
    touch("alvo", "old bytes");
    std::optional<FailingSteps> fault(std::in_place, failing, ENOSPC);
    copyFile(path("novo"), path("alvo"));
    const Status replaced = replaceFile(path("novo"), path("alvo"));
    fault.reset();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].osCode, ENOSPC);
    errors.clear();
    EXPECT_EQ(replaced.ok(), failing != faults::Op::Rename) << "a rename has no write or sync of its own";
    EXPECT_EQ(contents(path("alvo")), replaced.ok() ? "new bytes" : "old bytes");
    // After the Write and Sync passes only "alvo" is left; after Rename both files remain. A
    // scratch file would add one to the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), std::filesystem::directory_iterator()),
              replaced.ok() ? 1 : 2);
  }
}

}  // namespace
}  // namespace engine::testing
