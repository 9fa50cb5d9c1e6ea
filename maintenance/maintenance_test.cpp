// The goods re-organisation and the accounting disk, on real tables in a shop folder; the
// screens through the headless terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/host_path.h"
#include "maintenance/accounting_disk_screen.h"
#include "maintenance/reorganization_screen.h"
#include "store/accounting_disk.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/goods_reorganization.h"
#include "store/locks.h"
#include "store/store_test_fixture.h"
#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "testing/failing_steps.h"
#include "testing/screen_session.h"
#include "testing/station_process.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace maintenance {
namespace {

namespace fs = std::filesystem;
using engine::faults::Op;
using engine::testing::FailingSteps;

// Reads in binary so that tables compare byte for byte. A file that cannot be opened gives an
// empty string, so two missing files would compare equal; the disk tests also count the files in
// the folder.
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Relative, like the other paths in these tests, so it is found from the current directory.
const fs::path kGoodsFile = "dados/estoque.dbf";
// The goods as fileContents lists them, in file order, with an asterisk before a record that is
// marked deleted but still in the file.
const std::vector<std::string> kUnsorted = {"banana", "*ABACAXI", "Abacate", "caju", "BETERRABA"};

// Joins the shop folder to a scripted terminal. A test first queues keys and checkpoints on term,
// then calls the screen, which uses them up in that order; the texts captured on the way are
// checked after the screen returns.
class MaintenanceTest : public store::testing::ShopFolderTest {
 protected:
  void SetUp() override {
    ShopFolderTest::SetUp();
    session_.emplace(term);
  }
  // The order matters: injected faults go first so that closing the tables meets none of them, and
  // the tables are closed before the base fixture does its own teardown.
  void TearDown() override {
    engine::faults::inject({});
    session_.reset();  // checks that the script ran out
    engine::db().closeAll();
    ShopFolderTest::TearDown();
  }
  void openShop() { store::DATAINIT(engine::db()); }
  // The goods of kUnsorted, ABACAXI deleted during the run (start-up compaction has passed).
  void openShopWithGoods() {
    // The records are added before the shop opens, with ABACAXI still a live one; the mark is set
    // below, on the open table.
    addRecords(store::kEstoque, {"banana", "ABACAXI", "Abacate", "caju", "BETERRABA"});
    openShop();
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.locate([&w] { return w.str("NOME").starts_with("ABACAXI"); });
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps NET_DEL from
    // marking whatever record is current when nothing was found.
    ASSERT_TRUE(w.found());
    // Only marks the record: it stays in the file, as kUnsorted shows, until a re-organisation
    // drops it.
    store::NET_DEL(w);
  }
  // Every text on screen while the script reaches this point, joined by line feeds.
  void captureScreen(std::string& into) {
    // The string is filled when the script gets here, not at this call, so it must outlive the
    // screen routine and is empty until that runs.
    term.checkpoint([this, &into] { into = term.screenText(); });
  }

  // Declared before session_, which is built on it, so that the session is destroyed first.
  terminal::HeadlessTerminal term;

 private:
  std::optional<testkit::ScreenSession> session_;
};

// ---- ORGANIZAR

TEST_F(MaintenanceTest, ReorganizingSortsByNameIgnoringCaseAndDropsDeletedRecords) {
  openShopWithGoods();
  auto& w = engine::db();
  // Another area is made current so that the check on currentArea below shows the routine
  // selecting the goods by itself.
  w.select(store::kCliente);
  EXPECT_EQ(store::reorganizeGoods().kind, store::ReorganizeResult::Done);
  // A plain byte order would put BETERRABA before banana, since capitals come before small
  // letters; with case ignored, "ba" comes before "be".
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), (std::vector<std::string>{"Abacate", "banana", "BETERRABA", "caju"}));
  EXPECT_EQ(w.currentArea(), store::kEstoque);
  EXPECT_TRUE(w.used());
  EXPECT_EQ(w.filterText(), store::kRestingFilterText);
  EXPECT_EQ(w.recno(), 1);
  EXPECT_FALSE(fs::exists("backup.dbf"));
  EXPECT_TRUE(errors.empty());
  // The area is shared again: another station opens the table beside it.
  engine::Workspace other;
  other.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
  EXPECT_TRUE(other.used());
}

