/*
 * Exercises the bar and pull-down menus on a scripted terminal, checking geometry, colours, focus,
 * mouse gestures and which routines ran. BARMENU and DOWNMENU hold control until they are left, so
 * a test queues its keys and clicks first, puts whileWaiting checks between them to look at the
 * screen at that point, and calls the menu last. Each script must therefore end with enough Esc
 * keys to leave every open level. The expected positions rest on a screen of 25 rows by 85
 * columns.
 */
#include "toolkit/menus.h"

#include "core/cp850.h"
#include "testing/screen_fixture.h"

namespace toolkit {
namespace {

using namespace core::literals;
using terminal::kDown;
using terminal::kEnter;
using terminal::kEsc;
using terminal::kLeft;
using terminal::kRight;
using terminal::kUp;

// Routines made by record add their name to ran, so a test can compare both which items ran and in
// what order.
class MenusTest : public testkit::ScreenTest {
 protected:
  // The lambda copies the name but keeps a plain pointer to the fixture, so a menu holding it must
  // not run after the test object is gone.
  Action record(std::string name) {
    return [this, name] { ran.push_back(name); };
  }
  // A pull-down of routine items named by their captions.
  DownMenu menuOf(std::initializer_list<std::string_view> captions) {
    DownMenu m = NEWDOWNMENU();
    for (auto c : captions) {
      // A caption of "-" becomes a separator; it still counts as an item, so it shifts the numbers
      // that SETDOWNITEM takes.
      if (c == "-") ADDDOWNSEP(m);
      else ADDDOWNITEM(m, c, {.action = record(TEXTMENU(c))});
    }
    return m;
  }
  terminal::Rect topRect() const { return term.windowRect(term.topWindow()); }

  std::vector<std::string> ran;
};

const char* const kBarCaptions[] = {"&Cadastros", "&Movimentos", "&Ultilitários", "&Configuração", "&Sair"};

TEST_F(MenusTest, BarItemsFollowEachOtherByCaptionWidth) {
  BarMenu bar = NEWBARMENU();
  // Conversion to CP850 makes an accented letter one byte, which the widths depend on:
  // "&Ultilitários" has 13 characters and so width 14, where UTF-8 would count one more.
  for (auto c : kBarCaptions) ADDBARITEM(bar, core::utf8ToCp850(c), {.message = "msg"});
  // Each column is the previous column plus the previous width: 1 + 11 = 12, 12 + 12 = 24, 24 + 14
  // = 38, 38 + 14 = 52.
  const int cols[] = {1, 12, 24, 38, 52}, widths[] = {11, 12, 14, 14, 6};
  const char hot[] = {'C', 'M', 'U', 'C', 'S'};
  ASSERT_EQ(bar->size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ((*bar)[i].col, cols[i]) << i;
    EXPECT_EQ((*bar)[i].width, widths[i]) << i;
    EXPECT_EQ((*bar)[i].hotKey, hot[i]) << i;
    EXPECT_EQ((*bar)[i].row, 1);
  }
  // A caption without "&" gets one in front, and an omitted action is stored as a callable Action,
  // not as the empty alternative that marks a separator.
  ADDBARITEM(bar, "Recibo ");
  EXPECT_EQ(bar->back().caption, "&Recibo ");
  EXPECT_TRUE(std::holds_alternative<Action>(bar->back().action));
  EXPECT_EQ(TEXTMENU("C&D-play"), "CD-play");
  EXPECT_EQ(TEXTMENU("Backup"), "Backup");
}

TEST_F(MenusTest, PullDownItemsWidenAndStackFromRowThree) {
  DownMenu m = NEWDOWNMENU();
  ADDDOWNITEM(m, "&Entradas");
  ADDDOWNITEM(m, "&Saídas"_cp);
  ADDDOWNSEP(m);
  ADDDOWNITEM(m, "&Cancelamento de saída"_cp);
  ADDDOWNITEM(m, "&Abater contas");
  // Widths never shrink between text items: "&Entradas" gives 9 + 4 = 13, "&Saídas" would need
  // only 11 and keeps 13, and the 22 characters of the fourth caption raise it to 26. The
  // separator has width 1 but still takes a row.
  const int rows[] = {3, 4, 5, 6, 7}, widths[] = {13, 13, 1, 26, 26};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ((*m)[i].row, rows[i]) << i;
    EXPECT_EQ((*m)[i].width, widths[i]) << i;
    EXPECT_EQ((*m)[i].col, 3) << i;
  }
  EXPECT_TRUE((*m)[2].separator);
  // The answer is the state before the change, so this call says Enabled while storing Disabled;
  // the next one only reads.
  EXPECT_EQ(SETDOWNITEM(m, 4, ItemState::Disabled), ItemState::Enabled);
  EXPECT_EQ(SETDOWNITEM(m, 4), ItemState::Disabled);
  EXPECT_FALSE((*m)[3].enabled);
  EXPECT_EQ(SETDOWNITEM(m, 9), ItemState::Disabled) << "no such item";
}

TEST_F(MenusTest, PullDownFromTheFirstBarItemIsPlacedUnderIt) {
  DownMenu cad = menuOf({"&Funcionários"_cp, "&Clientes", "&Fornecedores", "&Mercadorias"});
  BarMenu bar = NEWBARMENU();
  ADDBARITEM(bar, "&Cadastros", {.message = "Opções de controle dos dados"_cp, .action = cad});
  term.key(kEnter);
  whileWaiting([&] {
    const terminal::Rect r = topRect();
    // The widest caption has 13 characters with its "&", so items are 17 wide and fill columns 2
    // to 18, with the frame on 1 and 19. Four items on rows 5 to 8 put the frame on rows 4 and 9.
    EXPECT_EQ((std::array{r.top, r.left, r.bottom, r.right}), (std::array{4, 1, 9, 19}));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ((*cad)[i].row, 5 + i);
      EXPECT_EQ((*cad)[i].col, 2);
      EXPECT_EQ((*cad)[i].width, 17);
    }
    EXPECT_EQ(text(5, 2, 17), "  Funcionários   ");
    EXPECT_EQ(attrAt(5, 4), attr("R+/N"));  // hot key, focused
    EXPECT_EQ(attrAt(6, 4), attr("R+*/W"));  // hot key, normal
    EXPECT_EQ(attrAt(6, 5), attr("N*/W"));
  });
  term.key(kEsc);
  // The first Esc closes only the pull-down, and the bar item's message shows again. Its 28
  // characters start at (85 - 28) / 2 = 28.
  whileWaiting([&] { EXPECT_EQ(text(23, 28, 28), "Opções de controle dos dados"); });
  term.key(kEsc);
  EXPECT_EQ(BARMENU(bar), 0);
  EXPECT_EQ(term.windowCount(), 1);
}

