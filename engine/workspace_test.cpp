/*
 * Runs the table engine on table files built by the tests and checks the record position, field
 * contents, locks and raised errors. Most tests fill one goods table, drive the member workspace
 * over it and read the outcome back; a second Workspace in the same process plays another station
 * whose locks conflict with the first. Errors raised to the hook are gathered in the fixture's
 * list, so a test can also check that none was raised. A change sits in the record buffer until a
 * movement, skip(0) or unlock writes it, so tests do one of these before checking what the file
 * holds.
 */
#include "engine/workspace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/cp850.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

class WorkspaceTest : public EngineTest {
 protected:
  // Opens a table of names A..F (QTDE 1..6) in area 1.
  void openLetters(OpenMode mode = OpenMode::Shared) {
    // The n-th name gets QTDE n, so a record's number and its QTDE agree. Filters and checks
    // throughout rely on this to tell records apart.
    ws.use(makeGoods("letras.dbf", {"A", "B", "C", "D", "E", "F"}), mode);
    ASSERT_TRUE(ws.used());
  }
  // Visible record numbers walking forward from the top.
  std::vector<long> walk() {
    std::vector<long> seen;
    // goTop and skip both honour the filter, so hidden records are left out. The pointer ends at
    // the end position, and a caller that needs a record afterwards must move again.
    for (ws.goTop(); !ws.eof(); ws.skip()) seen.push_back(ws.recno());
    return seen;
  }
  // A fresh workspace for each test: area 1 current, no table open and the exclusive setting off,
  // so use() without a mode opens shared.
  Workspace ws;
};

TEST_F(WorkspaceTest, OpenSetsAliasAndPointerOnFirstRecord) {
  openLetters();
  EXPECT_EQ(ws.alias(), "letras");
  // The alias is kept as "letras", yet the lookup ignores case. It searches every area, so it
  // still answers 1 below while area 2 is current.
  EXPECT_EQ(ws.areaOf("LETRAS"), 1);
  EXPECT_EQ(ws.recno(), 1);
  EXPECT_EQ(ws.reccount(), 6);
  EXPECT_FALSE(ws.eof());
  EXPECT_FALSE(ws.bof());
  EXPECT_EQ(ws.str("nome"), "A         ");
  ws.select(2);
  EXPECT_FALSE(ws.used());
  EXPECT_EQ(ws.areaOf("letras"), 1);
}

TEST_F(WorkspaceTest, MovementAtBothEndsUnderFilter) {
  openLetters();
  // Visible: B (2), D (4), F is hidden too: only even QTDE below 6.
  ws.setFilter([&] { int q = static_cast<int>(ws.num("QTDE")); return q % 2 == 0 && q < 6; }, "even");
  EXPECT_EQ(ws.recno(), 1) << "setting a filter does not move";
  EXPECT_EQ(walk(), (std::vector<long>{2, 4}));
  EXPECT_TRUE(ws.eof());
  // The end position counts physical records: six in the file gives 7, though only two are
  // visible.
  EXPECT_EQ(ws.recno(), 7);
  EXPECT_EQ(ws.str("NOME"), std::string(10, ' '));
  EXPECT_EQ(ws.num("QTDE"), 0);

  // Going back from the end passes over the hidden records 6 and 5 and lands on 4, the last
  // visible one.
  ws.skip(-1);
  EXPECT_EQ(ws.recno(), 4);
  EXPECT_FALSE(ws.eof());
  ws.skip(-1);
  EXPECT_EQ(ws.recno(), 2);
  EXPECT_FALSE(ws.bof());
  ws.skip(-1);
  EXPECT_TRUE(ws.bof());
  EXPECT_EQ(ws.recno(), 2) << "before the first visible record the pointer stays on it";
  // The failed step back left the pointer on 2, so one step forward goes to 4, not to 2 again, and
  // clears bof.
  ws.skip(1);
  EXPECT_FALSE(ws.bof());
  EXPECT_EQ(ws.recno(), 4);

  ws.goBottom();
  EXPECT_EQ(ws.recno(), 4);
  ws.skip(5);
  EXPECT_TRUE(ws.eof());
  ws.skip(1);
  EXPECT_TRUE(ws.eof()) << "skipping past the end stays at the end";
  ws.goTop();
  ws.skip(-3);
  EXPECT_TRUE(ws.bof());
  EXPECT_EQ(ws.recno(), 2);
}

