// The raw data grid over real tables, driven through the headless terminal.
#include "maintenance/data_browse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/cp850.h"
#include "engine/host_path.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/store_test_fixture.h"
#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "testing/screen_session.h"
#include "testing/station_process.h"
#include "toolkit/events.h"
#include "toolkit/form_reader.h"
#include "toolkit/windows.h"

namespace maintenance {
namespace {

using namespace terminal;  // key codes

// Whether another station gets the lock of goods record n now (a forked process).
bool anotherStationLocks(long n) {
  testkit::Station station([n] {
    engine::Workspace other;
    other.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
    other.go(n);
    // The result travels as the exit code, 0 for a lock obtained, because a forked child cannot
    // set a variable of the test. The child opens the table in its own workspace, so its request
    // competes with a lock held by the grid.
    return other.rlock() ? 0 : 1;
  });
  return station.exitCode() == 0;
}

// Each test queues its keys and checkpoints on the headless terminal first and then calls
// DATABROWSE, which consumes them in order. The script must therefore end with the Esc that leaves
// the grid, and strings filled by checkpoints hold nothing useful until DATABROWSE returns.
class DataBrowseTest : public store::testing::ShopFolderTest {
 protected:
  void SetUp() override {
    ShopFolderTest::SetUp();
    session_.emplace(term);
  }
  void TearDown() override {
    session_.reset();  // checks that the script ran out
    engine::db().closeAll();
    ShopFolderTest::TearDown();
  }
  // The goods are added before DATAINIT prepares the shared workspace, so the grid starts on a
  // table that already has them.
  void openShop(const std::vector<std::string>& goods) {
    addRecords(store::kEstoque, goods);
    store::DATAINIT(engine::db());
  }
  void type(std::string_view text) {
    // The cast keeps bytes above 127 positive; a negative char would not count as a character key
    // in the grid.
    for (char c : text) term.key(static_cast<unsigned char>(c));
  }
  // The status line's text (row 4, columns 32 to 75) when the script reaches this point.
  void status(std::string& into) {
    // DATABROWSE puts the window at row 2 with its right side at column 76, so the status row is 2
    // + 2 = 4 and the grid's right edge is 76 - 4 = 72. The delete mark starts at 72 - 40 = 32,
    // "Registro" at 43 and the record number at 52. Trimming drops the blank mark area when the
    // record is not deleted.
    term.checkpoint([this, &into] { into = std::string(core::trim(term.text(4, 32, 44))); });
  }
  void row(int r, std::string& into) {
    term.checkpoint([this, r, &into] { into = term.row(r); });
  }
  // Reads through a workspace of its own, so the answer comes from the table as stored and the
  // grid's current record does not move.
  std::string goodsName(long n) {
    engine::Workspace w;
    w.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
    w.go(n);
    return std::string(core::trimRight(w.str("NOME")));
  }

  terminal::HeadlessTerminal term;

 private:
  std::optional<testkit::ScreenSession> session_;
};

TEST_F(DataBrowseTest, ShowsEveryFieldWithTheStatusLineAndRestoresTheScreen) {
  openShop({"ARROZ", "FEIJAO"});
  const std::string before = term.screenText();
  std::string heading, separator, first, line;
  // The grid begins at row 2 + 3 = 5 with the headings, then the separator on row 6 and the first
  // record on row 7. Its first column is 2 + 2 = 4, hence the substr offsets below.
  row(5, heading);
  row(6, separator);
  row(7, first);
  status(line);
  term.key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_EQ(heading.substr(4, 11), "CODIGO NOME");
  EXPECT_EQ(separator.substr(4, 4), "----");
  EXPECT_NE(first.find("ARROZ"), std::string::npos);
  EXPECT_EQ(line, "Registro 1/2");
  EXPECT_EQ(term.screenText(), before);
  EXPECT_EQ(engine::db().currentArea(), store::kEstoque);
}

// With no records, run() starts from a Down of its own, so the append row is already open when the
// first scripted step is reached. The record is created only when the edit of NOME ends with
// Enter.
TEST_F(DataBrowseTest, AnEmptyTableOpensTheAppendRowAndATypedLetterStartsTheRecord) {
  openShop({});
  std::string opened;
  status(opened);
  term.key(kRight);  // to NOME
  type("Xicara");
  term.key(kEnter);
  term.key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_EQ(opened, "Registro                <novo>");
  EXPECT_EQ(engine::db().reccount(), 1);
  EXPECT_EQ(goodsName(1), "Xicara");
}

TEST_F(DataBrowseTest, TypedLetterOpensTheCellWithItAndEnterStoresAndMovesRight) {
  openShop({"banana", "caju"});
  std::string afterEdit;
  term.key(kRight);
  // The editor opens on the stored name and B overtypes its first letter, so "banana" becomes
  // "Banana" instead of being replaced by a lone B.
  type("B");
  term.key(kEnter);
  type("S");  // the next column now: TIPO
  term.key(kEnter);
  status(afterEdit);
  term.key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_EQ(goodsName(1), "Banana");
  engine::Workspace w;
  w.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
  EXPECT_EQ(w.str("TIPO"), "S");
  // Still record 1: Enter after an edit moves the highlight to the right, not down.
  EXPECT_EQ(afterEdit, "Registro 1/2");
}

TEST_F(DataBrowseTest, DelTwiceLeavesTheRecordAsItWasAndDelOnceThenAMoveHidesIt) {
  openShop({"ARROZ", "FEIJAO", "CAFE"});
  std::string flagged, cleared, afterMove;
  term.key(kDel);
  status(flagged);
  term.key(kDel);
  status(cleared);
  // Flags record 2, then leaves it and comes back. The flagged row stays on screen until the
  // highlight moves off it; the second Down then skips from record 1 to record 3.
  term.key(kDown).key(kDel).key(kUp).key(kDown);
  status(afterMove);
  term.key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_EQ(flagged, "<Deletado  Registro 1/3");
  EXPECT_EQ(cleared, "Registro 1/3");
  // The total stays 3 because the status line shows reccount(), which still counts the flagged
  // record.
  EXPECT_EQ(afterMove, "Registro 3/3") << "FEIJAO, flagged, is out of the view";
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), (std::vector<std::string>{"ARROZ", "*FEIJAO", "CAFE"}));
  EXPECT_TRUE(anotherStationLocks(2)) << "the flag change gave its lock back";
}

