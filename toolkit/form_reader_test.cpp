/*
 * Runs whole reads against a headless terminal: each test builds fields with add(), queues keys,
 * clicks and checkpoints, then calls read(), which consumes that queue in order. Assertions about
 * the middle of a read therefore sit in checkpoints queued between the keys, while those about
 * results follow read(). Field n stands at row n + 1 from column 10, which is how the click
 * coordinates map to field numbers. The tests cover movement, jumps by mouse, refused conditions
 * and checks, dates, nested reads, key handlers and the form builder.
 */
#include "toolkit/form_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/call_trace.h"
#include "terminal/headless_terminal.h"
#include "testing/screen_fixture.h"
#include "toolkit/events.h"
#include "toolkit/form.h"
#include "toolkit/form_reader_test_keys.h"
#include "toolkit/windows.h"

namespace toolkit {
namespace {

using core::Value;
using terminal::kEsc;
using testing_keys::keys;

// Character fields of width 3 at rows 2, 3, ... column 10, bound to vars, read as `list`, on the
// plain screen.
class FormReaderTest : public testkit::ScreenTest {
 protected:
  // GetField::display takes entry 1 (n/g) for the field with focus and entry 4 (n/w) for the
  // others; the two empty entries only hold the places between them.
  FormReaderTest() : ScreenTest(std::nullopt) { term.setColor("n/w*,n/g,,,n/w"); }

  // The field number comes from the fields already present: the first call gives row 2 and name
  // "V1", the fifth row 6 and "V5". The binding refers to the element just pushed into vars, so
  // the value must be stored before the field is built.
  GetField& add(Value initial, std::string picture = "", GetField::Check when = {}, GetField::Check valid = {}) {
    vars.push_back(std::move(initial));
    const int n = static_cast<int>(fields.size());
    GetField& f = fields.emplace_back(2 + n, 10, Binding::ofValue(vars.back(), "V" + std::to_string(n + 1)),
                                      std::move(picture), std::move(when), std::move(valid));
    list.push_back(&f);
    return f;
  }
  void addBlank(int count) {
    for (int i = 0; i < count; ++i) add(Value("   "));
  }
  // Only queues the keys; they are consumed once a read waits for input, in order with the clicks
  // and checkpoints queued around them.
  void script(std::string_view text) {
    for (int k : keys(text)) term.key(k);
  }
  // Asserts, when the script reaches this point, which field is being edited.
  void expectActive(int n) {
    // n is captured by value because the checkpoint runs later, during the read, when this call
    // has already returned.
    term.checkpoint([n] { EXPECT_EQ(formReader().read.activePos, n); });
  }
  bool read(int position = 0) { return KTREADFORM(list, position); }