TEST_F(WorkspaceTest, AllHiddenViewAndLocate) {
  openLetters();
  ws.setFilter([] { return false; }, ".F.");
  EXPECT_EQ(ws.filterText(), ".F.");
  // With nothing visible there is no record to stand on: the pointer goes to the end position and
  // both eof and bof are true.
  ws.goTop();
  EXPECT_TRUE(ws.eof());
  EXPECT_TRUE(ws.bof());
  ws.goBottom();
  EXPECT_TRUE(ws.eof());
  ws.go(3);
  EXPECT_EQ(ws.str("NOME"), "C         ") << "go ignores the filter";
  // The condition accepts any record, but locate tests only visible ones, so it fails here. A
  // failed locate leaves the pointer at the end position, 6 + 1 = 7.
  ws.locate([] { return true; });
  EXPECT_FALSE(ws.found());
  EXPECT_TRUE(ws.eof());
  EXPECT_EQ(ws.recno(), 7);
  EXPECT_EQ(ws.str("NOME"), std::string(10, ' '));
  ws.clearFilter();
  EXPECT_EQ(ws.filterText(), "");
  EXPECT_EQ(walk().size(), 6u);
}

TEST_F(WorkspaceTest, LocateStartsAtFirstVisibleRecord) {
  openLetters();
  ws.setFilter([&] { return ws.str("NOME")[0] != 'A'; }, "NOME <> 'A'");
  // Starting from 5 shows that locate goes back to the top instead of continuing from the pointer.
  // Record 1 also has QTDE <= 3, but the filter hides it, so the answer is 2.
  ws.go(5);
  ws.locate([&] { return ws.num("QTDE") <= 3; });
  EXPECT_TRUE(ws.found());
  EXPECT_EQ(ws.recno(), 2);
  ws.locate([&] { return equalsNonExact(ws.str("NOME"), "Z"); });
  EXPECT_FALSE(ws.found());
  EXPECT_TRUE(ws.eof());
}

TEST_F(WorkspaceTest, FilterReadsTheVariableAtEachEvaluation) {
  openLetters();
  std::string wanted = "B";
  // The closure holds a reference to wanted, so assigning to the variable changes the view without
  // setting the filter again. The variable must live as long as the filter is evaluated.
  ws.setFilter([&] { return equalsNonExact(ws.str("NOME"), wanted); }, "NOME = wanted");
  EXPECT_EQ(walk(), (std::vector<long>{2}));
  wanted = "E";
  EXPECT_EQ(walk(), (std::vector<long>{5}));
  wanted = "";
  EXPECT_EQ(walk().size(), 6u) << "anything equals an empty value";
}

// The flag is read from the current area's record: none where there is no record.
TEST_F(WorkspaceTest, TheDeleteFlagIsTheCurrentAreasAndNoneWithoutARecord) {
  EXPECT_FALSE(ws.deleted()) << "no table open";
  openLetters(OpenMode::Exclusive);
  ws.go(6);
  ws.deleteRecord();
  // Writes the flag and reads the record again, so the next check sees the flag as it came back
  // from the file.
  ws.skip(0);
  EXPECT_TRUE(ws.deleted());
  ws.select(2);
  EXPECT_FALSE(ws.deleted()) << "another area, without a table";
  ws.select(1);
  EXPECT_TRUE(ws.deleted()) << "back in the area of the deleted record";
  ws.skip();
  ASSERT_TRUE(ws.eof());
  EXPECT_FALSE(ws.deleted()) << "the end position, after a deleted last record";
  ws.go(6);
  // Closing must set the area's position back to the blank record. deleted() reads those bytes
  // inline without asking whether a table is open, so a pointer left on the old record would still
  // show its flag.
  ws.close();
  EXPECT_FALSE(ws.deleted()) << "closed on a deleted record";
}

TEST_F(WorkspaceTest, DeleteKeepsCountUntilPack) {
  // pack and zap need the exclusive open, and it also lets the deletions below be written without
  // record locks.
  openLetters(OpenMode::Exclusive);
  ws.go(2);
  ws.deleteRecord();
  EXPECT_TRUE(ws.deleted());
  ws.go(5);
  ws.deleteRecord();
  ws.go(2);
  EXPECT_TRUE(ws.deleted()) << "the flag was written when the pointer moved";
  ws.recall();
  EXPECT_FALSE(ws.deleted());
  // Puts the flag back after the recall, so that records 2 and 5 are both marked when pack runs.
  // Until then they still count: reccount stays 6.
  ws.deleteRecord();
  ws.skip(0);
  EXPECT_EQ(ws.reccount(), 6);
  ws.setFilter([&] { return !ws.deleted(); }, "!deleted()");
  EXPECT_EQ(walk(), (std::vector<long>{1, 3, 4, 6}));
  // Dropping 2 and 5 renumbers the rest: A, C, D, F become records 1 to 4. The pointer, left at
  // the end by walk(), is put on the first record.
  ws.pack();
  EXPECT_EQ(ws.reccount(), 4);
  EXPECT_EQ(ws.recno(), 1);
  std::string names;
  for (ws.goTop(); !ws.eof(); ws.skip()) names += ws.str("NOME")[0];
  EXPECT_EQ(names, "ACDF");
  ws.zap();
  EXPECT_EQ(ws.reccount(), 0);
  EXPECT_TRUE(ws.eof());
  ws.close();
  ws.use(path("letras.dbf"), OpenMode::Shared);
  EXPECT_EQ(ws.reccount(), 0) << "the emptied file stays empty after reopening";
}

