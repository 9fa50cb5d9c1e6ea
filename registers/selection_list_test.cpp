/*
 * Drives the selection list with scripted keys over a table of two clients, checking what it
 * shows, how it ends and what state it leaves. Keys and checkpoints are queued before run starts
 * the list, so a checkpoint sees the screen as the keys queued ahead of it left it. SetUp empties
 * the search text, which is module-wide and would otherwise carry over from one test to the next.
 */
#include "registers/selection_list.h"

#include <gtest/gtest.h>

#include "store/catalogue.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"
#include "toolkit/grid_session.h"
#include "toolkit/windows.h"

namespace registers {
namespace {

using namespace terminal;

class SelectionListTest : public testkit::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    resetSelection();
    add(store::kCliente, {{"CODIGO", testkit::num(1)}, {"NOME", "MARIA SILVA"}});
    jose = add(store::kCliente, {{"CODIGO", testkit::num(2)}, {"NOME", "JOSE PARANA"}});
    engine::db().select(store::kCliente);
    engine::db().goTop();
  }
  SelectionList clients(bool showAgain) {
    SelectionList l;
    l.area = store::kCliente;
    l.window = {1, 0, 21, 78};
    l.color = "n/w*";
    l.grid = {2, 1, 15, 79};
    l.columns = {"NOME", "CODIGO"};
    l.headings = {"Nome", "Codigo"};
    l.showAgain = showAgain;
    return l;
  }
  // Reads only rows 4 to 15, so text written elsewhere, such as the help line on row 20, cannot
  // pass for a listed name.
  std::string names() const {
    std::string s;
    for (int r = 4; r <= 15; ++r) s += term.text(r, 1, 50) + "\n";
    return s;
  }
  bool listed(const char* name) const { return names().find(name) != std::string::npos; }
  // Closes the window that showSelectionList leaves open; the windowCount check depends on it.
  ListClose run(const SelectionList& list) {
    ListResult r = showSelectionList(list);
    toolkit::RSTENV(r.window);
    return r.how;
  }
  void expectResting() {
    engine::db().select(store::kCliente);
    EXPECT_EQ(engine::db().filterText(), "!deleted()");
  }

  long jose = 0;
};

TEST_F(SelectionListTest, TypingNarrowsBackspaceWidensAndAnotherKeyShowsTheSameListAgain) {
  term.checkpoint([this] { EXPECT_TRUE(onScreen("<ENTER> - Para selecionar")); });
  term.keys("para");
  term.checkpoint([this] {
    EXPECT_TRUE(listed("JOSE PARANA"));
    EXPECT_FALSE(listed("MARIA SILVA"));
    EXPECT_NE(term.row(toolkit::H() - 2).find("PARA"), std::string::npos) << "FIND on the message line";
  });
  // F9 is no search key, so it closes the grid; with showAgain set the list reopens, still
  // narrowed to PARA.
  term.key(kF9);
  term.checkpoint([this] {
    EXPECT_EQ(selectionState().FIND.find, "PARA");
    EXPECT_TRUE(listed("JOSE PARANA"));
    EXPECT_FALSE(listed("MARIA SILVA"));
  });
  // One Backspace for each letter of PARA empties the text, which brings both clients back.
  for (int i = 0; i < 4; ++i) term.key(kBackspace);
  term.checkpoint([this] {
    EXPECT_TRUE(listed("JOSE PARANA"));
    EXPECT_TRUE(listed("MARIA SILVA"));
  });
  term.key(kEsc);
  EXPECT_EQ(run(clients(true)), ListClose::Abandoned);
  expectResting();
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(SelectionListTest, EnterChoosesTheHighlightedRecordOfTheNarrowedView) {
  // Without showing again, a stuffed key would close the list as another key: the search puts
  // nothing into the keyboard.
  term.keys("jose").key(kEnter);
  EXPECT_EQ(run(clients(false)), ListClose::Chosen);
  EXPECT_EQ(engine::db().currentArea(), store::kCliente);
  EXPECT_EQ(engine::db().recno(), jose);
  expectResting();
}

TEST_F(SelectionListTest, EnterOnAnEmptyViewChoosesNothing) {
  // No client's name contains XYZ, so Enter finds no record to choose and counts as any other key.
  term.keys("xyz").key(kEnter);
  EXPECT_EQ(run(clients(false)), ListClose::Other);
  // The text is not reset between the two runs, so this XYZ joins the one left by the first.
  term.keys("xyz").key(kEnter);
  term.checkpoint([this] { EXPECT_EQ(selectionState().FIND.find, "XYZXYZ"); });  // shown again
  term.key(kEsc);
  EXPECT_EQ(run(clients(true)), ListClose::Abandoned);
  expectResting();
}

TEST_F(SelectionListTest, GSEL1LetsEveryOtherCallContinue) {
  for (int mode : {toolkit::kBrowseStart, toolkit::kBrowseIdle, toolkit::kBrowseTop, toolkit::kBrowseBottom,
                   toolkit::kBrowseEmpty}) {
    // A letter would join the search text if GSEL1 looked at the key; the text staying empty shows
    // that the mode is tested first.
    term.setLastKey('a');
    EXPECT_EQ(GSEL1(mode, 1), toolkit::kBrowseContinue) << mode;
    EXPECT_EQ(selectionState().FIND.find, "") << mode;
  }
}

}  // namespace
}  // namespace registers
