/*
 * Checks field bindings and columns against a real goods table: a form writes through the
 * bindings, and columns built on one record are read on another.
 */
#include "views/record_fields.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "toolkit/form_reader.h"
#include "views/grid_test_fixture.h"

namespace views {
namespace {

using namespace core::literals;
using RecordFieldsTest = TableGridTest;

TEST_F(RecordFieldsTest, AFormFieldOfTheRecordIsWrittenWhenLeft) {
  makeGoods(2);
  // Record 3 becomes current, so record 1 can later show that the form did not write there.
  engine::db().append();
  toolkit::resetFormReader();
  toolkit::GetField name(2, 10, fieldBinding("NOME"), "@!");
  toolkit::GetField code(3, 10, fieldBinding("CODIGO"));
  EXPECT_EQ(code.displayWidth(), 5);
  toolkit::GetList fieldsOfRecord{&name, &code};
  term.keys("doces").key(terminal::kEnter).keys("12").key(terminal::kEsc);
  EXPECT_TRUE(toolkit::KTREADFORM(fieldsOfRecord));
  // The picture turned the letters to capitals and the field pads to its 10 characters.
  EXPECT_EQ(engine::db().str("NOME"), "DOCES     ");
  EXPECT_EQ(engine::db().num("CODIGO"), 0);  // Esc abandoned only the code
  engine::db().go(1);
  EXPECT_EQ(engine::db().str("NOME"), "ITEM01    ") << "the current record's field, nothing else";
}

TEST_F(RecordFieldsTest, AColumnOfAFieldReadsTheCurrentRecordUnderTheTablesSpelling) {
  makeGoods(3);
  const toolkit::GridColumn byName = fieldColumn("codigo");
  const toolkit::GridColumn byPosition = fieldColumn(1, std::string("Nome do ítem"_cp));
  EXPECT_EQ(byName.heading, "CODIGO");
  EXPECT_EQ(byPosition.heading, std::string("Nome do ítem"_cp));
  // Moving after the columns are built shows that they read at call time.
  engine::db().go(3);
  EXPECT_EQ(byName.value().num(), 3);
  EXPECT_EQ(byPosition.value().str(), "ITEM03    ");
}

}  // namespace
}  // namespace views
