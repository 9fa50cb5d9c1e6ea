// criar: the archive holds every table as the engine reads it and a manifest; the destination
// never holds a file under an archive's name that is not whole (a refusal, a failing step, a
// full disk, a crash at any step); older archives go only after the new one is complete.
#include "backup/create_backup.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "backup/archive_folder.h"
#include "backup/backup_test_fixture.h"
#include "backup/manifest.h"
#include "backup/verification.h"
#include "backup/zip_archive.h"
#include "testing/crash_points.h"
#include "testing/failing_steps.h"
#include "testing/python_reader.h"

namespace backup {
namespace {

using testing::CommandRun;
using testing::fileBytes;
using testing::runCommand;

// The command line has no option for the time, so createAt calls createBackup directly. Fixed
// times make the archive names predictable, and the texts for the operator are dropped: its
// callers look at the exit code and the folder.
class CreateBackupTest : public testing::BackupTest {
 protected:
  // criar with a given time, straight through its function.
  int createAt(std::time_t when, int keep = 0) {
    CreateOptions o;
    o.destination = pen();
    o.now = when;
    o.keep = keep;
    std::ostringstream out, err;
    return createBackup(o, out, err);
  }
};

TEST_F(CreateBackupTest, TheArchiveHoldsTheManifestAndEveryTableAsTheShopHasIt) {
  const std::string path = makeArchive();
  std::vector<Entry> entries;
  std::string error;
  ASSERT_TRUE(readZip(fileBytes(path), entries, error)) << error;
  // Ten tables and the manifest, which comes last; the loop below relies on that place.
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries.back().name, kManifestName);
  const auto tables = testing::tableBytes();
  // The bound i + 1 < size() stops before the manifest: with 11 entries i runs from 0 to 9. An
  // entry that names no table makes at() throw, which also fails the test.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) EXPECT_EQ(entries[i].bytes, tables.at(entries[i].name)) << entries[i].name;
  std::optional<Manifest> m = parseManifest(entries.back().bytes, error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->program, "estoque " ESTOQUE_VERSION);
  EXPECT_EQ(m->reason, kReasonBackup);
  EXPECT_EQ(m->table("dados/saida.dbf")->records, 3);
}

TEST_F(CreateBackupTest, AnyZipToolListsTheArchive) {
  // "command -v" prints nothing when the tool is missing, and the test is then skipped instead of
  // failed.
  if (engine::testing::commandOutput("command -v unzip").empty()) GTEST_SKIP() << "unzip is not installed";
  const std::string path = makeArchive();
  // With -t unzip unpacks each entry without writing it and checks its CRC, so a reader
  // independent of readZip judges the archive.
  const std::string listed = engine::testing::commandOutput("unzip -t '" + path + "'");
  EXPECT_NE(listed.find("testing: dados/saida.dbf"), std::string::npos) << listed;
  EXPECT_NE(listed.find("No errors detected"), std::string::npos) << listed;
}

TEST_F(CreateBackupTest, ATornAppendIsLeftOutAsTheEngineLeavesItOut) {
  std::string saida = fileBytes("dados/saida.dbf");
  saida.pop_back();                            // the end-of-file byte
  saida += std::string(40, 'X');               // a record cut short by a killed append
  testing::writeFile("dados/saida.dbf", saida);
  // The archive must pass verification and still count 3 records: the 40 stray bytes are neither a
  // reason to refuse the table nor a fourth record.
  const Verification v = verifyArchiveFile(makeArchive());
  EXPECT_TRUE(v.ok()) << v.problem;
  EXPECT_EQ(v.manifest.table("dados/saida.dbf")->records, 3);
}

TEST_F(CreateBackupTest, ADamagedTableIsRefusedWithNothingWritten) {
  std::string grupos = fileBytes("dados/grupos.dbf");
  // A DBF header keeps its length in bytes 8 and 9, low byte first; only the low byte changes
  // here.
  grupos[8] = 7;  // a header length shorter than the header
  testing::writeFile("dados/grupos.dbf", grupos);
  const CommandRun r = runCommand({"criar", "--destino", pen()});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("a tabela dados/grupos.dbf está danificada"), std::string::npos) << r.err;
  EXPECT_TRUE(archives().empty());
}