// A scan serves records straight from its read-ahead block: a change must go to the record
// changed, and the block must still serve its neighbours as they are.
TEST_F(WorkspaceTest, ChangesToScannedRecordsStayWithTheirRecord) {
  openLetters(OpenMode::Exclusive);
  ws.goTop();
  ws.skip();
  ws.put("NOME", "BB");
  EXPECT_EQ(ws.str("NOME"), "BB        ");
  ws.skip();
  // Marks record 3 only. Its name must still read C, and the step back must find BB on record 2
  // with no flag, so neither change has leaked into the neighbour.
  ws.deleteRecord();
  EXPECT_EQ(ws.str("NOME"), "C         ");
  ws.skip(-1);
  EXPECT_EQ(ws.str("NOME"), "BB        ");
  EXPECT_FALSE(ws.deleted());
  std::string names;
  for (ws.goTop(); !ws.eof(); ws.skip()) names += std::string(core::trimRight(ws.str("NOME"))) + (ws.deleted() ? "*" : "") + " ";
  EXPECT_EQ(names, "A BB C* D E F ");
}

// Read-ahead blocks start small and grow while a scan goes on: scans in both directions, and
// one filtered skip running through several blocks, must still meet every record in order.
TEST_F(WorkspaceTest, ScansCrossReadAheadBlocksInBothDirections) {
  const std::string p = path("muitos.dbf");
  // One byte of delete flag, 6 of N and 93 of PAD make up the 100.
  ASSERT_TRUE(createTable(p, {{"N", 'N', 6, 0}, {"PAD", 'C', 93, 0}}));  // 100-byte records
  ws.use(p, OpenMode::Exclusive);
  const long kRecords = 5000;  // 500 KB: blocks of several sizes
  for (long i = 1; i <= kRecords; ++i) {
    ws.append();
    // The append has already written a blank record; this value stays in the buffer until the next
    // append, or the goTop after the loop, moves the pointer and writes it.
    ws.put("N", core::Value::number(static_cast<double>(i), 6, 0));
  }
  long expected = 1, wrong = 0;
  // The comparison adds 0 or 1 to wrong, so mismatches are counted and reported once instead of
  // for each of 5000 records. After record 5000 expected has reached 5001.
  for (ws.goTop(); !ws.eof(); ws.skip(), ++expected) wrong += ws.num("N") != static_cast<double>(expected) || ws.recno() != expected;
  EXPECT_EQ(expected, kRecords + 1);
  expected = kRecords;
  // bof, not eof, ends a backward scan: skip(-1) on record 1 stays there and sets bof, after
  // expected has gone down to 0.
  for (ws.goBottom(); !ws.bof(); ws.skip(-1), --expected) wrong += ws.num("N") != static_cast<double>(expected) || ws.recno() != expected;
  EXPECT_EQ(expected, 0);
  EXPECT_EQ(wrong, 0);
  // Each visible record lies behind 1499 hidden ones, so a single skip reads through about 150 KB
  // before it stops.
  ws.setFilter([&] { return static_cast<long>(ws.num("N")) % 1500 == 0; }, "n % 1500 = 0");
  EXPECT_EQ(walk(), (std::vector<long>{1500, 3000, 4500}));
}

TEST_F(WorkspaceTest, TextsOfDifferentFieldsAreHeldApart) {
  const std::string p = path("dois.dbf");
  ASSERT_TRUE(createTable(p, {{"A", 'C', 3, 0}, {"B", 'C', 3, 0}}));
  ws.use(p, OpenMode::Exclusive);
  ws.append();
  ws.put("A", "XY");
  ws.put("B", "Z");
  EXPECT_EQ(ws.str("A") + "|" + ws.str("B"), "XY |Z  ");
  EXPECT_NE(ws.str("A"), ws.str("B"));
}

