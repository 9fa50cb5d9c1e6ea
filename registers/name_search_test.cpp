/*
 * Exercises the search text alone first, then as a filter over a table of goods. The key tests
 * feed codes to addKey on a plain NameSearch with no area open. The filter tests add goods through
 * the shop fixture, set the filter and walk the current area to see which names remain. The filter
 * reads the NameSearch that set it, so that object has to stay alive during the walk.
 */
#include "registers/name_search.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace registers {
namespace {

using testkit::ShopTest;

TEST(NameSearchKeys, PrintableCodesJoinUpperCasedAndBackspaceDrops) {
  struct Case { std::string before; int key; bool isSearchKey; std::string after; };
  const Case cases[] = {
      {"", 'a', true, "A"},
      {"AR", 'r', true, "ARR"},
      {"", ' ', true, " "},
      {"", '7', true, "7"},
      {"", 'z', true, "Z"},                     // 122, the last search code
      {"AB", '{', false, "AB"},                 // 123 and above are not search keys
      {"AB", 0x87, true, "AB\x80"},             // accented letters join upper-cased: c cedilla
      {"A", 0xA3, true, "A\xE9"},               // u acute
      {"AB", 0xB0, false, "AB"},                // a shade block is no letter
      {"AB", 0x9C, false, "AB"},                // nor the pound sign
      {"AB", 31, false, "AB"},
      {"ARR", terminal::kBackspace, true, "AR"},
      {"", terminal::kBackspace, true, ""},     // an empty text stays empty
      {"AB", terminal::kEnter, false, "AB"},
      {"AB", terminal::kTab, false, "AB"},
      {"AB", terminal::kDel, false, "AB"},
      {"AB", terminal::kF1, false, "AB"},
      {"AB", terminal::kNoKey, false, "AB"},
  };
  for (const Case& c : cases) {
    NameSearch s{c.before};
    SCOPED_TRACE("before \"" + c.before + "\" key " + std::to_string(c.key));
    // The answer and the text are checked apart because they can differ: Backspace on an empty
    // text answers true and changes nothing.
    EXPECT_EQ(s.addKey(c.key), c.isSearchKey);
    EXPECT_EQ(s.find, c.after);
  }
}

TEST(NameSearchKeys, TheSixtyEighthCharacterIsIgnoredButStillASearchKey) {
  NameSearch s;
  // 67 is kMaxFind, so the loop fills the text exactly and the y that follows finds no room.
  for (int i = 0; i < 67; ++i) s.addKey('x');
  ASSERT_EQ(s.find, std::string(67, 'X'));
  EXPECT_TRUE(s.addKey('y'));
  EXPECT_EQ(s.find, std::string(67, 'X'));
}

class NameSearchFilter : public ShopTest {
 protected:
  // Walks the area under whatever filter is set and leaves it at end of file, so a test that needs
  // a record must position again.
  std::vector<std::string> visibleNames() {
    auto& w = engine::db();
    std::vector<std::string> names;
    for (w.goTop(); !w.eof(); w.skip()) names.emplace_back(core::trim(w.str("NOME")));
    return names;
  }
};

TEST_F(NameSearchFilter, NarrowsToNamesContainingTheTextAndReadsItAtEachEvaluation) {
  addGoods("ARROZ TIPO 1");
  addGoods("FEIJAO E ARROZ");
  addGoods("CAFE");
  long gone = addGoods("ARROZ INTEGRAL");
  // NET_DEL works on the current record, hence the move first. The name contains ARR, so only the
  // deleted flag can keep it out.
  engine::db().go(gone);
  store::NET_DEL();

  NameSearch s{"ARR"};
  s.applyFilter();
  EXPECT_EQ(engine::db().filterText(), "find $ nome .and. !deleted()");
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"ARROZ TIPO 1", "FEIJAO E ARROZ"}));

  s.find = "O E";  // the filter sees the new text without being set again
  // Blanks count as text: "O E" matches the end of FEIJAO, the blank and the E.
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"FEIJAO E ARROZ"}));

  s.find = "arr";  // case does not matter
  // Assigning find directly bypasses addKey's upper-casing, so lower case really reaches the
  // comparison.
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"ARROZ TIPO 1", "FEIJAO E ARROZ"}));

  s.find.clear();
  s.applyFilter();
  EXPECT_EQ(engine::db().filterText(), "!deleted()");
  EXPECT_EQ(visibleNames().size(), 3u);
}

// What a Brazilian shop types: with or without accents, any case; the text shows as typed.
TEST_F(NameSearchFilter, TypedTextFindsNamesWithoutRegardToAccentsOrCase) {
  using namespace core::literals;
  for (std::string_view name : {"AÇÚCAR CRISTAL"_cp, "CAFÉ"_cp, "CAFE TORRADO"_cp, "PÃO FRANCÊS"_cp, "ARROZ"_cp})
    addGoods(std::string(name));
  struct Case { std::string typed; std::string shown; std::vector<std::string> names; };
  const std::vector<Case> cases = {
      {"acucar", "ACUCAR", {"AÇÚCAR CRISTAL"}},
      {"açúcar", "AÇÚCAR", {"AÇÚCAR CRISTAL"}},
      {"AÇUCAR", "AÇUCAR", {"AÇÚCAR CRISTAL"}},
      {"cafe", "CAFE", {"CAFÉ", "CAFE TORRADO"}},
      {"café", "CAFÉ", {"CAFÉ", "CAFE TORRADO"}},
      {"pao frances", "PAO FRANCES", {"PÃO FRANCÊS"}},
      {"ãO", "ÃO", {"PÃO FRANCÊS"}},
      {"cafee", "CAFEE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    NameSearch s;
    // One code page byte stands for one key. Unsigned matters: a negative char would fail the
    // 128..255 test in isSearchKey.
    for (unsigned char key : core::utf8ToCp850(c.typed)) ASSERT_TRUE(s.addKey(key));
    s.applyFilter();
    s.show();
    EXPECT_EQ(std::string(core::trim(messageLine())), c.shown);
    std::vector<std::string> names;
    for (const std::string& n : visibleNames()) names.push_back(core::cp850ToUtf8(n));
    EXPECT_EQ(names, c.names);
    // The filter points at s, which dies at the end of this round, so it is put to rest first.
    store::setRestingFilter();
  }
}

TEST_F(NameSearchFilter, ShowsTheTextOnTheMessageLine) {
  NameSearch{"ARR"}.show();
  EXPECT_EQ(std::string(core::trim(messageLine())), "ARR");
}

}  // namespace
}  // namespace registers