TEST_F(CreateBackupTest, OlderArchivesGoOnlyOnceTheNewOneIsWhole) {
  // Three archives 100000 seconds apart, made with keep 0 so that none removes another.
  for (std::time_t t : {1765000000, 1765100000, 1765200000}) ASSERT_EQ(createAt(t), 0);
  {
    // The failing write lasts only for this block. The run inside asks to keep 1, so a removal
    // made too early would show as fewer than three archives below.
    engine::testing::FailingSteps full(engine::faults::Op::Write, ENOSPC);
    EXPECT_EQ(createAt(1765300000, 1), 1);
  }
  EXPECT_EQ(archives().size(), 3u) << "an archive went while the new one failed";
  // The failed run left no archive, so this one is the fourth; keeping 2 removes those of
  // 1765000000 and 1765100000.
  ASSERT_EQ(createAt(1765400000, 2), 0);
  EXPECT_EQ(archives(), (std::vector<std::string>{archiveName(1765200000), archiveName(1765400000)}));
}

TEST_F(CreateBackupTest, TwoArchivesOfOneSecondBothStay) {
  ASSERT_EQ(createAt(1765000000), 0);
  ASSERT_EQ(createAt(1765000000), 0);
  // archives() does not go by age here: it gives the second archive first, though in the test
  // above the older one came first. The next check therefore asks archivesIn, which lists the
  // newest first.
  EXPECT_EQ(archives(), (std::vector<std::string>{archiveName(1765000000, 2), archiveName(1765000000)}));
  EXPECT_EQ(archivesIn(pen()).front().name, archiveName(1765000000, 2)) << "the second is the newest";
}

// destination is a function so that a case can prepare its folder just before its own run. With
// failing empty no step is made to fail, and err is not used.
struct Refusal {
  const char* what;
  std::function<std::string(const std::string& pen)> destination;
  std::optional<engine::faults::Op> failing;
  int err = 0;
  const char* reason;
};

