// The engine under failing and stopping file steps. A station crashed at every write, sync,
// rename or file creation of an append, an update, a compaction, a sort and a sorted copy
// written over its table leaves tables that open, here and in an independent reader, with every
// change it released; disk full and I/O errors on those steps reach the error hook and leave
// the table as it was or as intended.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/cp850.h"
#include "engine/engine_fixture.h"
#include "testing/crash_points.h"
#include "testing/python_reader.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;  // the NOME of each live record, in file order
using Release = std::function<void(const std::string&)>;

// One operation on the table "t.dbf" (CARLOS, ANA deleted, BETO) and the file it changes.
struct Operation {
  const char* name;
  const char* file;  // "t.dbf" or the sort's target
  std::function<void(Workspace&, const std::string& folder, const Release&)> run;
  std::optional<Names> before;  // nullopt: the file does not exist before
  Names after;
};

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all = {
      {"append", "t.dbf",
       [](Workspace& ws, const std::string& dir, const Release& release) {
         ws.use(dir + "/t.dbf", OpenMode::Shared);
         ws.append([&] { ws.put("NOME", "DORA"); });
         ws.unlock();
         release("append");
       },
       Names{"CARLOS", "BETO"}, {"CARLOS", "BETO", "DORA"}},
      {"update", "t.dbf",
       [](Workspace& ws, const std::string& dir, const Release& release) {
         ws.use(dir + "/t.dbf", OpenMode::Shared);
         ws.go(3);
         ws.waitLock();
         ws.put("NOME", "BETINA");
         ws.unlock();
         release("update");
       },
       Names{"CARLOS", "BETO"}, {"CARLOS", "BETINA"}},
      {"pack", "t.dbf",
       [](Workspace& ws, const std::string& dir, const Release& release) {
         ws.use(dir + "/t.dbf", OpenMode::Exclusive);
         ws.pack();
         ws.close();
         release("pack");
       },
       Names{"CARLOS", "BETO"}, {"CARLOS", "BETO"}},
      {"sort", "s.dbf",
       [](Workspace& ws, const std::string& dir, const Release& release) {
         ws.use(dir + "/t.dbf", OpenMode::Shared);
         ws.sortTo(dir + "/s.dbf", {SortKey{"NOME"}});
         release("sort");
       },
       std::nullopt, {"BETO", "CARLOS"}},
      {"sort and copy over", "t.dbf",
       [](Workspace& ws, const std::string& dir, const Release& release) {
         ws.use(dir + "/t.dbf", OpenMode::Exclusive);
         ws.sortTo(dir + "/s.dbf", {SortKey{"NOME"}});
         ws.close();
         copyFile(dir + "/s.dbf", dir + "/t.dbf");
         release("copy");
       },
       Names{"CARLOS", "BETO"}, {"BETO", "CARLOS"}},
  };
  return all;
}

class FaultTest : public EngineTest {
 protected:
  core::testing::TempFolder::Storage storage() const override { return core::testing::TempFolder::Storage::Memory; }

  std::string folder() const {
    const std::string p = path("t.dbf");
    return p.substr(0, p.rfind('/'));
  }

  void makeTable() {
    std::remove(path("t.dbf").c_str());
    std::remove(path("s.dbf").c_str());
    makeGoods("t.dbf", {"CARLOS", "ANA", "BETO"});
    Workspace ws;
    ws.use(path("t.dbf"), OpenMode::Exclusive);
    ws.go(2);
    ws.deleteRecord();
    ws.close();
  }

  // The live records of the file as the engine reads it; nullopt when it does not exist.
  std::optional<Names> namesIn(const std::string& file) {
    if (!fileExists(file)) return std::nullopt;
    Workspace ws;
    ws.use(file, OpenMode::Shared);
    if (!ws.used()) return Names{"<does not open>"};
    Names names;
    for (ws.goTop(); !ws.eof(); ws.skip())
      if (!ws.deleted()) names.emplace_back(core::trim(ws.str("NOME")));
    return names;
  }

  // Whether every record the header counts is whole in the file (the independent reader is not
  // needed to see a count written ahead of its record).
  bool headerCountsOnlyWholeRecords(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[12] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return true;  // not there, or no header yet
    const long count = h[4] | h[5] << 8 | h[6] << 16 | static_cast<long>(h[7]) << 24;
    const long headerLength = h[8] | h[9] << 8, recordLength = h[10] | h[11] << 8;
    in.seekg(0, std::ios::end);
    return static_cast<long>(in.tellg()) >= headerLength + count * recordLength;
  }

  // Keeps a copy of the file and the count the engine sees in it, for the independent reader.
  void keepForIndependentReader(const std::string& file, const std::string& where) {
    if (!fileExists(file)) return;
    Workspace ws;
    ws.use(file, OpenMode::Shared);
    const std::string copy = path("kept" + std::to_string(kept_.size()) + ".dbf");
    copyFile(file, copy);
    kept_.push_back({copy, where, ws.reccount()});
  }

