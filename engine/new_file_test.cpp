#include "engine/new_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/engine_fixture.h"
#include "testing/failing_steps.h"
#include "testing/station_process.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;
using testkit::Station;

class NewFileTest : public EngineTest {
 protected:
  void put(const std::string& name, const std::string& text) { std::ofstream(path(name)) << text; }
  std::string contents(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path(""))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  Status write(NewFile& file, const std::string& name, const std::string& text) {
    Status s = file.begin(path(name));
    return s.ok() ? file.write(text, 0) : s;
  }
};

using Names = std::vector<std::string>;

// Rename over the name, or link to it unless it names a file, in a folder that makes hard links
// or one that does not (every link refused as on FAT).
TEST_F(NewFileTest, APlacementReplacesOrKeepsWhatTheNameNames) {
  struct Case {
    const char* what;
    bool before;  // "alvo" exists first
    NewFile::Placement placement;
    bool links;
    const char* after;
    bool existed;
  };
  const Case cases[] = {
      {"replace a file", true, NewFile::Placement::Replace, true, "novo", false},
      {"replace where there is none", false, NewFile::Placement::Replace, true, "novo", false},
      {"keep a file", true, NewFile::Placement::KeepExisting, true, "velho", true},
      {"keep where there is none", false, NewFile::Placement::KeepExisting, true, "novo", false},
      {"keep a file, no links", true, NewFile::Placement::KeepExisting, false, "velho", true},
      {"keep where there is none, no links", false, NewFile::Placement::KeepExisting, false, "novo", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("alvo"));
    if (c.before) put("alvo", "velho");
    std::optional<faults::ScopedFaults> noLinks;
    if (!c.links)
      noLinks.emplace([](const faults::Step& s) {
        return s.op == faults::Op::Rename && !s.replaces ? faults::Answer{faults::Fault::Fail, EPERM} : faults::Answer{};
      });
    NewFile file;
    ASSERT_TRUE(write(file, "alvo", "novo").ok());
    bool existed = !c.existed;
    ASSERT_TRUE(file.putInPlace(c.placement, &existed).ok());
    if (c.placement == NewFile::Placement::KeepExisting) {
      EXPECT_EQ(existed, c.existed);
    }
    EXPECT_EQ(contents("alvo"), c.after);
    EXPECT_EQ(names(), Names{"alvo"}) << "no scratch file left";
  }
  EXPECT_TRUE(errors.empty());
}

// The first name of the sequence that names nothing, also where the folder makes no links.
TEST_F(NewFileTest, AFreeNameIsTheFirstThatNamesNothing) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "no links");
    for (const std::string& n : names()) fs::remove(path(n));
    put("job-3", "three");
    put("job-4", "four");
    std::optional<faults::ScopedFaults> noLinks;
    if (!links)
      noLinks.emplace([](const faults::Step& s) {
        return s.op == faults::Op::Rename && !s.replaces ? faults::Answer{faults::Fault::Fail, EOPNOTSUPP}
                                                          : faults::Answer{};
      });
    NewFile file;
    ASSERT_TRUE(write(file, "job", "five").ok());
    int used = 0;
    ASSERT_TRUE(file.putAtFreeName([&](int n) { return path("job-" + std::to_string(n)); }, 3, used).ok());
    EXPECT_EQ(used, 5);
    EXPECT_EQ(contents("job-3"), "three");
    EXPECT_EQ(contents("job-4"), "four");
    EXPECT_EQ(contents("job-5"), "five");
    EXPECT_EQ(names(), (Names{"job-3", "job-4", "job-5"}));
  }
}

// A step that fails leaves the name as it was and no scratch file, and says which step it was.
TEST_F(NewFileTest, AFailedStepLeavesTheOldFileAndNothingBesideIt) {
  struct Case {
    faults::Op op;
    int err;
    int genCode;
  };
  const Case cases[] = {
      {faults::Op::Create, EACCES, kGenCreate},
      {faults::Op::Write, ENOSPC, kGenWrite},
      {faults::Op::Sync, EIO, kGenWrite},
      {faults::Op::Rename, EIO, kGenCreate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    put("alvo", "velho");
    Status s;
    {
      FailingSteps failing(c.op, c.err, "alvo");
      NewFile file;
      s = write(file, "alvo", "novo");
      if (s.ok()) s = file.putInPlace(NewFile::Placement::Replace);
    }
    EXPECT_EQ(s.genCode, c.genCode);
    EXPECT_EQ(s.osCode, c.err);
    EXPECT_EQ(contents("alvo"), "velho");
    EXPECT_EQ(names(), Names{"alvo"});
  }
}

// Two writers of one name at once write apart: each scratch file is its own.
TEST_F(NewFileTest, TwoWritersOfOneNameWriteApart) {
  NewFile first, second;
  ASSERT_TRUE(write(first, "alvo", "primeiro").ok());
  ASSERT_TRUE(write(second, "alvo", "segundo").ok());
  EXPECT_EQ(names().size(), 2u);
  ASSERT_TRUE(first.putInPlace(NewFile::Placement::Replace).ok());
  EXPECT_EQ(contents("alvo"), "primeiro");
  ASSERT_TRUE(second.putInPlace(NewFile::Placement::Replace).ok());
  EXPECT_EQ(contents("alvo"), "segundo");
  EXPECT_EQ(names(), Names{"alvo"});
}

// A scratch file is abandoned when its process no longer runs here and no open file holds its
// byte (a writer on another machine of the network does).
TEST_F(NewFileTest, AbandonedScratchIsThatOfAGoneWriterNobodyHolds) {
  Station gone([] { return 0; });
  const pid_t goneId = gone.pid();
  ASSERT_EQ(gone.exitCode(), 0);
  const auto scratch = [&](pid_t pid, int n) { return path("alvo") + kScratchMark + std::to_string(pid) + "-" + std::to_string(n); };
  put("alvo", "x");
  std::ofstream(scratch(goneId, 0)) << "left";
  std::ofstream(scratch(goneId, 1)) << "held elsewhere";
  std::ofstream(scratch(getpid(), 0)) << "being written here";
  std::ofstream(path("outro") + kScratchMark + std::to_string(goneId) + "-0") << "another name's";
  const int holder = ::open(scratch(goneId, 1).c_str(), O_RDWR);
  ASSERT_EQ(locks::tryLock(holder, locks::kOpenMarker, locks::Kind::Write), 0);
  EXPECT_EQ(abandonedScratchOf(path("alvo")), Names{scratch(goneId, 0)});
  ::close(holder);
}

}  // namespace
}  // namespace engine::testing