// What a re-organisation killed midway left (its sorted copy, the scratch files of a writer
// that is gone) goes at the next one; records an unfinished append left beyond the goods
// file's header count are dropped by it and noted in error.log.
TEST_F(MaintenanceTest, ReorganizingClearsWhatAKilledOneLeftAndNotesRecordsDropped) {
  openShopWithGoods();
  // The table is closed before its bytes are changed behind the engine's back, and opened again by
  // hand further down.
  engine::db().closeAll();
  std::string goods = fileBytes(kGoodsFile);
  // Byte 4 is the lowest byte of the record count in a DBF header. The file holds five records; a
  // count of 4 keeps banana, ABACAXI, Abacate and caju, and leaves the fifth outside.
  goods[4] = 4;  // BETERRABA lies beyond the count
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the table is opened again.
  std::ofstream(kGoodsFile, std::ios::binary | std::ios::trunc) << goods;
  // The number in a scratch name is a process id, here one that no process has, so both files
  // count as left by a dead writer.
  const std::string deadSort = "backup.dbf.~999999999-0", deadCopy = "dados/estoque.dbf.~999999999-copy";
  for (const std::string& f : {std::string("backup.dbf"), deadSort, deadCopy}) std::ofstream(f) << "a copy of the goods";
  auto& w = engine::db();
  w.select(store::kEstoque);
  w.use(store::tableDef(store::kEstoque).path, engine::OpenMode::Shared);
  EXPECT_EQ(store::reorganizeGoods().kind, store::ReorganizeResult::Done);
  // Of the four counted records ABACAXI is marked deleted, so three remain.
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), (std::vector<std::string>{"Abacate", "banana", "caju"}));
  for (const std::string& f : {std::string("backup.dbf"), deadSort, deadCopy}) EXPECT_FALSE(fs::exists(f)) << f;
  // One notice for one record: ABACAXI, dropped because it was deleted, is not counted in it.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(core::cp850ToUtf8(notices[0].description).find("1 registro além do total do cabeçalho"), std::string::npos);
  EXPECT_EQ(notices[0].fileName, "dados/estoque.dbf");
  EXPECT_TRUE(errors.empty());
}

// Renaming a new file over the link itself would turn the link into a plain file and leave the
// real table old, so the replacement has to happen at the link's target.
TEST_F(MaintenanceTest, TheNewGoodsFileKeepsTheOldOnesModeAndSymbolicLink) {
  addRecords(store::kEstoque, {"caju", "Abacate"});
  fs::rename(kGoodsFile, "dados/mercadorias.dbf");
  // A relative link target is read from the link's own folder, so it is given without "dados/".
  fs::create_symlink("mercadorias.dbf", kGoodsFile);
  // Mode 0660 is not what a new file gets under the common umask 022 (0644), so a replacement that
  // merely took the default would be caught.
  fs::permissions("dados/mercadorias.dbf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::group_write);
  openShop();
  EXPECT_EQ(store::reorganizeGoods().kind, store::ReorganizeResult::Done);
  EXPECT_TRUE(fs::is_symlink(kGoodsFile));
  EXPECT_EQ(fs::status("dados/mercadorias.dbf").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), (std::vector<std::string>{"Abacate", "caju"}));
}

// One failure to inject and what the user must be told: the step, the errno it fails with, and a
// piece of the message line that errno has to lead to.
struct Fault {
  const char* name;
  Op step;
  const char* file;  // the final file whose step fails; "" for any
  int error;
  const char* cause;
};