TEST_F(DataBrowseTest, EscInTheCellEditorLeavesTheFieldAndTheLockAsTheyWere) {
  openShop({"ARROZ", "FEIJAO"});
  bool lockedWhileEditing = false;
  term.key(kRight);
  type("Z");
  // Runs while the cell is open: DOGET takes the record lock before it starts the form and gives
  // it back after the edit has ended.
  term.checkpoint([&] { lockedWhileEditing = !anotherStationLocks(1); });
  // The first Esc abandons the cell edit, the second leaves the grid.
  term.key(kEsc).key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_TRUE(lockedWhileEditing);
  EXPECT_EQ(goodsName(1), "ARROZ");
  EXPECT_TRUE(anotherStationLocks(1));
}

TEST_F(DataBrowseTest, DownPastTheLastRecordOpensTheAppendRowAndUpLeavesIt) {
  openShop({"ARROZ"});
  std::string appendRow, back;
  term.key(kDown);
  status(appendRow);
  // Up in append mode only asks for a refresh, which goes to the last record and turns append mode
  // off.
  term.key(kUp);
  status(back);
  term.key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_EQ(appendRow, "Registro                <novo>");
  EXPECT_EQ(back, "Registro 1/1");
  // Moving onto the blank row creates nothing; DOGET appends only after a changed cell is
  // accepted.
  EXPECT_EQ(engine::db().reccount(), 1) << "nothing typed, nothing appended";
}

TEST_F(DataBrowseTest, AppendModeGoesOnRecordAfterRecordAndInsTogglesInsertMode) {
  openShop({"ARROZ"});
  bool insertOn = false;
  int shapeInAppend = 0;
  term.key(kDown).key(kRight);  // the append row, NOME
  // Ins at grid level acts only in append mode. It flips the shared form reader setting, and shape
  // 2 is the insert cursor.
  term.key(kIns).checkpoint([&] {
    insertOn = toolkit::formReader().settings.insert;
    shapeInAppend = term.cursorShape();
  });
  type("CAFE");
  // Enter stores CAFE and moves one column right. Down then opens a fresh blank row, because the
  // row just filled is now a real record, and Left returns to NOME for the next item.
  term.key(kEnter).key(kDown).key(kLeft);  // a second append row, back to NOME
  type("SAL");
  term.key(kEnter).key(kEsc);
  DATABROWSE(store::kEstoque);
  EXPECT_TRUE(insertOn);
  EXPECT_EQ(shapeInAppend, 2);
  EXPECT_EQ(store::testing::fileContents(store::kEstoque), (std::vector<std::string>{"ARROZ", "CAFE", "SAL"}));
  EXPECT_TRUE(anotherStationLocks(3)) << "the appended record's lock was given back";
}