// The box is 19 columns wide and two rows taller than its item count. At left 70 it would end on
// column 88, so it moves to 64..82; eight items from row 15 would end on row 24, so it moves to
// 12..21.
TEST_F(MenusTest, PlacementShiftsBoxesOnToTheScreen) {
  struct Case {
    const char* name;
    int top, left, items;
    std::array<int, 4> box;  // top, left, bottom, right
  } cases[] = {
      {"fits", 4, 1, 4, {4, 1, 9, 19}},
      {"right edge pulled back to W-3", 4, 70, 4, {4, 64, 9, 82}},
      {"bottom pulled up to row 21", 15, 5, 8, {12, 5, 21, 23}},
  };
  for (const auto& c : cases) {
    DownMenu m = NEWDOWNMENU();
    ADDDOWNITEM(m, "&Funcionários"_cp);
    // "Item" needs a width of only 8, so these rows keep the 17 set by the first caption and the
    // box width stays the same in every case.
    for (int i = 1; i < c.items; ++i) ADDDOWNITEM(m, "Item");
    whileWaiting([&] {
      const terminal::Rect r = topRect();
      EXPECT_EQ((std::array{r.top, r.left, r.bottom, r.right}), c.box) << c.name;
      EXPECT_EQ((*m)[0].row, c.box[0] + 1) << c.name;
    });
    term.key(kEsc);
    EXPECT_EQ(DOWNMENU(m, {.top = c.top, .left = c.left}), -1) << c.name;
  }
}