TEST_F(CreateBackupTest, RefusalsAndFailingStepsLeaveNoFileInTheDestination) {
  using engine::faults::Op;
  const std::vector<Refusal> cases = {
      {"a destination that does not exist", [](const std::string& p) { return p + "/falta"; }, {}, 0, "não existe"},
      {"a destination that is a file",
       [](const std::string& p) {
         // This file stays in pen() for the cases after this one, which is why the loop at the end
         // lets "arquivo" through.
         testing::writeFile(p + "/arquivo", "x");
         return p + "/arquivo";
       },
       {}, 0, "não é uma pasta"},
      {"a destination that refuses new files", [](const std::string& p) { return p; }, Op::Create, EACCES, "sem permissão"},
      {"a disk that fills up", [](const std::string& p) { return p; }, Op::Write, ENOSPC, "não há espaço no disco"},
      {"a disk that cannot sync", [](const std::string& p) { return p; }, Op::Sync, EIO, "erro de leitura ou gravação"},
      {"a name that cannot be given", [](const std::string& p) { return p; }, Op::Rename, EIO, "erro de leitura ou gravação"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string destination = c.destination(pen());
    std::optional<engine::testing::FailingSteps> failing;
    // Armed after the destination is prepared and lifted before the checks, so that the failure
    // strikes the command and not the test's own file work.
    if (c.failing) failing.emplace(*c.failing, c.err, "");
    const CommandRun r = runCommand({"criar", "--destino", destination});
    failing.reset();
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nenhuma cópia foi gravada"), std::string::npos) << r.err;
    for (const auto& e : testing::fs::directory_iterator(pen()))
      EXPECT_EQ(e.path().filename(), "arquivo") << "left in the destination: " << e.path();
  }
}

// A small memory file system as the destination: an archive larger than its free space is
// refused before a byte is written.
TEST_F(CreateBackupTest, ASmallDiskIsRefusedBeforeWriting) {
  // The mount goes on a folder inside pen(), so the small size limits this destination alone.
  const std::string stick = pen() + "/pendrive";
  testing::fs::create_directory(stick);
  // Mounting needs privileges that a test run often lacks, so a refusal skips the test.
  if (::mount("tmpfs", stick.c_str(), "tmpfs", 0, "size=8k") != 0)
    GTEST_SKIP() << "this sandbox cannot mount a tmpfs (" << std::strerror(errno) << ")";
  const CommandRun r = runCommand({"criar", "--destino", stick});
  // Looked at while the disk is still mounted: after umount the path shows the bare folder
  // underneath, which is empty whatever was written, and the check would prove nothing.
  const bool empty = testing::fs::is_empty(stick);
  ::umount(stick.c_str());
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("não há espaço no destino"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("precisa de"), std::string::npos) << r.err;
  EXPECT_TRUE(empty) << "something was written on the full disk";
}

// Killed at every file step (and as a machine crash, the unsynced writes lost too): the
// destination holds only whole archives, and the next run removes the scratch file.
TEST_F(CreateBackupTest, ACrashAtEveryStepLeavesOnlyWholeArchives) {
  using engine::testing::CrashModel;
  for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
    // The loop has no bound of its own: it moves the crash one step further each time until a run
    // ends without crashing. The limit of 100 below stops a run that never gets that far.
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(modelName(model)) + " at step " + std::to_string(step));
      // A new folder for each step, so that archives of earlier rounds cannot hide a loss or add
      // to the count.
      testing::fs::remove_all(pen());
      testing::fs::create_directory(pen());
      const engine::testing::CrashRun run =
          engine::testing::runUntilStep(step, model, shop() + "/steps.log", [&](const auto& release) {
            // Released only after createBackup has answered 0, the moment when an operator would
            // believe the archive exists.
            if (createAt(1765000000) == 0) release("written");
          });
      // This holds for a run that crashed too: a file under an archive's name must verify even if
      // success was never reported.
      for (const ArchiveFile& a : archivesIn(pen())) {
        const Verification v = verifyArchiveFile(a.path);
        EXPECT_TRUE(v.ok()) << a.name << ": " << v.problem;
      }
      // A crash before the release may leave no archive or a whole one, so the count is checked
      // only once success was reported.
      if (!run.released.empty()) {
        EXPECT_EQ(archivesIn(pen()).size(), 1u) << "a released archive is lost";
      }
      // One second later, so this archive's name differs from the crashed run's. The run happens
      // without a crash and must clear away what the crashed one left.
      ASSERT_EQ(createAt(1765000001), 0);
      // A scratch name, with its ".~" ending, does not pass as an archive's name, so a leftover is
      // caught here.
      for (const auto& e : testing::fs::directory_iterator(pen()))
        EXPECT_TRUE(parseArchiveName(e.path().filename().string())) << "left: " << e.path();
      if (!run.crashed) break;
      ASSERT_LT(step, 100) << "criar never completes";
    }
  }
}

TEST_F(CreateBackupTest, AScratchFileOfALiveRunStays) {
  // A scratch file is named after its archive, then ".~" and the number of the process writing it.
  // This one carries the test's own number, so its owner is alive.
  const std::string live = pen() + "/" + archiveName(1765000000) + ".~" + std::to_string(getpid()) + "-0";  // this process's
  testing::writeFile(live, "being written");
  // 999999999 is above the highest process number Linux gives out (4194304), so this owner cannot
  // be running.
  const std::string gone = pen() + "/" + archiveName(1765000000) + ".~999999999";
  testing::writeFile(gone, "left by a killed run");
  ASSERT_EQ(createAt(1765000100), 0);
  EXPECT_TRUE(testing::fs::exists(live));
  EXPECT_FALSE(testing::fs::exists(gone));
}

TEST_F(CreateBackupTest, TheProgressBarIsDrawnOnlyOnATerminal) {
  for (bool terminal : {false, true}) {
    CreateOptions o;
    o.destination = pen();
    o.progress = terminal;
    std::ostringstream out, err;
    // No time is given, so both runs may fall within one second; the second archive then takes a
    // numbered name and still succeeds.
    ASSERT_EQ(createBackup(o, out, err), 0) << err.str();
    if (terminal) {
      // "\r" goes back to the start of the line and "\033[K" erases it, so each drawing replaces
      // the one before.
      EXPECT_NE(err.str().find("\r\033[Kgravando"), std::string::npos) << err.str();
      EXPECT_NE(err.str().find("100%"), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
}

}  // namespace
}  // namespace backup
