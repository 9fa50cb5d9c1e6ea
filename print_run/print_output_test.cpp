// The bytes the positioned output sends for rows and columns asked for, and the one-job-per-run
// hand-over to the printer target.
#include "print_run/print_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "testing/failing_steps.h"
#include "testing/memory_printer.h"
#include "testing/print_fixture.h"
#include "testing/station_process.h"
#include "testing/temp_folder.h"

namespace print {
namespace {

using testing::visible;

// A row no report asks for, used in a Write to call EJECT instead of printAt; the column and text
// of that entry are ignored.
constexpr int kEject = -1;

struct Write {
  int row, col;
  const char* text;
};

struct Case {
  const char* what;
  std::vector<Write> writes;
  std::string bytes;
};

std::string lineFeeds(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}

// Starts each test from the initial output state with an in-memory printer installed, which
// records each job's title and bytes.
class PrintOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPrintOutput();
    setPrinter(&memory);
  }
  void TearDown() override {
    // Uninstalled while `memory` still exists, so no pointer to a destroyed printer stays behind
    // for the next test.
    setPrinter(nullptr);
    resetPrintOutput();
  }
  MemoryPrinter memory;
};

TEST_F(PrintOutputTest, RowsAndColumnsBecomeLineFeedsReturnsSpacesAndFormFeeds) {
  const Case cases[] = {
      {"row 0, column 0: the text only", {{0, 0, "A"}}, "A"},
      {"rows down are CR LF, columns are spaces", {{2, 3, "B"}}, "\r\n\r\n   B"},
      {"right of the text on the same row: spaces only", {{1, 0, "AB"}, {1, 5, "C"}}, "\r\nAB   C"},
      {"left of the print column on the same row: CR, then spaces (overprint)",
       {{4, 0, "PRECO"}, {4, 2, "___"}}, "\r\n\r\n\r\n\r\nPRECO\r  ___"},
      {"the same column right after the text: nothing between", {{0, 0, "AB"}, {0, 2, "C"}}, "ABC"},
      {"an earlier row starts a new page at row 0", {{50, 0, "X"}, {1, 0, "Y"}}, lineFeeds(50) + "X\f\r\nY"},
      {"eject is a form feed and the next page starts at row 0", {{1, 1, "A"}, {kEject, 0, ""}, {0, 0, "B"}},
       "\r\n A\fB"},
      {"nothing wraps or is cut", {{0, 80, "0123456789"}}, std::string(80, ' ') + "0123456789"},
      {"code page 850 bytes pass as they are", {{0, 0, "\xC4\xC4 Pre\x87o"}}, "\xC4\xC4 Pre\x87o"},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the jobs of the previous case go first; the count of exactly
    // one below depends on it.
    memory.jobs.clear();
    setDevice(Device::Printer, "T");
    for (const Write& w : c.writes) w.row == kEject ? EJECT() : printAt(w.row, w.col, w.text);
    ASSERT_TRUE(setDevice(Device::Screen).ok);
    ASSERT_EQ(memory.jobs.size(), 1u) << c.what;
    EXPECT_EQ(visible(memory.jobs[0].bytes), visible(c.bytes)) << c.what;
  }
}

TEST_F(PrintOutputTest, EachRunIsOneJobThatStartsAtRowZero) {
  setDevice(Device::Printer, "PRIMEIRO");
  printAt(3, 4, "A");
  setDevice(Device::Screen);
  setDevice(Device::Printer, "SEGUNDO");
  printAt(1, 0, "B");  // no form feed: the new run starts at row 0, not at row 3
  setDevice(Device::Screen);
  ASSERT_EQ(memory.jobs.size(), 2u);
  EXPECT_EQ(memory.jobs[0].title, "PRIMEIRO");
  EXPECT_EQ(memory.jobs[1].title, "SEGUNDO");
  EXPECT_EQ(memory.jobs[1].bytes, "\r\nB");
}