// Runs the re-organisation once per fault on the same table. Since each failure must leave the
// file byte for byte as it was, the next case starts from the same goods without setting them up
// again.
TEST_F(MaintenanceTest, AFaultAtAnyStepLeavesTheOldTableWholeAndSaysSo) {
  const std::vector<Fault> faults = {
      {"copy not complete, disk full", Op::Write, "", ENOSPC, "disco está cheio"},
      {"before the sync", Op::Sync, "", EIO, "erro ao gravar"},
      {"scratch table not in place", Op::Rename, "backup.dbf", EACCES, "permissão"},
      {"before the rename over the table", Op::Rename, "estoque.dbf", EROFS, "permissão"},
  };
  openShopWithGoods();
  const std::string before = fileBytes(kGoodsFile);
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // Held in an optional so that the fault can be lifted right after the run, before the checks
    // touch the files.
    std::optional<FailingSteps> fault(std::in_place, f.step, f.error, f.file);
    const store::ReorganizeResult result = store::reorganizeGoods();
    // Shows that the step was really reached; without it, a fault that never struck would be
    // harder to tell from a wrong result.
    EXPECT_GT(fault->failed(), 0);
    fault.reset();
    EXPECT_EQ(result.kind, store::ReorganizeResult::Failed);
    EXPECT_EQ(result.osCode, f.error);
    EXPECT_EQ(fileBytes(kGoodsFile), before);
    EXPECT_FALSE(fs::exists("backup.dbf"));
    // Counting the entries finds a leftover under any name, but only in the shop folder itself, as
    // the iterator does not go into subfolders.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "scratch files left";
    EXPECT_EQ(engine::db().filterText(), store::kRestingFilterText);
    const std::vector<std::string> lines = reorganizeMessage(result);
    // An ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(core::cp850ToUtf8(lines[1]).find(f.cause), std::string::npos) << core::cp850ToUtf8(lines[1]);
    EXPECT_EQ(core::cp850ToUtf8(lines[2]), "O arquivo de mercadorias não foi alterado.");
  }
  EXPECT_TRUE(errors.empty()) << "failures are told by the routine, not by the error handler";
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), kUnsorted);
  // The reading flag decides before the error code does: EIO alone would give "Houve um erro ao
  // gravar no disco."
  const std::vector<std::string> unreadable = reorganizeMessage({store::ReorganizeResult::Failed, EIO, true});
  EXPECT_EQ(core::cp850ToUtf8(unreadable[1]), "Houve um erro ao ler o arquivo.");
}

TEST_F(MaintenanceTest, AnotherStationHoldingTheGoodsOpenIsToldAndNothingWaits) {
  openShopWithGoods();
  const std::string before = fileBytes(kGoodsFile);
  // The two signals fix the order: opened tells that the other station has the table, done lets it
  // go. The station exits with 0 only if its table is still open at the end.
  testkit::Signal opened, done;
  testkit::Station station([&] {
    engine::Workspace mine;
    mine.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
    opened.post();
    done.wait();
    return mine.used() ? 0 : 1;
  });
  // Without this wait the re-organisation could run before the other station has opened the table,
  // and succeed.
  opened.wait();
  std::string screen;
  // Enter closes the warning and "s" confirms; the Enter queued after the capture closes the
  // failure message.
  term.key(terminal::kEnter).key('s');
  term.checkpoint([] {});  // reached while "Desligando banco de dados..." waits its 0.3 s
  captureScreen(screen);
  term.key(terminal::kEnter);
  ORGANIZAR();
  // Posted only after ORGANIZAR has returned, so a routine that waited for the other station to
  // close the table would hang here instead of passing.
  done.post();
  EXPECT_EQ(station.exitCode(), 0);
  EXPECT_NE(screen.find("O arquivo de mercadorias está aberto em outro terminal."), std::string::npos) << screen;
  EXPECT_NE(screen.find("O arquivo de mercadorias não foi alterado."), std::string::npos);
  EXPECT_EQ(fileBytes(kGoodsFile), before);
  EXPECT_TRUE(engine::db().used());
  EXPECT_EQ(term.windowCount(), 1);
}