// The sub-menu opens one row above its item, so its own first item lies level with it. It shares a
// frame column with the parent: 19 on the right, or, where 68 + 18 = 86 would pass the limit of
// 82, column 50 on the left.
TEST_F(MenusTest, CascadesOpenBesideTheirItemOrOnTheParentsLeft) {
  struct Case {
    const char* name;
    int parentLeft;
    std::array<int, 4> box;
  } cases[] = {
      // parent (4,1)-(7,19); its second item on row 6; the sub-menu's left edge on the parent's right edge
      {"to the right", 1, {5, 19, 8, 37}},
      // parent (4,50)-(7,68): there is no room on the right, so it opens on the left side
      {"to the left", 50, {5, 32, 8, 50}},
  };
  for (const auto& c : cases) {
    DownMenu sub = menuOf({"&Funcionários"_cp, "Outro"});
    DownMenu parent = NEWDOWNMENU();
    ADDDOWNITEM(parent, "&Funcionários"_cp, {.action = record("um")});
    ADDDOWNITEM(parent, "&Impressões"_cp, {.action = sub});
    term.key('i');
    whileWaiting([&] {
      // Three windows are the base screen, the parent and the sub-menu.
      EXPECT_EQ(term.windowCount(), 3) << c.name;
      const terminal::Rect r = topRect();
      EXPECT_EQ((std::array{r.top, r.left, r.bottom, r.right}), c.box) << c.name;
      EXPECT_EQ(text(6, c.parentLeft + 1, 17), "  Impressões    >") << c.name;
    });
    term.key(kEsc);  // back to the parent, its item still focused
    whileWaiting([&] {
      EXPECT_EQ(term.windowCount(), 2) << c.name;
      // Item text starts two columns inside the item, so parentLeft + 3 is the hot key and this is
      // the letter after it, in the focused colour.
      EXPECT_EQ(attrAt(6, c.parentLeft + 4), attr("W+/N")) << c.name;
    });
    term.key(kEsc);
    EXPECT_EQ(DOWNMENU(parent, {.top = 4, .left = c.parentLeft}), -1);
    EXPECT_EQ(term.windowCount(), 1);
  }
}

TEST_F(MenusTest, PullDownKeysRunItemsByTheirRules) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // Esc is added at the end
    std::vector<std::string> ran;
  } cases[] = {
      {"hot key: the first match wins", {'f'}, {"Funcionarios"}},
      {"up from the first wraps to the last", {kUp, kEnter}, {"Mercadorias"}},
      {"separators never take the focus", {kDown, kDown, kEnter}, {"Fornecedores"}},
      {"down from the last wraps to the first", {kUp, kDown, kEnter}, {"Funcionarios"}},
      {"a disabled item takes the focus but does not run", {kDown, kEnter, kDown, kEnter}, {"Fornecedores"}},
      {"nor does its hot key run it", {'c'}, {}},
      {"the menu stays open after a routine", {kEnter, kDown, kDown, kEnter}, {"Funcionarios", "Fornecedores"}},
  };
  for (const auto& c : cases) {
    // All cases share one fixture, so names left by the previous case must go first.
    ran.clear();
    DownMenu m = menuOf({"&Funcionarios", "&Clientes", "-", "&Fornecedores", "&Mercadorias"});
    // Item 2 is "&Clientes". With the separator as item 3, two Downs from the first item land on
    // "&Fornecedores", item 4.
    SETDOWNITEM(m, 2, ItemState::Disabled);
    for (int k : c.keys) term.key(k);
    term.key(kEsc);
    EXPECT_EQ(DOWNMENU(m, {.top = 5, .left = 5}), -1) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
  }
}

TEST_F(MenusTest, BarHotKeysRunTheFirstMatchingItem) {
  BarMenu bar = NEWBARMENU();
  for (auto c : kBarCaptions) ADDBARITEM(bar, core::utf8ToCp850(c), {.action = record(TEXTMENU(c))});
  // Both "&Cadastros" and "&Configuração" answer to 'c', and the earlier one runs. The bar goes on
  // after a routine, which is why 's' still reaches it.
  term.key('c').key('s').key(kEsc);
  EXPECT_EQ(BARMENU(bar), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"Cadastros", "Sair"}));
}

// Gives every bar item its own two-item pull-down, so the left edge of the open box tells which
// item it belongs to.
class BarOfPullDowns : public MenusTest {
 protected:
  BarOfPullDowns() {
    bar = NEWBARMENU();
    const char* names[] = {"&Cadastros", "&Movimentos", "&Utilidades"};
    for (auto n : names) ADDBARITEM(bar, n, {.action = menuOf({"&Um", "&Dois"})});
  }
  // Expects the pull-down of bar item k (from 1) to be the one open.
  void expectOpen(int k) {
    whileWaiting([this, k] {
      // The base screen plus exactly one pull-down: a box left open after moving along the bar
      // would make this 3.
      ASSERT_EQ(term.windowCount(), 2) << "item " << k;
      EXPECT_EQ(topRect().left, (*bar)[k - 1].col) << "item " << k;
    });
  }
  void expectClosed() {
    whileWaiting([this] { EXPECT_EQ(term.windowCount(), 1); });
  }
  BarMenu bar;
};