  // Deques, because growing at the end leaves existing elements in place: bindings hold references
  // into vars and list holds pointers into fields. GetField cannot be copied either, which rules
  // out a vector that has to relocate it.
  std::deque<Value> vars;
  std::deque<GetField> fields;
  GetList list;
};

// One scripted read over three blank fields: the keys, the variables expected afterwards, the
// expected answer of the read and the settings it runs under.
struct NavCase {
  const char* keys;
  const char* values[3];
  bool updated;
  ReaderSettings settings = {};
};

TEST_F(FormReaderTest, MovesBetweenFieldsAndEndsAsTheKeysSay) {
  // Leaving a field stores its edits, so "a<Down>b<Esc>" keeps "a" and loses only "b". Typing "x"
  // and erasing it brings back the loaded buffer, so nothing counts as updated. With confirm on,
  // the "d" of "abcd" finds the field full and is dropped; with confirm off, "abcdef" runs on into
  // the second field.
  const NavCase cases[] = {
      {"a<Enter>b<Enter>c<Enter>", {"a  ", "b  ", "c  "}, true},
      {"<Enter><Enter><Enter>", {"   ", "   ", "   "}, false},
      {"x<BS><Enter><Enter><Enter>", {"   ", "   ", "   "}, false},
      {"<Down><Down><Down>z<Enter>", {"   ", "   ", "z  "}, true},
      {"<Up><Up>q<Enter><Enter><Enter>", {"q  ", "   ", "   "}, true},
      {"a<Down>b<Esc>", {"a  ", "   ", "   "}, true},
      {"<Down>b<Esc>", {"   ", "   ", "   "}, false},
      {"a<PgDn>", {"a  ", "   ", "   "}, true},
      {"<Down>b<CtrlW>", {"   ", "b  ", "   "}, true},
      {"<Down><Down><CtrlHome>x<PgUp>", {"x  ", "   ", "   "}, true},
      {"<Tab>t<ShiftTab>s<Enter><Enter><Enter>", {"s  ", "t  ", "   "}, true},
      {"abcd<Enter><Enter><Enter>", {"abc", "   ", "   "}, true},
      {"abcdef<PgDn>", {"abc", "def", "   "}, true, {.confirm = false}},
      {"a<Esc><Enter><Enter><Enter>", {"a  ", "   ", "   "}, true, {.escape = false}},
      {"a<Up>", {"a  ", "   ", "   "}, true, {.readExit = true}},
      {"<Down><Down>c<Down>", {"   ", "   ", "c  "}, true, {.readExit = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    resetFormReader();
    formReader().settings = c.settings;
    // All three go together, since the list points at the fields and the fields refer to the
    // variables. Emptying fields also restarts the numbering in add() at field 1.
    vars.clear(), fields.clear(), list.clear();
    addBlank(3);
    script(c.keys);
    EXPECT_EQ(read(), c.updated);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vars[static_cast<std::size_t>(i)].str(), c.values[i]) << "field " << i + 1;
    // Nothing left over means the read ended on the last key and not before. If this fails, the
    // loop below drains the rest so that it cannot leak into the next case.
    EXPECT_EQ(term.scriptLeft(), 0u);
    while (term.scriptLeft() > 0) term.readKey();
  }
}

TEST_F(FormReaderTest, EmptyListEndsAtOnce) {
  // Starts the cursor away from the expected final place, so the assertions below show that even
  // an empty read moves it.
  term.setCursor(5, 5);
  EXPECT_FALSE(read());
  EXPECT_EQ(term.cursorRow(), H() - 2);
  EXPECT_EQ(term.cursorCol(), 0);
}

TEST_F(FormReaderTest, StartPositionPicksTheFirstField) {
  addBlank(3);
  script("z<PgDn>");
  read(3);
  EXPECT_EQ(vars[2].str(), "z  ");
}

TEST_F(FormReaderTest, CustomReaderTakesThePlaceOfTheFieldReader) {
  addBlank(2);
  int calls = 0;
  fields[0].reader = [&calls](GetField& f) {
    ++calls;
    // Writes through the binding directly, bypassing the form reader's own assignment, so the
    // variable changes while the read still answers false.
    f.varPut(Value("cus"));
    // A custom reader has to say how the field was left; this moves the read to field 2, where
    // PgDn ends it.
    f.setExitState(kExitDown);
  };
  script("<PgDn>");
  EXPECT_FALSE(read());  // only the reader's own assignments count as updates
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(vars[0].str(), "cus");
}

// Counts calls of entry conditions and exit checks by field number.
struct Calls {
  // Indexed by field number, so slot 0 stays unused and six slots cover fields 1 to 5.
  int when[6] = {};
  int valid[6] = {};
};

// The press arrives while field 2 is active. Field 2 runs its exit check once and field 5 its
// entry condition once, while fields 3 and 4 run neither.
TEST_F(FormReaderTest, MouseJumpSkipsTheFieldsBetween) {
  Calls calls;
  for (int n = 1; n <= 5; ++n)
    add(Value("   "), "", [&calls, n](GetField&) { return ++calls.when[n], true; },
        [&calls, n](GetField&) { return ++calls.valid[n], true; });
  script("<Down>");
  term.click(6, 11);  // field 5
  script("z<Enter>");
  EXPECT_TRUE(read());
  EXPECT_EQ(vars[4].str(), "z  ");
  EXPECT_EQ(calls.valid[2], 1);
  EXPECT_EQ(calls.when[3] + calls.valid[3] + calls.when[4] + calls.valid[4], 0);
  EXPECT_EQ(calls.when[5], 1);
}

TEST_F(FormReaderTest, RefusedExitCheckKeepsTheCursorAndDropsTheJump) {
  Calls calls;
  add(Value("   "));
  // The comma expression counts the call and then answers false, so the field can never be left
  // through its check.
  add(Value("   "), "", {}, [&calls](GetField&) { return ++calls.valid[2], false; });
  for (int n = 3; n <= 5; ++n) add(Value("   "), "", [&calls, n](GetField&) { return ++calls.when[n], true; });
  script("<Down>");
  term.click(6, 11);
  expectActive(2);
  term.checkpoint([] { EXPECT_FALSE(KTGETMOVTO().has_value()); });
  script("<Esc>");
  EXPECT_FALSE(read());
  // Still one call after Esc: the refused press ran the check, and abandoning the read does not
  // run it again.
  EXPECT_EQ(calls.valid[2], 1);
  EXPECT_EQ(calls.when[3] + calls.when[4] + calls.when[5], 0);
}

// Column 12 is the last cell of field 2. The entry condition counts twice, for Down and for the
// press, but the exit check only once, because the final Esc skips it. Field 3 stays at zero: the
// press does not advance the read.
TEST_F(FormReaderTest, PressOnTheFieldBeingEditedLeavesAndReentersIt) {
  Calls calls;
  add(Value("   "));
  add(Value("   "), "", [&calls](GetField&) { return ++calls.when[2], true; },
      [&calls](GetField&) { return ++calls.valid[2], true; });
  add(Value("   "), "", [&calls](GetField&) { return ++calls.when[3], true; });
  script("<Down>");
  term.click(3, 12);
  expectActive(2);
  script("<Esc>");
  read();
  EXPECT_EQ(calls.when[2], 2);
  EXPECT_EQ(calls.valid[2], 1);
  EXPECT_EQ(calls.when[3], 0);
}

TEST_F(FormReaderTest, PressHitsAFieldAsWideAsItsFormattedValue) {
  add(Value("   "));
  add(Value(std::string(10, ' ')), "99.999-999");  // row 3, columns 10..19
  // One column past the ten cells of field 2, so the press must leave field 1 active.
  term.click(3, 20);
  expectActive(1);
  term.click(5, 10);  // no field there
  expectActive(1);
  term.click(3, 18);
  expectActive(2);
  script("<Esc>");
  read();

  // Probes the edges of both fields: field 1 covers columns 10 to 12 and field 2 columns 10 to 19,
  // so 13 and 20 are the first misses on their rows.
  struct Case {
    int row, col, field;
  } cases[] = {{3, 10, 2}, {3, 18, 2}, {3, 19, 2}, {3, 20, 0}, {3, 9, 0}, {2, 12, 1}, {2, 13, 0}, {4, 10, 0}};
  for (auto& c : cases) EXPECT_EQ(fieldAt(list, c.row, c.col), c.field) << c.row << "," << c.col;
}

TEST_F(FormReaderTest, ImpossibleDateCanOnlyBeLeftWithEsc) {
  formReader().settings.scoreboard = true;
  add(Value(core::Date()));
  add(Value("   "));
  // The digits are day, month and year, here 31 February. The separators are not typed, as the
  // cursor skips positions that are not editable.
  script("31022005<Enter>");
  term.checkpoint([this] { EXPECT_EQ(term.text(0, 60, 12), "Invalid date"); });
  expectActive(1);
  term.checkpoint([] {
    const GetField& f = *formReader().read.active;
    EXPECT_EQ(f.pos(), 0);  // back at the first position
  });
  // Every other way out is tried in turn, the mouse included, and field 1 must still be active
  // afterwards.
  script("<Down><Tab><PgDn>");
  term.click(3, 10);
  expectActive(1);
  script("<Esc>");
  EXPECT_FALSE(read());
  EXPECT_TRUE(vars[0].date().empty());
  EXPECT_EQ(term.text(0, 60, 12), "            ");
}

TEST_F(FormReaderTest, RealDateIsStoredAndTheReadMovesOn) {
  add(Value(core::Date()));
  add(Value("   "));
  script("31012005<Enter>");
  expectActive(2);
  script("<Enter>");
  EXPECT_TRUE(read());
  EXPECT_EQ(vars[0].date(), *core::Date::fromYmd(2005, 1, 31));
}

// Field 3 refuses entry. The second Down goes past it to field 4, Up goes past it back to field 2,
// and the first Enter passes it downwards again, so the last Enter ends the read on field 4.
TEST_F(FormReaderTest, RefusedEntryConditionSkipsInTheDirectionOfTravel) {
  auto no = [](GetField&) { return false; };
  addBlank(2);
  add(Value("   "), "", no);
  add(Value("   "));
  script("<Down><Down>x<Up>y<Enter><Enter>");
  EXPECT_TRUE(read());
  EXPECT_EQ(vars[1].str(), "y  ");
  EXPECT_EQ(vars[2].str(), "   ");
  EXPECT_EQ(vars[3].str(), "x  ");
}

// Up from field 2 tries field 1, is refused and comes back, so the "a" still lands in field 2.
TEST_F(FormReaderTest, RefusedFirstFieldStartsAndKeepsTheReadOnTheNext) {
  add(Value("   "), "", [](GetField&) { return false; });
  add(Value("   "));
  script("<Up>a<PgDn>");
  EXPECT_TRUE(read());
  EXPECT_EQ(vars[1].str(), "a  ");
}

// The reader has to notice that no field can be entered and stop, not circle through the list.
TEST_F(FormReaderTest, ReadEndsWhenEveryFieldRefusesEntry) {
  for (int i = 0; i < 3; ++i) add(Value("   "), "", [](GetField&) { return false; });
  EXPECT_FALSE(read());  // no key is read: an empty script would throw
}

// The inner read runs inside the exit check of outer field 1. Both directions are checked: an
// inner update must not make the outer read answer true, and an outer update must not show in the
// inner answer.
TEST_F(FormReaderTest, NestedReadKeepsTheOuterState) {
  Value inner("   ");
  GetField innerField(10, 10, Binding::ofValue(inner, "C"));
  GetList innerList{&innerField};
  bool innerUpdated = true;
  auto nested = [&](GetField&) {
    innerUpdated = KTREADFORM(innerList);
    EXPECT_EQ(formReader().read.activePos, 1);
    // The inner field is number 1 as well, so the list pointer is what tells the restored outer
    // state from the inner one.
    EXPECT_EQ(formReader().read.fields, &list);
    return true;
  };
  add(Value("   "), "", {}, nested);
  add(Value("   "));

  script("<Enter>c<Enter><Enter>");  // outer field 1 unchanged, inner field typed
  EXPECT_FALSE(read());
  EXPECT_TRUE(innerUpdated);
  EXPECT_EQ(inner.str(), "c  ");

  script("a<Enter><Enter><Enter>");  // outer field 1 typed, inner untouched
  EXPECT_TRUE(read());
  EXPECT_FALSE(innerUpdated);
  EXPECT_EQ(vars[0].str(), "a  ");
}

TEST_F(FormReaderTest, ReadNestedInACheckIgnoresAnOuterJumpItCannotReach) {
  Value inner("   ");
  GetField innerField(10, 10, Binding::ofValue(inner, "C"));
  GetList innerList{&innerField};
  add(Value("   "));
  // The result of the inner read is discarded and the check answers true, so field 2 may be left
  // whatever happened inside.
  add(Value("   "), "", {}, [&](GetField&) { return KTREADFORM(innerList), true; });
  addBlank(3);
  script("<Down>");
  term.click(6, 11);  // field 5 of the outer form, beyond the inner one
  script("n<Enter>t<PgDn>");
  EXPECT_TRUE(read());
  EXPECT_EQ(inner.str(), "n  ");
  // The text lands in field 3, not field 5: once the inner read is over the jump is gone and
  // leaving field 2 simply leads to the next field.
  EXPECT_EQ(vars[2].str(), "t  ");
}

TEST_F(FormReaderTest, KeyHandlerInTheWaitRunsWithoutAssigningPendingEdits) {
  std::string seen;
  setKeyHandler(terminal::kF10, [&](const std::string&, int, const std::string&) { seen = vars[0].str(); });
  add(Value("   "));
  script("ab<F10>c<PgDn>");
  EXPECT_TRUE(read());
  // Blank, since "ab" was still only in the edit buffer when the handler ran; editing then goes on
  // at the third position, giving "abc".
  EXPECT_EQ(seen, "   ");
  EXPECT_EQ(vars[0].str(), "abc");
}

TEST_F(FormReaderTest, KeyHandlerReachingTheFieldAssignsFirstAndRefreshesAfter) {
  std::string routine, var, seen;
  setKeyHandler(terminal::kF10, [&](const std::string& r, int, const std::string& v) {
    routine = r, var = v, seen = vars[0].str();
    vars[0] = Value("XYZ");
  });
  add(Value("   "));
  script("ab");
  term.checkpoint([&] {
    GetField& f = *formReader().read.active;
    // The order matters here: "ab " is assigned, the handler sees it and stores "XYZ", then the
    // buffer is reloaded. As the reload also resets the unedited copy, PgDn has no change to write
    // over "XYZ".
    GETAPPLYKEY(f, terminal::kF10);  // as a key the wait did not take would arrive
    EXPECT_EQ(f.buffer(), "XYZ");
    EXPECT_FALSE(f.changed());
  });
  script("<PgDn>");
  // The name given here is what the handler receives as its first argument, so it has to be set
  // before the read starts.
  ROUTINE("GETESTO");
  EXPECT_TRUE(read());
  EXPECT_EQ(routine, "GETESTO");
  EXPECT_EQ(var, "V1");
  EXPECT_EQ(seen, "ab ");
  EXPECT_EQ(vars[0].str(), "XYZ");
}

// A handler that binds its key to another handler while it runs (as the calculator's F10 does
// to keep itself from nesting) goes on with its own captures intact, through the wait and
// through a key that reaches the field.
TEST_F(FormReaderTest, HandlerThatRebindsItsOwnKeyFinishesAndTheNewBindingRunsNext) {
  std::vector<std::string> ran;
  // Each handler replaces its own binding first and uses its captures afterwards. If rebinding
  // destroyed the running handler, name and ran would be gone by the push_back.
  const auto rebinding = [&ran](std::string name) {
    return KeyHandler([&ran, name](const std::string&, int, const std::string&) {
      setKeyHandler(terminal::kF10, [&ran](const std::string&, int, const std::string&) { ran.push_back("next"); });
      ran.push_back(name);  // the capture of the handler that was just replaced
    });
  };
  add(Value("   "));
  setKeyHandler(terminal::kF10, rebinding("handler run by the wait, its name long enough to be on the heap"));
  script("<F10><F10>");
  term.checkpoint([&] {
    // F10 is bound to the "next" handler by now, so a fresh rebinding one is installed before the
    // same sequence is tried through GETAPPLYKEY.
    setKeyHandler(terminal::kF10, rebinding("handler run for the field, its name long enough to be on the heap"));
    GETAPPLYKEY(*formReader().read.active, terminal::kF10);
    GETAPPLYKEY(*formReader().read.active, terminal::kF10);
  });
  script("<PgDn>");
  read();
  // The handler still bound holds a reference to ran, which ends with this test.
  removeKeyHandler(terminal::kF10);
  EXPECT_EQ(ran, (std::vector<std::string>{"handler run by the wait, its name long enough to be on the heap", "next",
                                           "handler run for the field, its name long enough to be on the heap",
                                           "next"}));
}

// Ins is a toggle: the first press shows the text and sets insert, the second blanks the same
// three cells.
TEST_F(FormReaderTest, InsShowsOnTheScoreboard) {
  formReader().settings.scoreboard = true;
  addBlank(1);
  script("<Ins>");
  term.checkpoint([this] {
    EXPECT_EQ(term.text(0, 60, 3), "Ins");
    EXPECT_TRUE(formReader().settings.insert);
  });
  script("<Ins>");
  term.checkpoint([this] { EXPECT_EQ(term.text(0, 60, 3), "   "); });
  script("<Esc>");
  read();
}

TEST_F(FormReaderTest, ExitCheckMayReplaceTheValue) {
  // The typed "7  " is already in the variable when the check runs, so its first character gives
  // "007". Field 1 then redraws from the variable, which is why the new value shows on screen.
  add(Value("   "), "", {}, [](GetField& f) {
    f.varPut(Value("00" + f.varGet().str().substr(0, 1)));
    return true;
  });
  add(Value("   "));
  script("7<Enter>");
  term.checkpoint([this] { EXPECT_EQ(term.text(2, 10, 3), "007"); });
  script("<Enter>");
  read();
  EXPECT_EQ(vars[0].str(), "007");
}

// frameFields() is called between the two get() calls, yet both fields must end up with a box. The
// right edge is left + width - 1: 15 + 8 - 1 = 22 and 15 + 10 - 1 = 24.
TEST_F(FormReaderTest, FormPlacesLabelsFieldsAndTheirFrames) {
  DESKTOP({.title = "Teste"});
  term.setColor("n/w*,n/g,,,n/w");
  const EnvRecord env = WIN(2, 4, 12, 60);
  const int window = LASTWINDOW();
  Value tnome(std::string(8, ' ')), tcep(std::string(10, ' '));
  Form form;
  form.say(4, 6, "Nome...:");
  form.get(4, 15, Binding::ofValue(tnome, "TNOME"), "@!");
  form.frameFields();
  form.get(6, 15, Binding::ofValue(tcep, "TCEP"), "99.999-999");
  EXPECT_EQ(term.text(4, 6, 8), "Nome...:");
  term.checkpoint([&] {
    const auto& boxes = term.decorations(window);
    // Has to stop the checkpoint on a wrong count, because the lines below index both boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].kind, terminal::DecorationKind::FieldBox);
    EXPECT_EQ(boxes[0].rect.top, 4);
    EXPECT_EQ(boxes[0].rect.left, 15);
    EXPECT_EQ(boxes[0].rect.right, 22);
    EXPECT_EQ(boxes[1].rect.left, 15);
    EXPECT_EQ(boxes[1].rect.right, 24);
  });
  // The "@!" picture turns "ana" into capitals, and the eight digits flow around the fixed "." and
  // "-" of the second picture.
  script("ana<Enter>12345678<Enter>");
  EXPECT_TRUE(form.read());
  EXPECT_EQ(tnome.str(), "ANA     ");
  EXPECT_EQ(tcep.str(), "12.345-678");
  RSTENV(env);
}

}  // namespace
}  // namespace toolkit