  // The header count of each kept file and the records the independent reader finds: a header
  // that counts a record not in the file fails the other programs reading the shop's tables.
  void expectIndependentReaderAgrees() {
    if (kept_.empty() || !pythonHas("dbfread")) return;
    std::string py = path("count.py");
    std::ofstream(py) << "import sys, dbfread\n"
                         "for p in sys.argv[1:]:\n"
                         "  t = dbfread.DBF(p, encoding='cp850')\n"
                         "  print(t.header.numrecords, len(list(t)) + len(list(t.deleted)))\n";
    std::string command = std::string(kPython) + " " + py;
    for (const Kept& k : kept_) command += " " + k.copy;
    std::istringstream out(commandOutput(command + " 2>&1"));
    for (const Kept& k : kept_) {
      long header = -1, found = -1;
      out >> header >> found;
      EXPECT_EQ(header, k.engineCount) << k.where << ": the header counts what the engine does not see";
      EXPECT_TRUE(found == header || found == header + 1) << k.where << ": header " << header << ", records " << found;
    }
  }

  struct Kept {
    std::string copy, where;
    long engineCount;
  };
  std::vector<Kept> kept_;
};

TEST_F(FaultTest, CrashAtEveryStepLeavesTablesThatOpenWithEveryReleasedChange) {
  for (const Operation& op : operations()) {
    for (CrashModel model : {CrashModel::Process, CrashModel::Machine}) {
      for (int step = 1;; ++step) {
        const std::string where = std::string(op.name) + ", " + modelName(model) + " at step " + std::to_string(step);
        makeTable();
        CrashRun run = runUntilStep(step, model, path("steps.log"), [&](const Release& release) {
          Workspace ws;
          op.run(ws, folder(), release);
        });
        const std::optional<Names> names = namesIn(path(op.file));
        if (!run.released.empty()) {
          EXPECT_EQ(names, op.after) << where << ": a released change is lost";
        } else {
          EXPECT_TRUE(names == op.before || names == op.after) << where;
        }
        if (op.file != std::string("t.dbf")) {
          EXPECT_EQ(namesIn(path("t.dbf")), (Names{"CARLOS", "BETO"})) << where;
        }
        EXPECT_TRUE(headerCountsOnlyWholeRecords(path(op.file))) << where << ": the header counts a record not written";
        keepForIndependentReader(path(op.file), where);
        if (!run.crashed) {
          EXPECT_FALSE(run.released.empty()) << where << ": completed without releasing";
          EXPECT_GT(step, 2) << op.name << " takes more than two file steps";
          break;
        }
        ASSERT_LT(step, 200) << op.name << " never completes";
      }
    }
  }
  expectIndependentReaderAgrees();
  EXPECT_TRUE(errors.empty());
}

// Disk full and I/O errors on every write, sync or rename of the operation: each failure
// reaches the error hook with its errno, and the table opens as it was or as intended, and
// takes the next append.
TEST_F(FaultTest, FailedWritesSyncsAndRenamesReachTheErrorHookAndDamageNoTable) {
  struct Fault {
    faults::Op op;
    int err;
    const char* name;
  };
  const Fault faults[] = {
      {faults::Op::Write, ENOSPC, "disk full on write"}, {faults::Op::Write, EIO, "I/O error on write"},
      {faults::Op::Sync, EIO, "I/O error on sync"},      {faults::Op::Sync, ENOSPC, "disk full on sync"},
      {faults::Op::Rename, EIO, "I/O error on rename"},  {faults::Op::Rename, ENOSPC, "disk full on rename"},
      {faults::Op::Create, ENOSPC, "disk full on create"},
  };
  for (const Operation& op : operations()) {
    for (const Fault& fault : faults) {
      const std::string where = std::string(op.name) + ", " + fault.name;
      makeTable();
      errors.clear();
      int failed = 0;
      faults::inject([&](const faults::Step& step) {
        if (step.op != fault.op) return faults::Answer{};
        ++failed;
        return faults::Answer{faults::Fault::Fail, fault.err};
      });
      {
        Workspace ws;
        op.run(ws, folder(), [](const std::string&) {});
      }
      faults::inject({});
      EXPECT_EQ(failed > 0, !errors.empty()) << where << ": " << failed << " failed steps, " << errors.size() << " errors";
      // Later failures may follow from the first (a copy of a sort that was not written).
      if (!errors.empty()) {
        EXPECT_EQ(errors.front().osCode, fault.err) << where << ": " << errors.front().description;
      }
      errors.clear();
      const std::optional<Names> names = namesIn(path(op.file));
      EXPECT_TRUE(names == op.before || names == op.after) << where;
      EXPECT_EQ(namesIn(path("t.dbf")).has_value(), true) << where;
      keepForIndependentReader(path("t.dbf"), where);
      Workspace ws;
      ws.use(path("t.dbf"), OpenMode::Shared);
      ws.append([&] { ws.put("NOME", "EVA"); });
      ws.close();
      const Names after = namesIn(path("t.dbf")).value_or(Names{});
      EXPECT_EQ(after.empty() ? "" : after.back(), "EVA") << where << ": the table takes no append after the failure";
      EXPECT_TRUE(errors.empty()) << where;
    }
  }
  expectIndependentReaderAgrees();
}

}  // namespace
}  // namespace engine::testing