TEST_F(BarOfPullDowns, LeftAndRightCarryTheOpenPullDownAlongTheBar) {
  term.key('m');
  expectOpen(2);
  term.key(kRight);
  expectOpen(3);
  term.key(kRight);  // from the last item to the first
  expectOpen(1);
  term.key(kLeft);
  expectOpen(3);
  term.key(kEsc);  // the pull-down closes, the bar keeps its item
  expectClosed();
  // After Esc the bar stands on item 3, so Right wraps to item 1 without opening anything; the
  // Enter that follows proves the focus got there.
  term.key(kRight);  // now the bar only moves
  expectClosed();
  term.key(kEnter);
  expectOpen(1);
  // One Esc closes the pull-down and the second leaves the bar.
  term.key(kEsc).key(kEsc);
  EXPECT_EQ(BARMENU(bar), 0);
}

TEST_F(BarOfPullDowns, AClickOnTheBarItemClosesAPullDownOpenedByMouse) {
  // Item 2 starts on column 12, so the click falls on column 14, well inside its caption.
  const int col = (*bar)[1].col + 2;
  term.click(1, col);
  expectOpen(2);
  term.click(1, col);  // the press closes it and the release does not reopen it
  expectClosed();
  term.click(1, col);
  expectOpen(2);
  term.key(kEsc);
  expectClosed();
  term.key(kEnter);  // opened from the keyboard: a click reopens it at once
  expectOpen(2);
  term.click(1, col);
  expectOpen(2);
  term.click(1, (*bar)[2].col + 1);  // a click on another item moves there
  expectOpen(3);
  term.key(kEsc).key(kEsc);
  EXPECT_EQ(BARMENU(bar), 0);
}

TEST_F(BarOfPullDowns, PressDragAndReleaseChooseAnItemInOneGesture) {
  const int col = (*bar)[1].col + 2;
  // Dragging from the bar item to the row below it opens its pull-down (items on rows 5, 6).
  term.press(1, col).drag(2, col).drag(3, col);
  expectOpen(2);
  // The release on row 6 runs the second item. The pull-down stays open afterwards, hence two Esc
  // keys.
  term.drag(5, col + 1).drag(6, col + 1).release(6, col + 1);
  term.key(kEsc).key(kEsc);
  EXPECT_EQ(BARMENU(bar), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"Dois"}));
}

TEST_F(BarOfPullDowns, MouseReleaseOnAPullDownItemRunsIt) {
  DownMenu m = menuOf({"&Um", "&Dois", "&Tres"});
  // The box opens at (5,5); items on rows 6..8 from column 6.
  term.press(7, 8).drag(8, 8);
  // The press was on "&Dois", but the focus follows the drag to row 8. Column 9 is the letter
  // after the hot key.
  whileWaiting([this] { EXPECT_EQ(attrAt(8, 9), attr("W+/N")); });
  term.release(8, 8);
  term.click(5, 8);  // on the frame: nothing
  term.key(kEsc);
  EXPECT_EQ(DOWNMENU(m, {.top = 5, .left = 5}), -1);
  EXPECT_EQ(ran, (std::vector<std::string>{"Tres"}));
}

TEST_F(MenusTest, MessageLineShowsTheFocusedItemsText) {
  DWNMSG("Sai do sistema");
  // Fourteen characters centred over 85 columns start at (85 - 14) / 2 = 35. Column 0 has the same
  // colour because the whole row is painted.
  EXPECT_EQ(text(23, 35, 14), "Sai do sistema");
  EXPECT_EQ(attrAt(23, 35), attr("R*/W"));
  EXPECT_EQ(attrAt(23, 0), attr("R*/W"));
  DWNMSG(std::string(100, 'x'), "N/W");
  // A text longer than the row is cut at the screen width, here from 100 characters to 85.
  EXPECT_EQ(text(23, 0, 85), std::string(85, 'x'));
  EXPECT_EQ(attrAt(23, 84), attr("N/W"));
}

TEST_F(MenusTest, SwitchesAnswerTheirValueAndStoreTheArgument) {
  // The first answer of each switch is its starting value: on for the bar message, off for the
  // other three. SETMOVFLAG's value is kept in kt().moving, where other toolkit code can read it.
  EXPECT_TRUE(SETBARMSG(false));
  EXPECT_FALSE(SETBARMSG());
  EXPECT_FALSE(SETMOVLEFT(true));
  EXPECT_TRUE(SETMOVLEFT());
  EXPECT_FALSE(SETMOVRIGH());
  EXPECT_FALSE(SETMOVFLAG(true));
  EXPECT_TRUE(kt().moving);
}

}  // namespace
}  // namespace toolkit