// The blank row becomes one record as its cells are typed, however it was reached: Enter moves
// to the row's next column, and the status line numbers the new record.
TEST_F(DataBrowseTest, TheNewRowBecomesOneRecordCellAfterCell) {
  // The three ways in differ in how the grid's hit-bottom mark gets set. If it stayed set after
  // the blank row opened, NOVO ITEM and T would end up in two records.
  const struct {
    const char* how;
    std::vector<std::string> goods;
    std::vector<int> keys;  // to the blank row
  } cases[] = {
      {"Down past the last record", {"ARROZ"}, {kDown}},
      {"PgDn past the last record", {"ARROZ"}, {kPgDn, kPgDn}},
      {"an empty table", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Every pass rebuilds the goods table, so the tables left open by the pass before must be
    // closed before the file is removed and created again.
    engine::db().closeAll();
    const std::string goods = engine::hostPath(store::tableDef(store::kEstoque).path);
    std::filesystem::remove(goods);
    ASSERT_TRUE(engine::createTable(goods, store::tableDef(store::kEstoque).fields));  // empty again
    openShop(c.goods);
    std::string afterName, afterTipo;
    for (int key : c.keys) term.key(key);
    term.key(kRight);  // NOME
    type("NOVO ITEM");
    term.key(kEnter);
    status(afterName);
    type("T");  // TIPO, the next column
    term.key(kEnter);
    status(afterTipo);
    term.key(kEsc);
    DATABROWSE(store::kEstoque);
    std::vector<std::string> expected = c.goods;
    expected.push_back("NOVO ITEM");
    EXPECT_EQ(store::testing::fileContents(store::kEstoque), expected);
    engine::Workspace w;
    w.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
    w.goBottom();
    EXPECT_EQ(w.str("TIPO"), "T");
    // The new record is the last one, so its number equals the total: "2/2" after ARROZ, "1/1" in
    // the table that began empty.
    const std::string number = std::to_string(expected.size());
    EXPECT_EQ(afterName, "Registro " + number + "/" + number);
    EXPECT_EQ(afterTipo, "Registro " + number + "/" + number);
  }
}

// The cell editor covers its whole column: a shorter value leaves none of the old characters.
TEST_F(DataBrowseTest, TheCellEditorIsAsWideAsItsColumn) {
  openShop({"ARROZ"});
  std::string heading, editing;
  for (int i = 0; i < 6; ++i) term.key(kRight);  // PRECOCUSTO: its heading is wider than the field
  type("5");
  row(5, heading);
  row(7, editing);
  term.key(kEnter).key(kEsc);
  DATABROWSE(store::kEstoque);
  const std::size_t cell = heading.find("PRECOCUSTO");
  ASSERT_NE(cell, std::string::npos) << heading;
  // The heading makes the cell ten columns wide and the editor takes eight, so editing starts 10 -
  // 8 = 2 columns in. The eleventh character is the blank between columns.
  EXPECT_EQ(editing.substr(cell, 11), "  5    .   ") << "the number as typed, at the right of its cell, and nothing else";
}

TEST_F(DataBrowseTest, ANumberFillingItsFieldIsStoredWithoutAnEngineError) {
  openShop({"ARROZ"});
  for (int i = 0; i < 7; ++i) term.key(kRight);  // PROMOCAO, three positions
  // The sign counts as a position: "-99" uses all three, the tightest value that must still be
  // stored.
  type("-99");
  term.key(kEnter).key(kEsc);
  DATABROWSE(store::kEstoque);
  engine::Workspace w;
  w.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
  EXPECT_EQ(w.num("PROMOCAO"), -99);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DataBrowseTest, AValueWiderThanItsFieldIsRefusedWithAMessage) {
  struct Case {
    engine::FieldSpec fieldDef;
    core::Value value;
    bool fits;
  };
  // Each limit is tried from both sides where a sign or digit matters: 99999.99 takes exactly
  // eight positions, and its negative needs a ninth. The check is called directly, without the
  // editor's buffer limiting what can be typed.
  const Case cases[] = {
      {{"PROMOCAO", 'N', 3, 0}, core::Value::number(-99, 3), true},
      {{"PROMOCAO", 'N', 3, 0}, core::Value::number(1000, 4), false},
      {{"XPRECO", 'N', 8, 2}, core::Value::number(99999.99, 8, 2), true},
      {{"XPRECO", 'N', 8, 2}, core::Value::number(-99999.99, 9, 2), false},
      {{"NOME", 'C', 5, 0}, core::Value("ABCDE"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.natural());
    std::string shown;
    // Only a refusal opens a message box that waits for a key. An Enter queued for a value that
    // fits would remain unread, and the session checks at the end that the script ran out.
    if (!c.fits) {
      term.checkpoint([&] { shown = term.screenText(); });
      term.key(kEnter);
    }
    EXPECT_EQ(cellValueFits(c.fieldDef, c.value), c.fits);
    if (!c.fits) {
      EXPECT_NE(shown.find("Valor grande demais para o campo " + c.fieldDef.name + "."), std::string::npos) << shown;
      EXPECT_NE(shown.find("O campo aceita " + std::to_string(c.fieldDef.width) + " posições"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace maintenance
