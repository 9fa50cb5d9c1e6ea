// The printer targets that are files: the job folder and the device or file path, and the
// mapping of ESTOQUE_LPT1 to a target.
#include "printing/file_printers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "printing/cups_printer.h"
#include "printing/pdf_printer.h"
#include "testing/printed_files.h"
#include "testing/station_process.h"
#include "testing/temp_folder.h"

namespace print {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Runs the calls in the order a printer expects. A failed start is returned at once, with nothing
// written and endJob not called.
PrintStatus printJob(Printer& p, const std::string& title, const std::string& bytes) {
  if (PrintStatus s = p.startJob(title); !s.ok) return s;
  p.write(bytes);
  return p.endJob();
}

// Sorted because directory iteration has no defined order, while the tests compare whole lists.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Checks only which class is built; the queue name and the raw or driver choice are not examined.
TEST(PrinterMapping, EachFormNamesItsTarget) {
  EXPECT_NE(dynamic_cast<CupsPrinter*>(printerFor("").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(printerFor("cups").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(printerFor("cups:balcao").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(printerFor("cups-raw").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(printerFor("cups-raw:balcao").get()), nullptr);
  EXPECT_NE(dynamic_cast<FolderPrinter*>(printerFor("dir:impressos").get()), nullptr);
  EXPECT_NE(dynamic_cast<PdfPrinter*>(printerFor("pdf:impressos").get()), nullptr);
  EXPECT_NE(dynamic_cast<PathPrinter*>(printerFor("/dev/usb/lp0").get()), nullptr);
  EXPECT_NE(dynamic_cast<PathPrinter*>(printerFor("LPT1.prn").get()), nullptr);
}

// Numbering goes on from the highest number present, not from the first gap: after 000001 and
// another station's 000007 the next job is 000008.
TEST(FolderPrinter, CreatesTheFolderAndNeverOverwritesAnEarlierJob) {
  core::testing::TempFolder temp("estoque-jobs");
  const fs::path folder = temp.path() / "novo" / "impressos";
  FolderPrinter printer(folder.string());
  ASSERT_TRUE(printer.ready()) << "a missing folder is created";
  ASSERT_TRUE(printJob(printer, "IMPGERAL", "um\f").ok);
  { std::ofstream(folder / "000007-OUTRO.prn") << "de outra estacao"; }
  // The blanks, the CP850 byte \x87 and the slash each become '_'; a slash left in would point
  // into a subfolder.
  ASSERT_TRUE(printJob(printer, "Lista de pre\x87o/geral", "dois\f").ok);  // not a file name as it stands
  EXPECT_EQ(names(folder), (std::vector<std::string>{"000001-IMPGERAL.prn", "000007-OUTRO.prn",
                                                     "000008-Lista_de_pre_o_geral.prn"}));
  EXPECT_EQ(readFile(folder / "000001-IMPGERAL.prn"), "um\f");
  EXPECT_EQ(readFile(folder / "000007-OUTRO.prn"), "de outra estacao");
  EXPECT_EQ(readFile(folder / "000008-Lista_de_pre_o_geral.prn"), "dois\f");
}

// The parent is a regular file, so creating the folder fails whatever rights the user has, and
// printJob already ends in startJob.
TEST(FolderPrinter, IsNotReadyWhereNoFolderCanBe) {
  core::testing::TempFolder temp("estoque-jobs");
  { std::ofstream(temp.path() / "arquivo") << "x"; }
  FolderPrinter printer((temp.path() / "arquivo" / "impressos").string());
  EXPECT_FALSE(printer.ready());
  EXPECT_FALSE(printJob(printer, "IMPGERAL", "x").ok);
}

// Both stations can read the same highest number before either has placed its file; the later one
// must then move on to the next free number.
TEST(FolderPrinter, TwoStationsPrintingAtOnceLoseNoJob) {
  core::testing::TempFolder temp("estoque-jobs");
  const std::string folder = (temp.path() / "impressos").string();
  constexpr int kJobs = 40;
  const auto printMany = [&](char station) {
    FolderPrinter printer(folder);
    bool all = true;
    // The job is printed before the earlier result is consulted, so one failure does not keep the
    // remaining jobs from being tried.
    for (int i = 0; i < kJobs; ++i)
      all = printJob(printer, std::string("EST") + station, std::string(1000, station) + std::to_string(i)).ok && all;
    return all;
  };
  testkit::Station other([&] { return printMany('B') ? 0 : 1; });
  const bool mine = printMany('A');
  ASSERT_TRUE(mine);
  ASSERT_EQ(other.exitCode(), 0);
  const std::vector<std::string> jobs = names(folder);
  ASSERT_EQ(jobs.size(), 2u * kJobs) << "no temporary file left, no job lost";
  // Each job's text is unique, 1000 station letters followed by its index, so 2 × 40 jobs must
  // give 80 different contents; an overwritten job would lower the count.
  std::set<std::string> contents;
  for (const std::string& j : jobs) contents.insert(readFile(fs::path(folder) / j));
  EXPECT_EQ(contents.size(), 2u * kJobs) << "no job overwrote another";
}

// A print killed while its job was being written leaves its scratch file behind; the next job
// in the folder removes it, and leaves alone the scratch of a station still writing, whether
// it runs here (its process is alive) or on another machine (only its lock shows it).
TEST(FolderPrinter, TheNextJobRemovesWhatAKilledPrintLeft) {
  core::testing::TempFolder temp("estoque-jobs");
  const fs::path folder = temp.path() / "impressos";
  fs::create_directories(folder);
  const auto scratchOf = [&](long pid) { return folder / (".job.~" + std::to_string(pid) + "-0"); };
  // Returns the descriptor still open, because the lock lasts only while that open file does. An
  // F_OFD lock belongs to the open file and not to the process, so the printer under test meets it
  // as a conflict even when this same process holds it.
  const auto lockedScratch = [](const fs::path& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    // Zeroed because F_OFD_SETLK requires l_pid to be 0; a start and length of 0 cover the whole
    // file.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_EQ(::write(fd, "meio trabalho", 13), 13);
    return fd;
  };
  // The station signals once its scratch file is written and locked, then pauses for ever, so it
  // keeps its process and lock until it is killed.
  const auto writer = [&](testkit::Signal& written) {
    return testkit::Station([&] {
      lockedScratch(scratchOf(::getpid()));
      written.post();
      for (;;) ::pause();
      return 0;
    });
  };
  testkit::Signal killedWrote, liveWrote;
  testkit::Station killed = writer(killedWrote);
  // Killing before this signal could leave no scratch file at all, and the check that it was
  // removed would prove nothing.
  killedWrote.wait();
  killed.kill();
  killed.exitCode();
  testkit::Station live = writer(liveWrote);
  liveWrote.wait();
  // The number is above the highest process id Linux gives out, so the lock alone can protect this
  // file.
  const fs::path remote = scratchOf(999999999);  // no such process here
  const int remoteLock = lockedScratch(remote);

  FolderPrinter printer(folder.string());
  // The cleanup happens in startJob, before endJob writes this job's own scratch file.
  ASSERT_TRUE(printJob(printer, "IMPGERAL", "x\f").ok);
  EXPECT_FALSE(fs::exists(scratchOf(killed.pid()))) << "the killed print's scratch is gone";
  EXPECT_TRUE(fs::exists(scratchOf(live.pid()))) << "a running station's scratch stays";
  EXPECT_TRUE(fs::exists(remote)) << "a scratch locked from another machine stays";
  // The station's loop has no end of its own, so it must be killed before its exit code is asked
  // for.
  live.kill();
  live.exitCode();
  ::close(remoteLock);
}

// The second job lands behind the first because the path is opened with O_APPEND, and no separator
// is added between them.
TEST(PathPrinter, AppendsEachJobWhole) {
  core::testing::TempFolder temp("estoque-lpt");
  const std::string path = (temp.path() / "lp0").string();
  PathPrinter printer(path);
  ASSERT_TRUE(printer.ready()) << "a file that does not exist yet can be created";
  ASSERT_TRUE(printJob(printer, "A", "primeiro\f").ok);
  ASSERT_TRUE(printJob(printer, "B", "segundo\f").ok);
  EXPECT_EQ(readFile(path), "primeiro\fsegundo\f");
  // Opening can create the file but not its folder. That error is not one of those openDevice
  // retries, so the job fails at once instead of waiting out the 10 second limit.
  PathPrinter missing((temp.path() / "sem-pasta" / "lp0").string());
  EXPECT_FALSE(missing.ready());
  EXPECT_FALSE(printJob(missing, "C", "x").ok);
}

}  // namespace
}  // namespace print
