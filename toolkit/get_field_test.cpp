/*
 * Checks a single edit field from the outside: what keys do to its buffer, what reaches the bound
 * variable, and what the screen shows. Each test binds a field to a local value, gives it focus
 * and feeds it keys directly, without running a whole form. The buffer and the variable are
 * checked separately because an edit stays in the buffer until assign(). Most editing rules are
 * rows of one table; the later tests cover dates, leaving the field, change detection, width,
 * colours and naming.
 */
#include "toolkit/get_field.h"

#include <gtest/gtest.h>

#include "terminal/headless_terminal.h"
#include "testing/screen_fixture.h"
#include "toolkit/form_reader.h"
#include "toolkit/form_reader_test_keys.h"
#include "toolkit/windows.h"

namespace toolkit {
namespace {

using core::Value;
using testing_keys::keys;

// Only for real dates: the result of fromYmd() is dereferenced unchecked.
core::Date ymd(int y, int m, int d) { return *core::Date::fromYmd(y, m, d); }

// Type, natural form and, for a number, width and decimals: what a stored value must match.
std::string describe(const Value& v) {
  // Width and decimals are part of the text, so a number stored with the right value but another
  // shape still fails the comparison.
  std::string out = std::to_string(static_cast<int>(v.type())) + ":" + v.natural();
  if (v.isNumeric()) out += ":" + std::to_string(v.number().width) + "," + std::to_string(v.number().decimals);
  return out;
}

// Fields on the plain screen.
class GetFieldTest : public testkit::ScreenTest {
 protected:
  // The second colour is the one expected on the field being edited, the fifth the one on fields
  // that are not.
  GetFieldTest() : ScreenTest(std::nullopt) { term.setColor("n/w*,n/g,,,n/w"); }