TEST_F(PrintOutputTest, AFileTargetIsReplacedAndThePrinterGetsNothing) {
  core::testing::TempFolder folder("estoque-target");
  // The earlier text is longer than the new job, so writing over it without replacing the whole
  // file would leave a tail that the comparison catches.
  const std::string file = (folder.path() / "balanco.txt").string();
  { std::ofstream(file) << "an earlier and much longer preview text"; }
  setPrinterTarget(file);
  setDevice(Device::Printer, "BALANCO");
  printAt(1, 2, "novo");
  ASSERT_TRUE(setDevice(Device::Screen).ok);
  setPrinterTarget(kLpt1);
  EXPECT_EQ(testing::readFile(file), "\r\n  novo");
  EXPECT_TRUE(memory.jobs.empty());
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(PrintOutputTest, AFileTargetThatCannotBeWrittenIsAFailureNotSilence) {
  setPrinterTarget("/nonexistent-folder/balanco.txt");
  setDevice(Device::Printer, "BALANCO");
  printAt(0, 0, "x");
  const PrintStatus status = setDevice(Device::Screen);
  EXPECT_FALSE(status.ok);
  std::string told;
  // Lines are rejoined with a blank, so a sentence wrapped at 56 characters can still be found
  // whole. The path has 31 characters and fits on one line.
  for (const std::string& line : failureLines(status, 56)) told += line + " ";
  EXPECT_NE(told.find("/nonexistent-folder/balanco.txt"), std::string::npos) << told;
  // The message is in code page 850, where \xC6 is "ã"; a UTF-8 literal would not match.
  EXPECT_NE(told.find("A pasta ou o dispositivo n\xC6o existe."), std::string::npos) << told;
}

// A job for a file target is whole on disk before it takes the file's name: a step that fails
// (a full disk, an I/O error on the sync or the rename) is told, and leaves the earlier file as it
// was and nothing beside it.
TEST_F(PrintOutputTest, AFileTargetTakesTheJobOnlyOnceItIsOnDisk) {
  using engine::faults::Op;
  struct FaultCase {
    const char* what;
    // The step made to fail, or nullopt for the run in which the job must arrive.
    std::optional<Op> failing;
    int err;
    // A fragment of the operator's message, in code page 850. The two EIO cases look for the error
    // number, 5, in it.
    const char* told;
  };
  const FaultCase cases[] = {
      {"nothing fails", std::nullopt, 0, ""},
      {"the folder refuses a new file", Op::Create, EACCES, "permiss\xC6o para gravar"},
      {"the disk fills up", Op::Write, ENOSPC, "O disco est\xA0 cheio."},
      {"the sync fails", Op::Sync, EIO, "digo 5)"},
      {"the rename fails", Op::Rename, EIO, "digo 5)"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    core::testing::TempFolder folder("estoque-target");
    const std::string file = (folder.path() / "balanco.txt").string();
    { std::ofstream(file) << "an earlier preview"; }
    // Declared before `seen`, whose callback holds it by reference and must not outlive it.
    std::vector<Op> steps;  // those that serve the target, in order
    std::optional<engine::testing::FailingSteps> fault;
    // Built inside the loop, so the fault ends with its case and the next one starts without it.
    if (c.failing) fault.emplace(*c.failing, c.err, "balanco.txt");
    engine::faults::ScopedFaults seen([&](const engine::faults::Step& step) {
      if (engine::testing::stepFile(step).ends_with("balanco.txt")) steps.push_back(step.op);
      return engine::faults::Answer{};
    });
    setPrinterTarget(file);
    setDevice(Device::Printer, "BALANCO");
    printAt(0, 0, "novo");
    const PrintStatus status = setDevice(Device::Screen);
    setPrinterTarget(kLpt1);
    EXPECT_EQ(status.ok, !c.failing);
    EXPECT_EQ(testing::readFile(file), c.failing ? "an earlier preview" : "novo");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) left.push_back(e.path().filename().string());
    // The folder must hold the target alone, so a scratch file left by either a failed or a
    // successful replacement breaks the test.
    EXPECT_EQ(left, std::vector<std::string>{"balanco.txt"});
    if (c.failing) {
      std::string lines;
      for (const std::string& line : failureLines(status, 200)) lines += line + " ";
      EXPECT_NE(lines.find(c.told), std::string::npos) << lines;
      // The order check below is for the successful run only; a case that fails at the create, for
      // example, need not reach a sync or a rename.
      continue;
    }
    // Positions are compared, so a missing step counts as steps.size(). With create, write, sync,
    // rename the check is 2 < 3; without a sync it would be 3 < 2 and fail.
    const auto sync = std::find(steps.begin(), steps.end(), Op::Sync);
    EXPECT_LT(sync - steps.begin(), std::find(steps.begin(), steps.end(), Op::Rename) - steps.begin())
        << "synced before the rename";
  }
}

// Two stations previewing into one file at once: each job is written apart and arrives whole,
// and the file holds one of them.
TEST_F(PrintOutputTest, TwoStationsPrintingToOneFileEachDeliverAWholeJob) {
  core::testing::TempFolder folder("estoque-target");
  const std::string file = (folder.path() / "balanco.txt").string();
  constexpr int kJobs = 150;
  // One letter repeated, so a mixture of two jobs shows. The length is 100 + (i * 37) % 4000: 100
  // for job 0, 4096 for job 108 and 133 for job 109, so short jobs also follow long ones and a
  // leftover tail would be noticed if it held the other letter.
  const auto job = [](char station, int i) { return std::string(static_cast<std::size_t>(100 + i * 37 % 4000), station); };
  const auto printMany = [&](char station) {
    bool all = true;
    setPrinterTarget(file);
    for (int i = 0; i < kJobs; ++i) {
      setDevice(Device::Printer, "BALANCO");
      printAt(0, 0, job(station, i));
      // setDevice stands left of the &&, so each job is still sent after an earlier one has
      // failed, and one failure is enough to make the answer false.
      all = setDevice(Device::Screen).ok && all;
    }
    setPrinterTarget(kLpt1);
    return all;
  };
  // The other station reports through its exit code: 0 only when all its jobs were delivered. Its
  // expectation is checked after this station's own loop has run.
  testkit::Station other([&] { return printMany('B') ? 0 : 1; });
  EXPECT_TRUE(printMany('A'));
  EXPECT_EQ(other.exitCode(), 0);
  const std::string last = testing::readFile(file);
  ASSERT_FALSE(last.empty());
  // Compares the file with its first letter repeated to the same length: "AAAB" would fail against
  // "AAAA". Either station may have written last, so the letter itself is not fixed; the check for
  // an empty file comes first because last[0] needs a byte.
  EXPECT_EQ(last, std::string(last.size(), last[0])) << "one station's job, whole";
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) left.push_back(e.path().filename().string());
  // After 300 replacements from two stations, no scratch file of either may remain beside the
  // target.
  EXPECT_EQ(left, std::vector<std::string>{"balanco.txt"});
}

}  // namespace
}  // namespace print