// Both answers run on the same goods: "n" has to leave the bytes alone, and then "s" sorts them,
// which shows that the refusal was not due to a table that could not be sorted.
TEST_F(MaintenanceTest, OrganizarAnsweredNoChangesNothingAndYesSorts) {
  openShopWithGoods();
  const std::string before = fileBytes(kGoodsFile);
  std::string warning, question;
  // Captured before the Enter that closes the warning; the second capture comes after it, when the
  // question is up.
  captureScreen(warning);
  term.key(terminal::kEnter);
  captureScreen(question);
  term.key('n');
  ORGANIZAR();
  EXPECT_NE(warning.find("Desligue todos os terminais e pressione enter !!!"), std::string::npos);
  EXPECT_NE(question.find("Confirma organização de dados ?"), std::string::npos);
  EXPECT_EQ(fileBytes(kGoodsFile), before);

  term.key(terminal::kEnter).key('s');
  ORGANIZAR();
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), (std::vector<std::string>{"Abacate", "banana", "BETERRABA", "caju"}));
  EXPECT_EQ(term.windowCount(), 1);
}

// ---- CONTDISCO

class AccountingDiskTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    // Makes drive A: a folder beside the shop's own. It is not created here: each test makes it,
    // fills it or leaves it missing, which stands for an empty drive.
    setenv("ESTOQUE_DRIVE_A", "pendrive", 1);
  }
  void TearDown() override {
    unsetenv("ESTOQUE_DRIVE_A");
    MaintenanceTest::TearDown();
  }
  // "s" answers the first question and Enter the box that follows it; a test that answers "n"
  // queues no Enter, as that box is then not reached.
  void answerYesAndOk() { term.key('s').key(terminal::kEnter); }
};

const std::vector<std::pair<const char*, const char*>> kDiskCopies = {
    {"dados/estoque.dbf", "estoque.cpy"}, {"dados/cliente.dbf", "cliente.cpy"}, {"dados/saida.dbf", "saida.cpy"},
    {"dados/entradas.dbf", "entradas.cpy"}, {"dados/fornec.dbf", "fornec.cpy"},
};

