/*
 * Runs the table grid over a real goods table with scripted keys, then checks the screen, the
 * record pointer, the returned position and the calls the callback received. The script is queued
 * before the grid starts, because an open grid runs until a key or the callback's answer closes
 * it; checks given to whileWaiting take their turn among the keys and see the screen while the
 * grid is still open. The recorder logs each call and passes keys other than Esc to onKey, where a
 * test plays the screen that edits, moves or filters the table.
 */
#include "views/table_browse.h"

#include <string>
#include <vector>

#include "core/cp850.h"
#include "views/grid_test_fixture.h"

namespace views {
namespace {

using namespace toolkit;  // the grid session's modes and answers
using namespace core::literals;
using namespace terminal;  // key codes
using engine::db;

// One callback call as seen from inside it; the defaulted equality lets a test compare a whole
// session with a list of expected calls.
struct Call {
  int mode;
  int key;  // the last key when the callback ran
  long recno;
  friend bool operator==(const Call&, const Call&) = default;
};

// Lets the test framework print readable calls when two lists differ.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "{mode " << c.mode << ", key " << c.key << ", recno " << c.recno << "}";
}

class TableBrowseTest : public TableGridTest {
 protected:
  // Runs the grid over NOME and CODIGO as the registers do.
  TableBrowseResult browse(BrowseCallback callback = {}, std::vector<std::string> columns = {"NOME", "CODIGO"}) {
    TableBrowseOptions o;
    o.columns = std::move(columns);
    o.callback = std::move(callback);
    o.headings = {"Nome", std::string("Código"_cp)};
    return tableBrowse(kTop, kLeft, kBottom, kRight, o);
  }

  // A callback that records every call. Esc answers close; other keys go to onKey (default:
  // continue); every other mode answers continue.
  BrowseCallback recorder() {
    // The lambda holds the fixture's this and looks up onKey at each key, so a test may set or
    // replace onKey after making the recorder. Esc is answered before onKey is asked, so an onKey
    // that always continues cannot keep the grid open.
    return [this](int mode, int) {
      calls.push_back(Call{mode, term.lastKey(), db().recno()});
      if (mode != kBrowseException) return int{kBrowseContinue};
      if (term.lastKey() == kEsc) return int{kBrowseClose};
      return onKey ? onKey(term.lastKey()) : int{kBrowseContinue};
    };
  }
  std::vector<int> modes() const {
    std::vector<int> m;
    for (const Call& c : calls) m.push_back(c.mode);
    return m;
  }