// Repeated asks take the short way (the last names asked remembered by their text): a name
// buffer reused for another name, and texts of every width, on records one after another.
TEST_F(WorkspaceTest, RepeatedFieldAsksFollowTheNameAndTheRecord) {
  const std::string p = path("larguras.dbf");
  const int widths[] = {1, 7, 8, 9, 16, 17, 50};
  std::vector<FieldSpec> fields;
  for (int w : widths) fields.push_back({"F" + std::to_string(w), 'C', w, 0});
  ASSERT_TRUE(createTable(p, fields));
  ws.use(p, OpenMode::Exclusive);
  for (char c : {'a', 'b'}) {
    ws.append();
    // Each text fills its field exactly: width 7 gets six letters and "!". The mark in the last
    // byte shows up a read that is short or shifted, and the letter tells the two records apart.
    for (int w : widths) ws.put("F" + std::to_string(w), std::string(static_cast<std::size_t>(w) - 1, c) + "!");
  }
  std::string name = "F1";
  // Coming back to record 1 after 2 catches an answer remembered with the bytes of the record it
  // was first read from.
  for (long r : {1L, 2L, 1L}) {
    ws.go(r);
    const char c = r == 1 ? 'a' : 'b';
    for (int w : widths) {
      name = "F" + std::to_string(w);  // same buffer, other text
      const std::string expected = std::string(static_cast<std::size_t>(w) - 1, c) + "!";
      EXPECT_EQ(ws.str(name), expected) << name << " record " << r;
      EXPECT_EQ(ws.str(name), expected) << name << " record " << r << ", asked again";
      EXPECT_EQ(ws.view(name), expected) << name << " record " << r;
    }
  }
}

// The text of every field type, by name and through a handle, on a record and at the end
// position (blanks, zeros, an empty date, false).
TEST_F(WorkspaceTest, TextOfEveryFieldType) {
  openLetters(OpenMode::Exclusive);
  ws.go(2);
  ws.put("PRECO", core::Value::number(-3.5, 7, 2));
  ws.put("DATA", *core::Date::fromYmd(2026, 2, 28));
  ws.put("OK", true);
  struct Case {
    const char* field;
    const char* onRecord;
    const char* atEnd;
  };
  const Case cases[] = {
      {"NOME", "B         ", "          "},
      {"QTDE", "    2", "    0"},
      {"PRECO", "  -3.50", "   0.00"},
      {"DATA", "28/02/2026", "          "},
      {"OK", "T", "F"},
  };
  for (const Case& c : cases) {
    // From the second case on, the handle is resolved at the end position where the previous case
    // stopped. It must still read record 2 after the go, since it holds the field's place and not
    // its contents.
    const FieldRef ref = ws.field(c.field);
    ws.go(2);
    EXPECT_EQ(ws.str(c.field), c.onRecord) << c.field;
    EXPECT_EQ(ref.text(), c.onRecord) << c.field;
    ws.goBottom();
    ws.skip();
    ASSERT_TRUE(ws.eof());
    // The record at the end is blank, but a number's text is formatted, not copied: QTDE gives a
    // zero in five places and PRECO gives 0.00 in seven.
    EXPECT_EQ(ws.str(c.field), c.atEnd) << c.field;
    EXPECT_EQ(ref.text(), c.atEnd) << c.field;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(WorkspaceTest, EmptyOrUnknownFieldNamesGoToTheHook) {
  openLetters();
  // A default string_view has a null data pointer while "" has a real one; both must count as an
  // unknown name. NOMEX and NOM are one letter longer and shorter than NOME, so a partial match
  // would show.
  EXPECT_TRUE(ws.get(std::string_view{}).isNil());
  EXPECT_EQ(ws.str(std::string_view{}), "");
  EXPECT_TRUE(ws.view("").empty());
  EXPECT_EQ(ws.num("NOMEX"), 0);
  const FieldRef unknown = ws.field("NOM");
  ASSERT_EQ(errors.size(), 5u);
  for (const ErrorInfo& e : errors) {
    EXPECT_EQ(e.genCode, kGenNoField);
    EXPECT_EQ(e.description, "Variable does not exist");
  }
  EXPECT_EQ(errors[4].operation, "NOM");
  // The handle's failure was told once; reading it answers blank without telling it again.
  EXPECT_FALSE(unknown.valid());
  // The handle has width 0 and reads an empty text, not ten blanks. The unchanged error count
  // below shows that reading it raises nothing.
  EXPECT_EQ(unknown.text(), "");
  EXPECT_TRUE(unknown.stored().empty());
  EXPECT_EQ(errors.size(), 5u);
  EXPECT_EQ(ws.str("nome"), "A         ") << "the known names still answer";
}

TEST_F(WorkspaceTest, TextsTakenOnDifferentRecordsStayApart) {
  openLetters();
  // str() returns a copy, and binding it to a const reference keeps that copy alive to the end of
  // the test. It must not change when the pointer moves.
  const std::string& first = ws.str("NOME");
  const FieldRef nome = ws.field("NOME");
  const std::string firstByHandle = nome.text();
  ws.skip();
  const std::string& second = ws.str("NOME");
  EXPECT_EQ(first, "A         ");
  EXPECT_EQ(second, "B         ");
  EXPECT_EQ(firstByHandle, "A         ");
  EXPECT_EQ(nome.text(), "B         ");
}

// A handle reads its own area's current record, whichever area is current, and follows
// changes made to the record before they are written.
TEST_F(WorkspaceTest, HandleReadsItsOwnAreaOnEveryRecord) {
  openLetters(OpenMode::Exclusive);
  const FieldRef nome = ws.field("NOME"), qtde = ws.field("QTDE");
  ws.select(2);
  ws.use(makeGoods("outra.dbf", {"X"}));
  ws.select(1);
  ws.go(4);
  ws.select(2);
  // Area 2 is current here, yet the handles read record 4 of area 1, because they point at that
  // area's record bytes and not at the current area.
  EXPECT_EQ(nome.text(), "D         ");
  EXPECT_EQ(qtde.num(), 4);
  ws.select(1);
  ws.put("NOME", "DD");
  // The change is not written yet. The handle reads the same buffer that put() changed, so it
  // shows at once.
  EXPECT_EQ(nome.stored(), "DD        ");
  ws.setFilter([&] { return qtde.num() > 4; }, "QTDE > 4");
  ws.locate([&] { return nome.stored()[0] == 'F'; });
  EXPECT_TRUE(ws.found());
  EXPECT_EQ(ws.recno(), 6);
  EXPECT_EQ(walk(), (std::vector<long>{5, 6}));
  EXPECT_TRUE(errors.empty());
}

// After its table is closed, or its area opened again (even on the same file), a handle
// raises at every read and answers blank; under the sanitizer build this also shows it never
// reads the memory the closed table had.
TEST_F(WorkspaceTest, HandleOutlivingItsTableRaises) {
  openLetters();
  const std::string file = path("letras.dbf");
  FieldRef nome = ws.field("NOME");
  const FieldRef preco = ws.field("PRECO");
  ws.close();
  // valid() only compares generations and raises nothing. The three errors counted below come from
  // the two reads after the close and the one after the reopening.
  EXPECT_FALSE(nome.valid());
  EXPECT_EQ(nome.text(), "");
  EXPECT_EQ(preco.num(), 0);
  ws.use(file);
  EXPECT_EQ(nome.text(), "") << "a reopened table is another opening";
  ASSERT_EQ(errors.size(), 3u);
  for (const ErrorInfo& e : errors) EXPECT_EQ(e.genCode, kGenNoTable);
  EXPECT_EQ(errors[1].operation, "PRECO");
  nome = ws.field("NOME");
  EXPECT_TRUE(nome.valid());
  EXPECT_EQ(nome.text(), "A         ");
  // A default handle was never tied to an area, so its error is that of a missing field, not of a
  // missing table.
  EXPECT_EQ(FieldRef().text(), "") << "a handle never resolved";
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[3].genCode, kGenNoField);
}

TEST_F(WorkspaceTest, PackAndZapNeedExclusiveOpen) {
  openLetters(OpenMode::Shared);
  ws.zap();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].genCode, kGenExclusive);
  EXPECT_EQ(ws.reccount(), 6);
}

