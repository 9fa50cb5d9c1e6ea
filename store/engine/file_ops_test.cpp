/*
 * Exercises wildcard lookup, the drive A mapping, and copies and replacements on real files in the
 * fixture's folder. Failures are seen in two ways: copyFile reports to the error hook, which the
 * fixture collects in errors, while replaceFile returns its Status. The last test injects faults
 * into the file layer to show that a target is either wholly replaced or left untouched.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "store/engine/engine_fixture.h"
#include "store/engine/failing_steps.h"

namespace engine::testing {
namespace {

class FileOpsTest : public EngineTest {
 protected:
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(path(name)) << text; }
};

TEST_F(FileOpsTest, WildcardsInTheLastComponent) {
  touch("estoque.cpy");
  touch("leia");
  struct Case {
    const char* pattern;
    bool exists;
  };
  // "leia.*" finds "leia" because a trailing ".*" may match nothing; "es?.cpy" fails since ?
  // stands for exactly one character. Upper case does not match, and a missing folder simply
  // yields no names.
  const Case cases[] = {
      {"*.*", true},      {"*.cpy", true},   {"est??ue.cpy", true}, {"*.dbf", false},
      {"leia.*", true},   {"es?.cpy", false}, {"estoque.cpy", true}, {"ESTOQUE.CPY", false},
      {"nada/*.*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fileExists(path(c.pattern)), c.exists) << c.pattern;
  std::filesystem::create_directory(path("vazio"));
  // The entries "." and ".." are skipped, so an empty folder has no match even for "*.*".
  EXPECT_FALSE(fileExists(path("vazio/*.*")));
}

TEST_F(FileOpsTest, DriveAIsTheConfiguredFolder) {
  std::filesystem::create_directory(path("floppy"));
  setenv("ESTOQUE_DRIVE_A", path("floppy").c_str(), 1);
  EXPECT_FALSE(fileExists("a:\\*.*"));
  // The zero byte and 0x1A would cut the copy short if it were handled as C text or stopped at a
  // DOS end-of-file mark.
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

TEST_F(FileOpsTest, CopyFailureGoesToTheHook) {
  copyFile(path("nada.dbf"), path("copia.dbf"));
  ASSERT_EQ(errors.size(), 1u);
  // The source fails to open, but copyFile rewrites every failure's general code to kGenCopy and
  // keeps the system's errno.
  EXPECT_EQ(errors[0].genCode, kGenCopy);
  EXPECT_EQ(errors[0].osCode, ENOENT);
  EXPECT_TRUE(errors[0].canRetry);
  // The source is opened before any scratch file is created, so nothing appears at the target.
  EXPECT_FALSE(fileExists(path("copia.dbf")));
}

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy or a replacement failing at any step leaves the target as it was and no scratch file.
TEST_F(FileOpsTest, AFailedCopyOrReplacementKeepsTheOldTarget) {
  for (fileio::Op failing : {fileio::Op::Write, fileio::Op::Sync, fileio::Op::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    touch("novo", "new bytes");
    touch("alvo", "old bytes");
    // With no file ending given, the fault hits every file, until reset removes the hook.
    std::optional<FailingSteps> fault(std::in_place, failing, ENOSPC);
    copyFile(path("novo"), path("alvo"));
    const Status replaced = replaceFile(path("novo"), path("alvo"));
    fault.reset();
    // One error, not two: only copyFile goes through the hook.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].osCode, ENOSPC);
    errors.clear();
    // Both names share a folder, so replaceFile needs no copy fallback, and a failed sync of the
    // folder afterwards is ignored. Only the Rename round makes it fail.
    EXPECT_EQ(replaced.ok(), failing != fileio::Op::Rename) << "a rename has no write or sync of its own";
    EXPECT_EQ(contents(path("alvo")), replaced.ok() ? "new bytes" : "old bytes");
    // A successful replacement moves "novo" away, leaving one file; a failed one leaves both. A
    // forgotten scratch file would raise either count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), std::filesystem::directory_iterator()),
              replaced.ok() ? 1 : 2);
  }
}

}  // namespace
}  // namespace engine::testing