  // Grows over every browse() of a test; one that needs a single session's calls must clear it
  // first.
  std::vector<Call> calls;
  std::function<int(int key)> onKey;
};

// A screen that reopens its grid until the user leaves with Esc must not spin over a table
// that is not open: the grid reports it through the error handler and leaves as by Esc.
TEST_F(TableBrowseTest, AClosedTableIsReportedAndTheGridLeavesAsByEsc) {
  // Replaces the fixture's hook, which fails the test on any engine error, because here the error
  // is expected.
  std::vector<int> reported;
  engine::setErrorHook([&](const engine::ErrorInfo& e) {
    reported.push_back(e.genCode);
    return engine::ErrorAnswer::Default;
  });
  db().select(3);
  // A last key other than Esc beforehand, so the Esc found afterwards must come from the grid.
  term.setLastKey(kEnter);
  browse(recorder());
  EXPECT_EQ(reported, std::vector<int>{engine::kGenNoTable});
  EXPECT_EQ(term.lastKey(), kEsc);
  EXPECT_TRUE(calls.empty());
}

TEST_F(TableBrowseTest, OpensOnTheCurrentRecordWithoutMovingThePointer) {
  makeGoods(30);
  db().go(5);
  whileWaiting([&] {
    EXPECT_EQ(db().recno(), 5);
    EXPECT_EQ(nameOn(1), "ITEM05");
    EXPECT_EQ(highlightedRow(), 1);
    // 17 characters: 10 for the name, 1 separator, 6 for the second heading.
    EXPECT_EQ(text(kTop, kLeft, 17), "Nome      |Código");
  });
  term.key(kEsc);
  const TableBrowseResult r = browse();
  EXPECT_EQ(db().recno(), 5);
  EXPECT_EQ(r.rowPos, 1);
}

TEST_F(TableBrowseTest, NearTheEndTheLastPageIsShownFull) {
  makeGoods(30);
  db().go(28);
  term.key(kEsc);
  const TableBrowseResult r = browse();
  // The page is pulled back to stay full: 12 rows ending at record 30 start at 19, which puts
  // record 28 on row 28 - 19 + 1 = 10.
  EXPECT_EQ(r.rowPos, 10);
  EXPECT_EQ(nameOn(1), "ITEM19");
  EXPECT_EQ(nameOn(kRows), "ITEM30");
  EXPECT_EQ(db().recno(), 28);
}

TEST_F(TableBrowseTest, AtTheEndPositionItOpensOnTheFirstVisibleRecord) {
  makeGoods(30);
  db().setFilter([] { return db().num("CODIGO") > 3; }, "codigo > 3");
  // goBottom stops on the last visible record, so one more skip is needed to reach the end
  // position. The grid must then open on record 4, the first the filter lets through, not on
  // record 1.
  db().goBottom();
  db().skip(1);
  ASSERT_TRUE(db().eof());
  term.key(kEsc);
  browse();
  EXPECT_EQ(db().recno(), 4);
  EXPECT_EQ(nameOn(1), "ITEM04");
}

TEST_F(TableBrowseTest, AnEmptyViewStaysAtTheEndAndIsReportedAsEmpty) {
  makeGoods(5);
  db().setFilter([] { return false; }, ".f.");
  db().goTop();
  term.key(kDown).key('n').key(kEsc);
  browse(recorder());
  EXPECT_TRUE(db().eof());
  // Keys still reach the callback as key exceptions: a register adds its first record so.
  EXPECT_EQ(modes(), (std::vector<int>{kBrowseStart, kBrowseEmpty, kBrowseEmpty, kBrowseException, kBrowseEmpty,
                                       kBrowseException}));
  // Index 3 is the first key exception: Down is used up by the grid and only brings another empty
  // call, while 'n' is passed on.
  EXPECT_EQ(calls[3].key, 'n');
}

TEST_F(TableBrowseTest, NavigationKeysMoveTheHighlightAndThePointerFollows) {
  makeGoods(30);
  struct Case {
    const char* name;
    long start;
    std::vector<int> keys;
    long recno;
    int rowPos;
  };
  // With 12 rows, eleven downs reach the last row and the twelfth scrolls, so record 13 ends on
  // row 12.
  const std::vector<int> twelveDowns(12, kDown);
  // Each case gives the start record, the keys, then the final record and row. Starting at 20
  // leaves 11 records for 12 rows, so the page opens at 19 with the highlight on row 2: the first
  // up reaches row 1 and the second scrolls to 18. Three page downs from 1 go to 13, 25 and then
  // stop at 30.
  const Case cases[] = {
      {"down three", 1, {kDown, kDown, kDown}, 4, 4},
      {"down past the last row scrolls", 1, twelveDowns, 13, 12},
      {"up at the top stays", 1, {kUp}, 1, 1},
      {"up past the first row scrolls", 20, {kUp, kUp}, 18, 1},
      {"page down keeps the row", 1, {kPgDn}, 13, 1},
      {"page down to the end stops on the last record", 1, {kPgDn, kPgDn, kPgDn}, 30, 12},
      {"page up", 30, {kPgUp}, 18, 12},
      {"page up to the beginning", 8, {kPgUp}, 1, 1},
      {"last record", 10, {kCtrlPgDn}, 30, 12},
      {"first record", 20, {kCtrlPgUp}, 1, 1},
      {"down at the last record stays", 30, {kDown}, 30, 12},
  };
  for (const Case& c : cases) {
    db().go(c.start);
    for (int k : c.keys) term.key(k);
    term.key(kEsc);
    const TableBrowseResult r = browse();
    EXPECT_EQ(db().recno(), c.recno) << c.name;
    EXPECT_EQ(r.rowPos, c.rowPos) << c.name;
    EXPECT_EQ(nameOn(r.rowPos), itemName(static_cast<int>(c.recno))) << c.name;
    EXPECT_EQ(highlightedRow(), r.rowPos) << c.name;
  }
}

TEST_F(TableBrowseTest, TheCallbackHearsOfStartIdleTopBottomAndKeys) {
  makeGoods(30);
  term.key(kUp).key(kCtrlPgDn).key(kDown).key('x').key(kEsc);
  browse(recorder());
  // A top or bottom call takes the place of the idle call for that key: after Up at record 1 the
  // next call is already the idle one following Ctrl+PgDn. A key exception answered with continue
  // is followed by an idle call.
  EXPECT_EQ(calls, (std::vector<Call>{{kBrowseStart, 0, 1},
                                      {kBrowseIdle, 0, 1},
                                      {kBrowseTop, kUp, 1},
                                      {kBrowseIdle, kCtrlPgDn, 30},
                                      {kBrowseBottom, kDown, 30},
                                      {kBrowseException, 'x', 30},
                                      {kBrowseIdle, 'x', 30},
                                      {kBrowseException, kEsc, 30}}));
}

TEST_F(TableBrowseTest, IdleIsCalledOnlyWhenNoKeystrokeIsWaiting) {
  makeGoods(30);
  // Two keys typed ahead of the program: no idle call between them.
  term.key(kDown).typeAhead(kDown).typeAhead(kDown).key(kEsc);
  browse(recorder());
  EXPECT_EQ(modes(), (std::vector<int>{kBrowseStart, kBrowseIdle, kBrowseIdle, kBrowseException}));
  // The second idle call comes only after all three downs, so the pointer has gone from 1 to 4.
  EXPECT_EQ(calls[2].recno, 4);
}

TEST_F(TableBrowseTest, AKeyTheCallbackStuffsIsAKeyExceptionBeforeTheNextIdleCall) {
  makeGoods(30);
  onKey = [](int key) {
    // Key code 0 is delivered like any other key. As it is already waiting when 'k' has been
    // answered, no idle call falls between the two exceptions.
    if (key == 'k') terminal::term().stuffKeyboard({0});
    return int{kBrowseContinue};
  };
  term.key('k').key(kEsc);
  browse(recorder());
  EXPECT_EQ(calls, (std::vector<Call>{{kBrowseStart, 0, 1},
                                      {kBrowseIdle, 0, 1},
                                      {kBrowseException, 'k', 1},
                                      {kBrowseException, 0, 1},
                                      {kBrowseIdle, 0, 1},
                                      {kBrowseException, kEsc, 1}}));
}

TEST_F(TableBrowseTest, KeysWithAHandlerRunTheHandlerAndNeverReachTheCallback) {
  makeGoods(30);
  int handled = 0;
  setKeyHandler(kF10, [&](const std::string&, int, const std::string&) { ++handled; });
  onKey = [](int key) {
    if (key == 's') terminal::term().stuffKeyboard({kF10});  // read by the grid while it draws
    return int{kBrowseContinue};
  };
  term.key(kF10).key('s').key(kDown).key(kEsc);
  browse(recorder());
  // Once for the typed F10 and once for the one stuffed by 's'; the Down after them still moves to
  // record 2.
  EXPECT_EQ(handled, 2);
  for (const Call& c : calls) EXPECT_FALSE(c.mode == kBrowseException && c.key == kF10);
  EXPECT_EQ(db().recno(), 2);
}

TEST_F(TableBrowseTest, WithoutACallbackEnterAndEscCloseAndOtherKeysAreIgnored) {
  makeGoods(30);
  for (int closing : {kEnter, kEsc}) {
    // The previous round left the pointer on record 2, and the grid opens wherever the pointer
    // stands.
    db().goTop();
    term.key('x').key(kF2).key(kDown).key(closing);
    browse();
    EXPECT_EQ(db().recno(), 2) << closing;
    EXPECT_EQ(term.lastKey(), closing);
  }
}

TEST_F(TableBrowseTest, AnswersDecideWhatIsReadAgain) {
  makeGoods(30);
  struct Case {
    int answer;
    bool currentShown;
    bool otherShown;
  };
  // 'e' changes the current record and the one below it, then answers.
  const Case cases[] = {
      {kBrowseContinue, true, false},
      {kBrowseRefresh, true, true},
      {7, true, false},  // any other answer counts as continue
  };
  for (const Case& c : cases) {
    onKey = [&](int key) {
      if (key != 'e') return int{kBrowseContinue};
      db().go(2);
      db().put("NOME", "OTHER");
      // The pointer must be back on record 1 before answering: a moved pointer makes the grid
      // reread every row, which would hide the difference between continue and refresh.
      db().go(1);
      db().put("NOME", "CHANGED");
      return c.answer;
    };
    term.key('e');
    whileWaiting([&] {
      // nameOn gives six characters, so "CHANGED" appears as "CHANGE". Continue rereads just the
      // current row; refresh rereads the row below as well.
      EXPECT_EQ(nameOn(1) == "CHANGE", c.currentShown) << c.answer;
      EXPECT_EQ(nameOn(2) == "OTHER ", c.otherShown) << c.answer;
      EXPECT_EQ(highlightedRow(), 1) << c.answer;
    });
    term.key(kEsc);
    db().goTop();
    browse(recorder());
    EXPECT_EQ(db().recno(), 1);
    // Puts the original names back so that the next answer starts from the same table.
    for (int i : {1, 2}) {
      db().go(i);
      db().put("NOME", itemName(i));
    }
    db().goTop();
  }
  // Close ends the grid at once.
  onKey = [](int) { return int{kBrowseClose}; };
  // No Esc is queued: the close answer alone has to end the grid.
  term.key('q');
  calls.clear();
  browse(recorder());
  EXPECT_EQ(calls.back().key, 'q');
}

TEST_F(TableBrowseTest, APointerMovedByTheCallbackRereadsEveryRow) {
  makeGoods(30);
  onKey = [](int key) {
    if (key == 'm') db().go(20);
    return int{kBrowseContinue};
  };
  term.key('m').key(kEsc);
  const TableBrowseResult r = browse(recorder());
  EXPECT_EQ(db().recno(), 20);
  EXPECT_EQ(nameOn(r.rowPos), "ITEM20");
  EXPECT_EQ(highlightedRow(), r.rowPos);
  // The test leaves open which row record 20 lands on. If it is row r, row 1 must hold 20 - (r -
  // 1) = 21 - r.
  EXPECT_EQ(nameOn(1), itemName(21 - r.rowPos));
  EXPECT_EQ(calls.back().recno, 20);
}

TEST_F(TableBrowseTest, ARecordAppendedByTheCallbackIsShownAndTheViewIsNoLongerEmpty) {
  makeGoods(0);
  onKey = [](int key) {
    if (key != 'a') return int{kBrowseContinue};
    db().append();
    db().put("NOME", "NEW");
    return int{kBrowseContinue};
  };
  term.key('a').key(kEsc);
  browse(recorder());
  // The empty call gives way to an idle one as soon as the appended record is in view.
  EXPECT_EQ(modes(), (std::vector<int>{kBrowseStart, kBrowseEmpty, kBrowseException, kBrowseIdle, kBrowseException}));
  EXPECT_EQ(nameOn(1), "NEW   ");
  EXPECT_EQ(highlightedRow(), 1);
}

TEST_F(TableBrowseTest, AFilterSetByTheCallbackNarrowsTheViewOnRefresh) {
  makeGoods(30);
  std::string find;
  onKey = [&](int key) {
    find.push_back(static_cast<char>(key));
    // The filter looks for the typed text inside the name and reads find at each test, so '2' and
    // then '7' search for "27". The first key alone leaves 12 names, just enough to fill the page.
    db().setFilter([&] { return engine::contains(find, db().str("NOME")); }, "find $ nome");
    return int{kBrowseRefresh};
  };
  term.key('2');
  whileWaiting([&] {
    const char* expected[] = {"ITEM02", "ITEM12", "ITEM20", "ITEM21", "ITEM22", "ITEM23",
                              "ITEM24", "ITEM25", "ITEM26", "ITEM27", "ITEM28", "ITEM29"};
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(nameOn(r), expected[r - 1]) << "row " << r;
    EXPECT_EQ(highlightedRow(), 1);
  });
  term.key('7');
  whileWaiting([&] {
    EXPECT_EQ(nameOn(1), "ITEM27");
    EXPECT_EQ(nameOn(2), "      ");
  });
  term.key(kEsc);
  browse(recorder());
  // The pointer followed the narrowing view from record 1 to the only record left.
  EXPECT_EQ(db().recno(), 27);
}

TEST_F(TableBrowseTest, ColumnsSwapWithTheirNeighbourAndTheCurrentOneMovesWithIt) {
  makeGoods(3);
  term.key(kCtrlDown);
  whileWaiting([&] {
    EXPECT_EQ(text(kTop, kLeft, 17), "Código|Nome      ");
    EXPECT_EQ(text(kFirstRow, kLeft, 17), "     1|ITEM01    ");
    // The first column is now 6 wide plus a separator, so the name begins at offset 7; its
    // highlight shows that the current column moved along with the swap.
    EXPECT_EQ(attrAt(kFirstRow, kLeft + 7), attr("n/w"));
  });
  term.key(kCtrlUp);
  whileWaiting([&] { EXPECT_EQ(text(kTop, kLeft, 17), "Nome      |Código"); });
  // Already the first column, so there is no neighbour to swap with and the position stays 1.
  term.key(kCtrlUp).key(kEsc);
  const TableBrowseResult r = browse();
  EXPECT_EQ(r.colPos, 1);
}

TEST_F(TableBrowseTest, EveryFieldUnderItsNameWhenNoColumnsAreGiven) {
  makeGoods(3);
  term.key(kEsc);
  TableBrowseOptions o;
  tableBrowse(kTop, kLeft, kBottom, kRight, o);
  EXPECT_EQ(text(kTop, kLeft, 17), "NOME      |CODIGO");
  EXPECT_EQ(text(kFirstRow + 2, kLeft, 17), "ITEM03    |     3");
}

TEST_F(TableBrowseTest, ALeftClickMovesTheHighlightToTheClickedCell) {
  makeGoods(30);
  // The name covers offsets 0 to 9, the separator is at 10 and the code covers 11 to 16, so offset
  // 14 falls in the second column.
  term.click(kFirstRow + 4, kLeft + 14);   // row 5, second column
  term.click(kFirstRow + 2, kLeft + 10);   // a separator: nothing
  term.click(kFirstRow + 7, kLeft, 2);     // the right button: nothing
  term.key(kEsc);
  const TableBrowseResult r = browse();
  EXPECT_EQ(db().recno(), 5);
  EXPECT_EQ(r.rowPos, 5);
  EXPECT_EQ(r.colPos, 2);
}

TEST_F(TableBrowseTest, WithASingleColumnLeftAndRightGoToTheCallback) {
  makeGoods(3);
  // (kLeft and kRight in this fixture are the grid's columns; the keys are terminal's.)
  term.key(terminal::kLeft).key(terminal::kRight).key(kHome).key(kEsc);
  browse(recorder(), {"NOME"});
  std::vector<int> keys;
  for (const Call& c : calls) {
    if (c.mode == kBrowseException) keys.push_back(c.key);
  }
  // Home is missing because the grid handles it itself, even with one column.
  EXPECT_EQ(keys, (std::vector<int>{terminal::kLeft, terminal::kRight, kEsc}));
}

TEST_F(TableBrowseTest, ReopeningOnTheRowItClosedOnKeepsTheScreenStill) {
  makeGoods(30);
  db().go(1);
  for (int i = 0; i < 5; ++i) term.key(kDown);
  term.key(kEsc);
  const TableBrowseResult first = browse();
  const std::string before = term.screenText();
  term.key(kEsc);
  TableBrowseOptions o;
  o.columns = {"NOME", "CODIGO"};
  o.headings = {"Nome", std::string("Código"_cp)};
  // Five downs closed the grid on row 6. Without this, record 6 would open on row 1 and the page
  // would jump.
  o.startRow = first.rowPos;
  tableBrowse(kTop, kLeft, kBottom, kRight, o);
  EXPECT_EQ(term.screenText(), before);
}

}  // namespace
}  // namespace views