  // Focuses the field and applies the keys as the reader would.
  static void type(GetField& field, std::string_view script) {
    field.takeFocus();
    for (int key : keys(script)) GETAPPLYKEY(field, key);
  }
};

// One row of the table: the variable starts as initial, the keys are applied under the picture,
// then the buffer and the stored value are compared.
struct EditCase {
  const char* name;
  Value initial;
  const char* picture;
  const char* keys;
  const char* buffer;  // after the keys
  Value stored;        // the variable after assign()
};

// Text rows rest on where the cursor stands. End lands on the last character, so Backspace in
// "abcdef" removes the "e" and gives "abcdf ". Typing "xy" into a two-character field leaves the
// cursor past the end, and Left brings it back onto the "y". Deleting pads with blanks, so the
// length of the value does not change.
TEST_F(GetFieldTest, KeySequencesEditTheBufferAndStoreTheValue) {
  // Ten blanks, one for each position of "99.999-999". Typing steps over the point and the dash,
  // which are stored with the digits. Inserting 9 into "12.345-678" moves digits across them and
  // drops the last one: "91.234-567".
  const std::string blank10(10, ' ');
  // In number rows a digit typed first replaces the whole number, but after a cursor move it
  // changes one place: Right then 7 turns " 1,234.50" into " 7,234.50". A comma or point
  // right-aligns the integer part and goes to the decimals, so "12,5" gives "    12.50". In "
  // 12.34", End and three Lefts reach the "1", stepping over the point; Del then pulls the "2"
  // left and leaves ".34" in place.
  const EditCase cases[] = {
      {"@! upper-cases letters", Value("      "), "@!", "abc", "ABC   ", Value("ABC   ")},
      {"no picture overwrites", Value("abc   "), "", "xy", "xyc   ", Value("xyc   ")},
      {"Ins switches to inserting", Value("abc   "), "", "<Ins>xy", "xyabc ", Value("xyabc ")},
      {"Home returns to the start", Value("abc   "), "", "xy<Home>z", "zyc   ", Value("zyc   ")},
      {"Right stops on the last position", Value("abc"), "", "<Right><Right><Right>X", "abX", Value("abX")},
      {"Left from past the end", Value("ab"), "", "xy<Left>z", "xz", Value("xz")},
      {"Ctrl-U reloads the variable", Value("abc"), "", "xy<CtrlU>z", "zbc", Value("zbc")},
      {"Del closes the gap", Value("abcdef"), "", "<Del>", "bcdef ", Value("bcdef ")},
      {"Backspace from the end", Value("abcdef"), "", "<End><BS>", "abcdf ", Value("abcdf ")},
      {"Ctrl-Y blanks to the end", Value("abc def"), "", "<Right><CtrlY>", "a      ", Value("a      ")},
      {"Ctrl-T deletes the word right", Value("abc def ghi"), "", "<CtrlT>", "def ghi    ", Value("def ghi    ")},
      {"Ctrl-Backspace deletes the word left", Value("abc def   "), "", "<End><CtrlBS>", "abc       ",
       Value("abc       ")},
      {"Ctrl-Right to word starts", Value("abc def ghi"), "", "<CtrlRight><CtrlRight>X", "abc def Xhi",
       Value("abc def Xhi")},
      {"Ctrl-Left to word starts", Value("abc def ghi"), "", "<End><CtrlLeft><CtrlLeft>X", "abc Xef ghi",
       Value("abc Xef ghi")},
      {"! alone", Value(" "), "!", "s", "S", Value("S")},
      {"template keeps fixed characters", Value(blank10), "99.999-999", "12345678", "12.345-678",
       Value("12.345-678")},
      {"9 refuses letters", Value(blank10), "99.999-999", "1a2", "12.   -   ", Value("12.   -   ")},
      {"Backspace over a fixed character", Value(blank10), "99.999-999", "123<BS>", "12.   -   ",
       Value("12.   -   ")},
      {"insert shifts only editable positions", Value("12.345-678"), "99.999-999", "<Ins>9", "91.234-567",
       Value("91.234-567")},
      {"digits into a character all-digit field", Value("        "), "99999999", "123", "123     ",
       Value("123     ")},
      {"comma jumps to the decimals", Value::number(0, 8, 2), "99,999.99", "12,5", "    12.50",
       Value::number(12.5, 8, 2)},
      {"point jumps to the decimals", Value::number(7, 8, 2), "99,999.99", "3.25", "     3.25",
       Value::number(3.25, 8, 2)},
      {"thousands separator follows the digits", Value::number(0, 8, 2), "99,999.99", "12345", "12,345.  ",
       Value::number(12345, 8, 2)},
      {"typing after a cursor move keeps the number", Value::number(1234.5, 8, 2), "99,999.99", "<Right>7",
       " 7,234.50", Value::number(7234.5, 8, 2)},
      {"Del stays in the integer part", Value::number(12.34, 8, 2), "99,999.99", "<End><Left><Left><Left><Del>",
       "    2 .34", Value::number(2.34, 8, 2)},
      {"number too wide for its picture replaced by typing", Value::number(100000, 8, 2), "99,999.99", "5",
       "5 ,   .  ", Value::number(5, 8, 2)},
      {"natural width number replaced by typing", Value::number(42, 6, 0), "", "7", "7     ",
       Value::number(7, 6, 0)},
      {"minus sign", Value::number(0, 6, 0), "", "-5", "-5    ", Value::number(-5, 6, 0)},
      {"point ends a whole number", Value::number(0, 3, 0), "999", "1.2", "  1", Value::number(1, 3, 0)},
      {"comma ends a natural-width whole number", Value::number(0, 10, 0), "", "1,5", "         1",
       Value::number(1, 10, 0)},
      {"point first in a whole number", Value::number(7, 3, 0), "999", ".5", "  0", Value::number(0, 3, 0)},
      {"Backspace after the point edits the number", Value::number(0, 3, 0), "999", "12.<BS>3", " 13",
       Value::number(13, 3, 0)},
      {"no fourth digit in 999", Value::number(5, 3, 0), "999", "1234", "123", Value::number(123, 3, 0)},
      {"date typed over the slashes", Value(core::Date()), "", "31012005", "31/01/2005", Value(ymd(2005, 1, 31))},
      {"logical", Value(false), "", "t", "T", Value(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The field is new for each row, but reader state can outlive it. Rows without Ins expect
    // overwriting even when they follow one that switched to inserting.
    resetFormReader();
    // The field is bound to a copy, so assign() writes there and not into the table.
    Value var = c.initial;
    GetField field(3, 10, Binding::ofValue(var, "X"), c.picture);
    type(field, c.keys);
    EXPECT_EQ(field.buffer(), c.buffer);
    // Holds for every row, so a row whose keys end on the starting buffer does not belong in this
    // table.
    EXPECT_TRUE(field.changed());
    field.assign();
    EXPECT_EQ(describe(var), describe(c.stored));
    // Once assigned, the buffer counts as the unchanged state again.
    EXPECT_FALSE(field.changed());
  }
}

// Each digit of 31022005 is acceptable at its position, so the buffer fills completely and the
// date is refused only as a whole.
TEST_F(GetFieldTest, BadDateIsFlaggedAndNeverAssigned) {
  Value var{ymd(2005, 1, 1)};
  GetField field(3, 10, Binding::ofValue(var, "D"));
  type(field, "31022005");
  EXPECT_EQ(field.buffer(), "31/02/2005");
  EXPECT_TRUE(field.badDate());
  // With a bad date assign() leaves the variable as it was, which is also why undo() below can
  // bring back 01/01/2005.
  field.assign();
  EXPECT_EQ(describe(var), describe(Value(ymd(2005, 1, 1))));

  field.undo();
  EXPECT_FALSE(field.badDate());
  EXPECT_EQ(field.buffer(), "01/01/2005");

  type(field, "<Right><Right><CtrlY>");  // a date left half blank is not a date either
  EXPECT_TRUE(field.badDate());
}

// A wholly blank date is a valid empty one, unlike the half-blank date in the test above.
TEST_F(GetFieldTest, EmptyDateEditsAsBlanksBetweenSlashes) {
  Value var{core::Date()};
  GetField field(3, 10, Binding::ofValue(var, "D"));
  field.takeFocus();
  EXPECT_EQ(field.buffer(), "  /  /    ");
  EXPECT_FALSE(field.badDate());
  EXPECT_EQ(field.pos(), 0);
}

// With one position, a single accepted key moves the cursor past the end. The next key then
// changes nothing, and Left puts the cursor back on the position.
TEST_F(GetFieldTest, TypeOutWhenTheCursorPassesTheLastPosition) {
  Value code(" ");
  GetField field(3, 10, Binding::ofValue(code, "TTIPO"), "!");
  field.takeFocus();
  EXPECT_FALSE(field.typeOut());
  GETAPPLYKEY(field, 'i');
  EXPECT_TRUE(field.typeOut());
  GETAPPLYKEY(field, 'o');  // nothing more fits
  EXPECT_EQ(field.buffer(), "I");
  GETAPPLYKEY(field, terminal::kLeft);
  EXPECT_FALSE(field.typeOut());

  // An empty string without a picture gives a template of width 0, so the cursor is past the end
  // as soon as the field has focus.
  Value empty("");
  GetField nothingToEdit(4, 10, Binding::ofValue(empty, "E"));
  nothingToEdit.takeFocus();
  EXPECT_TRUE(nothingToEdit.typeOut());
}

// The variable holds "abc" while the buffer shows "ABC", so a change has to be measured against
// the buffer as first shown, not against the variable.
TEST_F(GetFieldTest, UntouchedOrRestoredBufferIsNotChanged) {
  Value var("abc");
  GetField field(3, 10, Binding::ofValue(var, "X"), "@!");
  field.takeFocus();
  EXPECT_EQ(field.buffer(), "ABC");  // shown upper-cased, variable untouched
  EXPECT_FALSE(field.changed());
  // The buffer goes from "ABC" to "XBC" and back to "ABC": restoring the text by hand counts as no
  // change.
  for (int key : keys("x<Left>A")) GETAPPLYKEY(field, key);
  EXPECT_FALSE(field.changed());
}

// The picture decides when there is one: a number of width 8 takes 9 columns under "99,999.99"
// because of its comma. Without a picture, the number's own width or the ten characters of a date
// count.
TEST_F(GetFieldTest, DisplayWidthIsTheValueFormattedByThePicture) {
  struct Case {
    Value value;
    const char* picture;
    int width;
  } cases[] = {
      {Value(std::string(10, ' ')), "99.999-999", 10},
      {Value(std::string(30, ' ')), "@!", 30},
      {Value("N"), "!", 1},
      {Value::number(0, 8, 2), "99,999.99", 9},
      {Value::number(0, 10, 0), "", 10},
      {Value::number(0, 3, 0), "999", 3},
      {Value(core::Date()), "", 10},
  };
  for (auto& c : cases) {
    GetField field(0, 0, Binding::ofValue(c.value), c.picture);
    EXPECT_EQ(field.displayWidth(), c.width) << c.picture << " " << c.value.natural();
  }
}

TEST_F(GetFieldTest, EditedFieldUsesEnhancedColourOthersUnselected) {
  Value name("ANA  ");
  GetField field(3, 10, Binding::ofValue(name, "TNOME"), "@!");
  field.display();
  EXPECT_EQ(term.text(3, 10, 5), "ANA  ");
  EXPECT_EQ(term.attrAt(3, 10), term.attrOf("n/w"));

  // The "b" is stored as "B" by "@!", and the cursor moves one column on, from 10 to 11.
  type(field, "b");
  EXPECT_EQ(term.text(3, 10, 5), "BNA  ");
  EXPECT_EQ(term.attrAt(3, 10), term.attrOf("n/g"));
  EXPECT_EQ(term.cursorRow(), 3);
  EXPECT_EQ(term.cursorCol(), 11);

  field.loseFocus();  // the unassigned edit is dropped
  EXPECT_EQ(term.text(3, 10, 5), "ANA  ");
  EXPECT_EQ(term.attrAt(3, 10), term.attrOf("n/w"));

  term.setColor("gr+/b");  // no unselected entry: the standard one
  field.display();
  EXPECT_EQ(term.attrAt(3, 10), term.attrOf("gr+/b"));
}

// The field never gets focus here, so this covers formatting by display() alone: 1234.5 fills all
// nine columns, with a leading blank for the unused digit.
TEST_F(GetFieldTest, NumericFieldShowsItsPictureWhileNotEdited) {
  Value price = Value::number(1234.5, 8, 2);
  GetField field(5, 20, Binding::ofValue(price, "TPRECO"), "99,999.99");
  field.display();
  EXPECT_EQ(term.text(5, 20, 9), " 1,234.50");
}

// The name given to the binding is upper-cased, and the subscripts follow in order, each in its
// own brackets.
TEST_F(GetFieldTest, ReadVarNameIsUpperCaseWithSubscripts) {
  Value v("x");
  GetField field(0, 0, Binding::ofValue(v, "aItens"));
  field.subscripts = {2, 3};
  EXPECT_EQ(field.readVarName(), "AITENS[2][3]");
}

}  // namespace
}  // namespace toolkit
