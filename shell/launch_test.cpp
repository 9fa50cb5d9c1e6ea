/*
 * Tests the command line alone and then the whole of prepareLaunch against real temporary folders.
 * One group of runs must end with an exit code and a message, the other must answer nullopt and
 * leave the process inside the shop folder. The working folder belongs to the whole process, so
 * tests that depend on it set it themselves before they build a relative path.
 */
#include "shell/launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/shop_folder.h"
#include "testing/temp_folder.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// In a row with ok false, errorOrFolder is the expected message and the two flags are not
// compared.
struct ParseCase {
  std::vector<std::string> args;
  bool ok;
  const char* errorOrFolder;  // the usage error, or the folder parsed
  bool window, singleStation;
};

TEST(CommandLine, OptionsFolderAndUsageErrors) {
  const ParseCase cases[] = {
      {{}, true, "", false, false},
      {{"/srv/loja"}, true, "/srv/loja", false, false},
      {{"--janela", "loja"}, true, "loja", true, false},
      {{"loja", "--uma-estacao"}, true, "loja", false, true},
      {{"--", "-loja"}, true, "-loja", false, false},
      {{"--", "--janela"}, true, "--janela", false, false},
      {{"-"}, true, "-", false, false},  // a lone hyphen is a name, as for other programs
      {{"--jenela"}, false, "opção desconhecida: --jenela", false, false},
      {{"-j"}, false, "opção desconhecida: -j", false, false},
      {{"a", "b"}, false, "mais de uma pasta: a e b", false, false},
      {{""}, false, "pasta vazia", false, false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    const std::optional<CommandLine> line = parseCommandLine(c.args, error);
    // ASSERT rather than EXPECT: going on after a mismatch would read through an empty optional
    // below.
    ASSERT_EQ(line.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_EQ(error, c.errorOrFolder);
      continue;
    }
    EXPECT_EQ(line->folder, c.errorOrFolder);
    EXPECT_EQ(line->window, c.window);
    EXPECT_EQ(line->singleStation, c.singleStation);
  }
}

// The runs that end before the screen: exit code and the first line on each stream.
struct LaunchCase {
  // Names the row in the trace of a failure.
  const char* what;
  std::vector<std::string> args;  // "$SHOP", "$EMPTY" and "$FILE" name the fixtures below
  int exitCode;
  const char* out;  // first line
  const char* err;  // first line, "$SHOP" etc. replaced by the absolute folder
};

class Launch : public ::testing::Test {
 protected:
  // A folder holding a shop's tables, against the one below that has none; both are made anew for
  // each test.
  testkit::ShopFolder shop{"launch_shop"};
  core::testing::TempFolder empty{"launch_empty"};
  // Noted before the test body runs, since prepareLaunch changes the working folder.
  fs::path start = fs::current_path();

  std::string substitute(std::string text) const {
    // $FILE is only a path here; the test that uses it creates the file.
    for (const auto& [name, path] : {std::pair{"$SHOP", shop.path()}, std::pair{"$EMPTY", empty.path()},
                                     std::pair{"$FILE", empty.path() / "arquivo"}}) {
      // Replaces one occurrence per pass until none is left, so the name may stand twice in a
      // text, as $EMPTY does in the message about a folder without a shop. It ends because the
      // paths put in don't contain the names.
      for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, std::string(name).size(), path.string());
    }
    return text;
  }
  // Without a line break find answers npos and the whole text is returned, so an untouched stream
  // compares equal to "".
  static std::string firstLine(const std::ostringstream& s) { return s.str().substr(0, s.str().find('\n')); }
};