TEST_F(AccountingDiskTest, AnEmptyDiskReceivesTheFiveTablesWhole) {
  addRecords(store::kCliente, {"MARIA", "JOSE"});
  openShopWithGoods();
  fs::create_directory("pendrive");
  answerYesAndOk();
  CONTDISCO();
  for (const auto& [table, copy] : kDiskCopies) EXPECT_EQ(fileBytes(fs::path("pendrive") / copy), fileBytes(table)) << copy;
  // Exactly five entries, so no scratch file stays beside the copies.
  EXPECT_EQ(std::distance(fs::directory_iterator("pendrive"), fs::directory_iterator()), 5);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(AccountingDiskTest, ADiskHoldingAFileIsRefusedAndNothingIsCopied) {
  openShop();
  fs::create_directory("pendrive");
  // One small file with a foreign name is enough for the disk to be refused.
  std::ofstream("pendrive/notas.txt") << "x";
  std::string refusal;
  answerYesAndOk();
  captureScreen(refusal);
  term.key(terminal::kEnter);
  CONTDISCO();
  EXPECT_NE(refusal.find("O disco da unidade A: não está fomatado"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator("pendrive"), fs::directory_iterator()), 1);
}

// A disk holding nothing but part of a set (some of the five copies, the scratch file of a copy
// whose writer is gone) is the accounting disk's own unfinished work; anything else, a finished
// set included, is a disk in use.
TEST_F(AccountingDiskTest, WhatTheDiskHolds) {
  const std::string dead = ".~999999999-copy";  // no such process
  // The id of the test's own process, which is certainly running, so this scratch file belongs to
  // a live writer and the disk counts as in use.
  const std::string running = ".~" + std::to_string(getpid()) + "-copy";
  const std::vector<std::string> all = {"estoque.cpy", "cliente.cpy", "saida.cpy", "entradas.cpy", "fornec.cpy"};
  struct Case {
    const char* what;
    std::vector<std::string> files;
    store::DiskHolds holds;
  };
  // Each case is a list of file names, since the content written is the same "x" for all. The full
  // set and the pair of copies differ only in number: five is a finished set, two an unfinished
  // one.
  const Case cases[] = {
      {"nothing", {}, store::DiskHolds::Nothing},
      {"a file of its own", {"notas.txt"}, store::DiskHolds::OtherFiles},
      {"a desktop's hidden folder", {".Trash-1000"}, store::DiskHolds::OtherFiles},
      {"two copies", {"estoque.cpy", "cliente.cpy"}, store::DiskHolds::UnfinishedCopy},
      {"a copy as a FAT disk shows it", {"ESTOQUE.CPY"}, store::DiskHolds::UnfinishedCopy},
      {"a copy and one that died", {"estoque.cpy", "cliente.cpy" + dead}, store::DiskHolds::UnfinishedCopy},
      {"only a copy that died", {"estoque.cpy" + dead}, store::DiskHolds::UnfinishedCopy},
      {"a copy being written", {"estoque.cpy" + running}, store::DiskHolds::OtherFiles},
      {"the whole set", all, store::DiskHolds::OtherFiles},
      {"two copies and a file of its own", {"estoque.cpy", "cliente.cpy", "notas.txt"}, store::DiskHolds::OtherFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty folder, so that names from the case before do not count.
    fs::remove_all("pendrive");
    fs::create_directory("pendrive");
    for (const std::string& f : c.files) std::ofstream(fs::path("pendrive") / f) << "x";
    EXPECT_EQ(store::whatDiskHolds(), c.holds);
  }
}

// Asked about a disk with an unfinished set: "Sim" makes the whole set again, the leftovers of
// the copy that died gone; "Não" leaves the disk as it is.
TEST_F(AccountingDiskTest, AnUnfinishedSetIsMadeAgainWhenAsked) {
  addRecords(store::kCliente, {"MARIA"});
  openShop();
  // The disk is built anew for each answer, so the two do not depend on each other.
  for (const char* answer : {"n", "s"}) {
    SCOPED_TRACE(answer);
    fs::remove_all("pendrive");
    fs::create_directory("pendrive");
    // A copy under its FAT name, in capitals, and a dead writer's scratch file: two entries that
    // together must read as an unfinished set.
    std::ofstream("pendrive/ESTOQUE.CPY") << "an old copy";
    std::ofstream("pendrive/cliente.cpy.~999999999-copy") << "half a copy";
    std::string question;
    answerYesAndOk();
    captureScreen(question);
    term.key(answer[0]);
    CONTDISCO();
    EXPECT_NE(question.find("O disco da unidade A: tem uma cópia que não terminou."), std::string::npos) << question;
    EXPECT_NE(question.find("Refazer a cópia ?"), std::string::npos);
    if (answer[0] == 'n') {
      EXPECT_EQ(std::distance(fs::directory_iterator("pendrive"), fs::directory_iterator()), 2);
      continue;
    }
    for (const auto& [table, copy] : kDiskCopies) EXPECT_EQ(fileBytes(fs::path("pendrive") / copy), fileBytes(table)) << copy;
    // Five and no more: on a file system that tells case apart, an ESTOQUE.CPY left beside the new
    // estoque.cpy would make six.
    EXPECT_EQ(std::distance(fs::directory_iterator("pendrive"), fs::directory_iterator()), 5);
  }
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(term.scriptLeft(), 0u);
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(AccountingDiskTest, AnsweringNoAsksNothingMore) {
  openShop();
  fs::create_directory("pendrive");
  term.key('n');
  CONTDISCO();
  // The single key was used and no further question asked for another.
  EXPECT_EQ(term.scriptLeft(), 0u);
  EXPECT_TRUE(fs::is_empty("pendrive"));
}

// A copy that fails goes to the error handler naming the file on drive A: (or the table that
// could not be read) and the reason, in Portuguese; "Normal" stops the copying, no part of a
// table is left, and the screen says what the disk holds.
TEST_F(AccountingDiskTest, AFailedCopyNamesItsFileAndTheReasonAndTheDiskIsToldUnfinished) {
  // One failure and all it should lead to. The list of copies is in alphabetical order, because
  // the names found on the disk are sorted before they are compared.
  struct Case {
    const char* what;
    // A function and not the fault itself, so that the fault begins only when its own case runs,
    // after the shop has been opened.
    std::function<std::optional<FailingSteps>()> fault;
    const char* named;   // the file the error names
    const char* reason;  // in the error's description
    std::vector<std::string> copied;
    const char* said;    // by the screen after "Normal"
  };
  auto noFault = [] { return std::optional<FailingSteps>(); };
  const Case cases[] = {
      {"no disk in the drive", noFault, "pendrive/estoque.cpy", "Não há disco na unidade A:", {},
       "Nenhuma cópia foi gravada no disco da unidade A:."},
      {"a full disk",
       [] { return std::optional<FailingSteps>(std::in_place, Op::Sync, ENOSPC, "saida.cpy"); },
       "pendrive/saida.cpy", "O disco da unidade A: está cheio", {"cliente.cpy", "estoque.cpy"},
       "tem só parte das cópias (2 de 5)."},
      {"a protected disk",
       [] { return std::optional<FailingSteps>(std::in_place, Op::Create, EROFS, "estoque.cpy"); },
       "pendrive/estoque.cpy", "O disco da unidade A: está protegido contra gravação", {},
       "Nenhuma cópia foi gravada no disco da unidade A:."},
      {"an unreadable table", noFault, "dados/entradas.dbf", "O arquivo não existe",
       {"cliente.cpy", "estoque.cpy", "saida.cpy"}, "tem só parte das cópias (3 de 5)."},
  };
  openShop();
  // One case removes this table; the saved bytes are written back after each pass so that the next
  // one finds it.
  const std::string inflows = fileBytes("dados/entradas.dbf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    fs::remove_all("pendrive");
    // Wrapped in std::string so that the texts are compared and not the pointers.
    if (c.what != std::string("no disk in the drive")) fs::create_directory("pendrive");
    if (c.what == std::string("an unreadable table")) fs::remove("dados/entradas.dbf");
    std::optional<FailingSteps> fault = c.fault();
    std::string said;
    answerYesAndOk();
    captureScreen(said);
    term.key(terminal::kEnter);
    CONTDISCO();
    // Lifted before the table is restored and the disk is looked at, so that the checks work on
    // real file operations.
    fault.reset();
    std::ofstream("dados/entradas.dbf", std::ios::binary) << inflows;
    ASSERT_EQ(errors.size(), 1u);
    const engine::ErrorInfo& e = errors[0];
    EXPECT_EQ(e.fileName, c.named);
    EXPECT_NE(core::cp850ToUtf8(e.description).find(c.reason), std::string::npos) << core::cp850ToUtf8(e.description);
    EXPECT_TRUE(e.canRetry && e.canDefault);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    std::vector<std::string> onDisk;
    if (fs::exists("pendrive"))
      for (const auto& f : fs::directory_iterator("pendrive")) onDisk.push_back(f.path().filename().string());
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, c.copied) << "no part of a table is left";
    // With no copy written the disk counts as empty, so a later run need not ask about an
    // unfinished set.
    EXPECT_EQ(store::whatDiskHolds(), c.copied.empty() ? store::DiskHolds::Nothing : store::DiskHolds::UnfinishedCopy);
    EXPECT_EQ(term.windowCount(), 1);
  }
}

// "Ignorar" tries the copy again: once the disk has room, the set is whole.
TEST_F(AccountingDiskTest, IgnorarTriesTheCopyAgain) {
  openShop();
  fs::create_directory("pendrive");
  // Fails the second copy of the set, so the retry comes when estoque.cpy is already done.
  std::optional<FailingSteps> fault(std::in_place, Op::Write, ENOSPC, "cliente.cpy");
  // Replaces the hook for this test: it records the error, lifts the fault and answers Retry, so
  // the same copy then succeeds and the error count stays at one.
  engine::setErrorHook([&](const engine::ErrorInfo& info) {
    errors.push_back(info);
    fault.reset();  // room was made on the disk
    return engine::ErrorAnswer::Retry;
  });
  answerYesAndOk();
  CONTDISCO();
  EXPECT_EQ(errors.size(), 1u);
  for (const auto& [table, copy] : kDiskCopies) EXPECT_EQ(fileBytes(fs::path("pendrive") / copy), fileBytes(table)) << copy;
  EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
}  // namespace maintenance