TEST_F(WorkspaceTest, FieldValuesRoundTrip) {
  openLetters(OpenMode::Exclusive);
  auto day = *core::Date::fromYmd(2026, 2, 28);
  ws.go(1);
  ws.put("PRECO", core::Value::number(12.345, 7, 2));
  ws.put("DATA", day);
  ws.put("OK", true);
  // Text longer than the field is cut to its ten characters and raises nothing, unlike a number
  // that is too wide, which is refused.
  ws.put("NOME", "LONGER THAN TEN");
  ws.skip(0);
  EXPECT_EQ(ws.num("PRECO"), 12.35) << "rounded half away from zero";
  EXPECT_EQ(ws.get("PRECO").number().width, 7);
  EXPECT_EQ(ws.get("PRECO").number().decimals, 2);
  EXPECT_EQ(ws.date("DATA"), day);
  EXPECT_TRUE(ws.logical("OK"));
  EXPECT_EQ(ws.str("NOME"), "LONGER THA");
  EXPECT_EQ(ws.fieldCount(), 5);
  EXPECT_EQ(ws.fieldName(3), "PRECO");
  EXPECT_EQ(ws.fieldPos("preco"), 3);
  EXPECT_EQ(ws.fieldSpec(4).type, 'D');
  ws.fieldPut(2, core::Value::number(-42));
  EXPECT_EQ(ws.fieldGet(2).num(), -42);
  ws.put("DATA", core::Date());
  EXPECT_TRUE(ws.date("DATA").empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(WorkspaceTest, BadValuesGoToTheHookAndLeaveTheFieldAlone) {
  openLetters(OpenMode::Exclusive);
  struct Case {
    const char* field;
    core::Value value;
    int genCode;
  };
  // A numeric field's width counts the sign, the point and the decimals: QTDE's five places hold
  // -9999 to 99999, and PRECO's seven hold at most 9999.99.
  const Case cases[] = {
      {"QTDE", core::Value::number(123456), kGenDataWidth},    // six digits in five
      {"QTDE", core::Value::number(-10000), kGenDataWidth},    // the sign needs room too
      {"PRECO", core::Value::number(99999.999, 7, 2), kGenDataWidth},  // rounds up to 100000.00
      {"QTDE", core::Value("12"), kGenDataType},
      {"NOME", core::Value::number(1), kGenDataType},
      {"DATA", core::Value("20260101"), kGenDataType},
      {"NADA", core::Value("x"), kGenNoField},
  };
  for (const Case& c : cases) {
    errors.clear();
    ws.go(3);
    EXPECT_FALSE(ws.fits(c.field, c.value)) << c.field << ": refused before anything is written";
    EXPECT_TRUE(errors.empty()) << c.field << ": asking raises nothing";
    ws.put(c.field, c.value);
    // Writes whatever put() left in the buffer and reads the record again, so the checks below
    // cover the file too. The single error shows that the refused value left nothing behind to
    // fail a second time.
    ws.skip(0);
    ASSERT_EQ(errors.size(), 1u) << c.field;
    EXPECT_EQ(errors[0].genCode, c.genCode) << c.field;
    EXPECT_TRUE(errors[0].canDefault);
    EXPECT_EQ(ws.num("QTDE"), 3) << c.field;
    EXPECT_EQ(ws.str("NOME"), "C         ") << c.field;
    EXPECT_EQ(ws.num("PRECO"), 0) << c.field;
  }
  EXPECT_TRUE(ws.fits("QTDE", core::Value::number(99999)));
  EXPECT_TRUE(ws.fits("qtde", core::Value::number(-9999)));
  ws.put("QTDE", core::Value::number(99999));
  ws.put("QTDE", core::Value::number(-9999));
  ws.skip(0);
  EXPECT_EQ(ws.num("QTDE"), -9999) << "the widest values that fit are stored";
}

// A plain C++ number is stored as a number in the field's own width and decimals, never as
// the logical it once silently became.
TEST_F(WorkspaceTest, PlainNumbersStoreInTheFieldsWidth) {
  openLetters(OpenMode::Exclusive);
  ws.go(1);
  ws.put("QTDE", 7);
  ws.put("PRECO", 2.5);
  ws.skip(0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ws.str("QTDE"), "    7");
  EXPECT_EQ(ws.str("PRECO"), "   2.50");
}

TEST_F(WorkspaceTest, EndPositionTakesNoWrites) {
  openLetters(OpenMode::Exclusive);
  // Any number beyond the last record means the end position, so 99 becomes 7. The write and the
  // deletion that follow change nothing and do not add a record.
  ws.go(99);
  EXPECT_TRUE(ws.eof());
  EXPECT_EQ(ws.recno(), 7);
  ws.put("NOME", "X");
  ws.deleteRecord();
  EXPECT_EQ(ws.str("NOME"), std::string(10, ' '));
  EXPECT_FALSE(ws.deleted());
  EXPECT_EQ(ws.reccount(), 6);
}

TEST_F(WorkspaceTest, AppendAddsBlankLockedRecord) {
  openLetters();
  ws.go(2);
  ASSERT_TRUE(ws.rlock());
  ws.append();
  EXPECT_FALSE(networkError());
  EXPECT_EQ(ws.recno(), 7);
  EXPECT_EQ(ws.reccount(), 7);
  EXPECT_TRUE(ws.isLocked());
  EXPECT_EQ(ws.str("NOME"), std::string(10, ' '));
  // isLocked() asks about the current record only, and moving releases no lock. Going to 2 shows
  // its lock is gone, while 7 is still held on the way back.
  ws.go(2);
  EXPECT_FALSE(ws.isLocked()) << "append gives back the other record locks";
  ws.go(7);
  ASSERT_TRUE(ws.rlock()) << "a held lock answers true at once";
  ws.put("NOME", "G");
  // Unlocking writes the pending name before the lock is given up, so no skip(0) is needed.
  ws.unlock();
  EXPECT_FALSE(ws.isLocked());
  ws.goBottom();
  EXPECT_EQ(ws.str("NOME"), "G         ");
}

// An append with first contents writes the record whole: the moment another station (or a
// reader after a crash) can count it, it already holds its values, never a blank record.
TEST_F(WorkspaceTest, AppendWithContentsWritesTheRecordWhole) {
  openLetters();
  Workspace other;
  other.use(path("letras.dbf"), OpenMode::Shared);
  // The function runs with the new record current, so its puts land there, and the record is
  // written after it returns.
  ws.append([&] {
    ws.put("NOME", "NOTA");
    ws.put("QTDE", core::Value::number(42));
  });
  EXPECT_EQ(ws.recno(), 7);
  EXPECT_TRUE(ws.isLocked());
  // The other station opened the table when it had six records, so it must pick up the new count.
  // The lock held on record 7 does not stop it from reading.
  other.goBottom();  // before this station writes or releases anything more
  EXPECT_EQ(other.recno(), 7);
  EXPECT_EQ(other.str("NOME"), "NOTA      ");
  EXPECT_EQ(other.num("QTDE"), 42);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WorkspaceTest, LockRulesWithinOneStation) {
  openLetters();
  ws.go(3);
  EXPECT_TRUE(ws.rlock());
  EXPECT_TRUE(ws.rlock());
  EXPECT_TRUE(ws.isLocked());
  ws.go(4);
  EXPECT_FALSE(ws.isLocked());
  // Gives back the lock on 3 before taking 4, so the station holds one record lock on this table
  // at a time.
  EXPECT_TRUE(ws.waitLock());
  ws.go(3);
  EXPECT_FALSE(ws.isLocked()) << "locking another record gave this one back";

  Workspace other;  // a second station in the same process
  other.use(path("letras.dbf"), OpenMode::Shared);
  other.go(4);
  EXPECT_FALSE(other.rlock());
  other.go(3);
  // Being granted 3 while 4 is refused shows that the first station really released 3 in the file
  // and did not just forget it.
  EXPECT_TRUE(other.rlock());
  ws.unlock();
  other.go(4);
  EXPECT_TRUE(other.rlock());
  EXPECT_TRUE(errors.empty());
}

TEST_F(WorkspaceTest, UnlockWritesThroughAndOtherStationSeesIt) {
  openLetters();
  Workspace other;
  other.use(path("letras.dbf"), OpenMode::Shared);
  other.go(2);
  ws.go(2);
  ASSERT_TRUE(ws.rlock());
  ws.put("QTDE", core::Value::number(77, 5, 0));
  ws.skip(0);
  ws.unlock();
  EXPECT_EQ(other.num("QTDE"), 2) << "the buffer is not re-read by itself";
  other.skip(0);
  EXPECT_EQ(other.num("QTDE"), 77);
}

// A change to a record of a shared table made without the record's lock (where the record
// guard is asked) is refused through the hook and never reaches the file; held exclusively, the
// table takes it.
TEST_F(WorkspaceTest, AChangeWithoutTheRecordsLockIsRefused) {
  openLetters();
  ws.go(3);
  ws.put("QTDE", core::Value::number(55, 5, 0));
  // Forces the write, which is refused, and reads the record again, so the buffer drops 55 and
  // shows the file's 3.
  ws.skip(0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].description, "Record not locked");
  EXPECT_EQ(ws.num("QTDE"), 3) << "the record as the file holds it";
  Workspace other;
  other.use(path("letras.dbf"), OpenMode::Shared);
  other.go(3);
  EXPECT_EQ(other.num("QTDE"), 3);
  other.close();
  // Both stations must let go of the table first, or the exclusive open below would be a sharing
  // conflict.
  ws.close();
  errors.clear();
  ws.use(path("letras.dbf"), OpenMode::Exclusive);
  ws.go(3);
  ws.put("QTDE", core::Value::number(55, 5, 0));
  ws.skip(0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ws.num("QTDE"), 55);
}

TEST_F(WorkspaceTest, ScanBlockDoesNotOutliveItsFreshness) {
  openLetters();
  Workspace other;
  other.use(path("letras.dbf"), OpenMode::Shared);
  ws.goTop();  // the scan block now holds every record
  other.go(2);
  ASSERT_TRUE(other.rlock());
  other.put("NOME", "NEW");
  other.unlock();
  usleep(50 * 1000);  // longer than a block serves a scan
  // Record 2 is in the block with its old name. The skip must see that the block has aged and read
  // the file again, or it would serve "B".
  ws.skip();
  EXPECT_EQ(ws.str("NOME"), "NEW       ");
}

TEST_F(WorkspaceTest, SharingConflictsAreSilent) {
  const std::string p = makeGoods("t.dbf", {"A"});
  Workspace first, second;
  first.use(p, OpenMode::Shared);
  second.use(p, OpenMode::Exclusive);
  EXPECT_FALSE(second.used());
  EXPECT_TRUE(networkError());
  // Two shared opens are compatible, and a successful open clears the network error left by the
  // refused one.
  second.use(p, OpenMode::Shared);
  EXPECT_TRUE(second.used());
  EXPECT_FALSE(networkError());
  first.close();
  second.close();
  // Changes what use() does without a mode from now on. Both tables are closed first, since an
  // exclusive open needs the file to itself.
  first.setExclusive(true);
  first.use(p);
  ASSERT_TRUE(first.used());
  second.use(p, OpenMode::Shared);
  EXPECT_FALSE(second.used());
  EXPECT_TRUE(networkError());
  EXPECT_TRUE(errors.empty());
}

TEST_F(WorkspaceTest, OperationsWithoutTableGoToTheHook) {
  ws.goTop();
  ws.skip();
  EXPECT_TRUE(ws.get("NOME").isNil());
  ws.append();
  // One error for each of goTop, skip, get and append.
  ASSERT_EQ(errors.size(), 4u);
  for (const auto& e : errors) {
    EXPECT_EQ(e.genCode, kGenNoTable);
    EXPECT_EQ(e.subsystem, "DBFENG");
    EXPECT_EQ(e.subCode, 1000 + kGenNoTable);
  }
  EXPECT_TRUE(ws.eof());
  // Without a table recno is 0, which differs from the end position of an empty table, 0 + 1 = 1.
  EXPECT_EQ(ws.recno(), 0);
  EXPECT_EQ(ws.fieldCount(), 0);
}

TEST_F(WorkspaceTest, MissingFileOpenFailsThroughTheHookWithRetry) {
  // The hook answers retry once, so the open is tried twice and each failure is told. A missing
  // file is no sharing conflict, so networkError() stays false.
  retries = 1;
  ws.use(path("nada.dbf"));
  ASSERT_EQ(errors.size(), 2u) << "the retry tried again";
  EXPECT_EQ(errors[0].genCode, kGenOpen);
  EXPECT_EQ(errors[0].osCode, ENOENT);
  EXPECT_EQ(errors[0].fileName, path("nada.dbf"));
  EXPECT_TRUE(errors[0].canRetry);
  EXPECT_FALSE(ws.used());
  EXPECT_FALSE(networkError());
}

TEST_F(WorkspaceTest, SortIgnoringCaseIsStableAndKeepsVisibleRecordsOnly) {
  ws.use(makeGoods("g.dbf", {"abd", "ABC", "zz", "abc", "ABD", "hidden"}), OpenMode::Exclusive);
  ws.setFilter([&] { return ws.str("NOME")[0] != 'h'; }, "");
  ws.go(3);
  ws.sortTo(path("sorted.dbf"), {{"NOME", true, false}});
  EXPECT_EQ(ws.recno(), 3) << "the pointer comes back";
  Workspace out;
  // The name is given without an extension, and the open finds sorted.dbf.
  out.use(path("sorted"));
  std::vector<std::pair<std::string, int>> rows;
  for (; !out.eof(); out.skip()) rows.emplace_back(std::string(core::trimRight(out.str("NOME"))), out.num("QTDE"));
  // With case ignored, ABC (2) and abc (4) are equal and keep their order in the source, as do abd
  // (1) and ABD (5). "hidden" fails the filter and is left out.
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"ABC", 2}, {"abc", 4}, {"abd", 1}, {"ABD", 5}, {"zz", 3}}));

  // out still has the earlier sorted.dbf open here. The target is replaced in one step and not
  // rewritten in place, so out sees the new order only after it opens the file again.
  ws.sortTo(path("sorted.dbf"), {{"NOME", false, false}});
  out.use(path("sorted"));
  EXPECT_EQ(core::trimRight(out.str("NOME")), "ABC") << "the target was replaced";

  ws.sortTo(path("bynum.dbf"), {{"QTDE", false, true}});
  out.use(path("bynum"));
  // The highest QTDE is 6, but that record is hidden by the filter, so 5 comes first.
  EXPECT_EQ(out.num("QTDE"), 5) << "/d: descending";
}

TEST_F(WorkspaceTest, CreateTableNeverOverwrites) {
  EXPECT_TRUE(createTable(path("n.dbf"), goodsFields()));
  EXPECT_FALSE(createTable(path("n.dbf"), {{"X", 'C', 3, 0}}));
  ws.use(path("n.dbf"));
  EXPECT_EQ(ws.fieldCount(), 5);
  EXPECT_FALSE(createTable(path("bad.dbf"), {{"X", 'N', 30, 0}}));
  // Both refusals answer false, but only the bad width raises an error; an existing file is
  // refused silently. The failed creation leaves no file behind.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].genCode, kGenCreate);
  EXPECT_FALSE(fileExists(path("bad.dbf")));
}

}  // namespace
}  // namespace engine::testing