TEST_F(Launch, RunsThatEndBeforeTheScreenSayWhyInOneLine) {
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // launches; entering it fails because it is no folder.
  std::ofstream(empty.path() / "arquivo") << "x";
  const LaunchCase cases[] = {
      {"an unknown option beside --help", {"--help", "--x"}, 2, "", "estoque: opção desconhecida: --x"},
      {"help", {"--help"}, 0, kUsage, ""},
      {"help wins over a folder", {"$EMPTY", "-h"}, 0, kUsage, ""},
      {"version", {"--version"}, 0, "estoque " ESTOQUE_VERSION, ""},
      {"unknown option", {"--pasta=x"}, kUsageError, "", "estoque: opção desconhecida: --pasta=x"},
      {"missing folder", {"$EMPTY/nada"}, 1, "", "estoque: a pasta $EMPTY/nada não existe"},
      {"a file", {"$FILE"}, 1, "", "estoque: $FILE não é uma pasta"},
      {"a folder without a shop", {"$EMPTY"}, 1, "",
       "estoque: a pasta $EMPTY não tem uma loja (falta dados/estoque.dbf); crie uma com: estoque-instalar $EMPTY"},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    // Done before the call, so the folders are absolute and a row that moves the working folder
    // can't affect the next.
    for (const std::string& a : c.args) args.push_back(substitute(a));
    std::ostringstream out, err;
    CommandLine line;
    // Wrapped in an optional, so a run that wrongly may start, answering nullopt, fails the
    // comparison.
    EXPECT_EQ(prepareLaunch(args, line, out, err), std::optional<int>(c.exitCode));
    EXPECT_EQ(firstLine(out), c.out);
    EXPECT_EQ(firstLine(err), substitute(c.err));
  }
}

TEST_F(Launch, AUsageErrorIsFollowedByTheUsage) {
  std::ostringstream out, err;
  CommandLine line;
  prepareLaunch({"--x"}, line, out, err);
  // The whole stream is compared, which also proves that nothing follows the usage line.
  EXPECT_EQ(err.str(), "estoque: opção desconhecida: --x\n" + std::string(kUsage) + "\n");
}

TEST_F(Launch, TheShopFolderBecomesTheWorkingFolder) {
  for (const bool relative : {false, true}) {
    // The first pass leaves the process in the shop folder; without going back, fs::relative would
    // give "." and the second pass would test nothing.
    fs::current_path(start);
    const std::string folder = relative ? fs::relative(shop.path()).string() : shop.path().string();
    std::ostringstream out, err;
    CommandLine line;
    // Without --uma-estacao the lock check runs too, so the temporary folder must lie on a file
    // system that it accepts.
    EXPECT_EQ(prepareLaunch({"--janela", folder}, line, out, err), std::nullopt) << err.str();
    // The system reports the working folder with symbolic links resolved, so the expected path is
    // made canonical too.
    EXPECT_EQ(fs::current_path(), fs::canonical(shop.path()));
    EXPECT_TRUE(line.window);
    // A launch that may go on writes to neither stream.
    EXPECT_EQ(out.str() + err.str(), "");
  }
}

TEST_F(Launch, ARelativeFolderIsNamedAbsolute) {
  fs::current_path(empty.path());
  fs::create_directory("vazia");
  // Built from the working folder after the move, as prepareLaunch builds its own, so a symbolic
  // link in the temporary path can't make the two differ.
  const std::string absolute = (fs::current_path() / "vazia").string();
  std::ostringstream out, err;
  CommandLine line;
  EXPECT_EQ(prepareLaunch({"vazia"}, line, out, err), std::optional<int>(1));
  // rfind from position 0 can match only at the start, so this checks the prefix without fixing
  // which table the message names.
  EXPECT_EQ(err.str().rfind("estoque: a pasta " + absolute + " não tem uma loja", 0), 0u) << err.str();
  // The line break in the search text proves that the message ends with the folder and nothing
  // more.
  EXPECT_NE(err.str().find("estoque-instalar " + absolute + "\n"), std::string::npos) << err.str();
}

// A shop missing some of its tables is still a shop: the open of a missing table is reported by
// the error handler like any other damage.
TEST_F(Launch, AShopWithOneTableLeftStillStarts) {
  // The search for a shop stops at the first table found, so what remains after these removals
  // must be enough. fs::remove doesn't complain about a name that isn't there, so a misspelt one
  // would leave its table in place.
  for (const char* table : {"dados/estoque.dbf", "dados/cliente.dbf", "dados/fornec.dbf", "dados/entradas.dbf",
                            "dados/saida.dbf", "dados/unidade.dbf", "dados/funcion.dbf", "dados/orc.dbf",
                            "dados/grupos.dbf"})
    fs::remove(shop.path() / table);
  std::ostringstream out, err;
  CommandLine line;
  EXPECT_EQ(prepareLaunch({shop.path().string()}, line, out, err), std::nullopt) << err.str();
}

}  // namespace
}  // namespace shell
