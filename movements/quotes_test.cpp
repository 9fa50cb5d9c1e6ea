// The quote screen: the goods list above, the visit's quote below, lines kept under the visit's tag.
#include "movements/quotes.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "movements/note_test_fixture.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "testing/station_process.h"

namespace movements {
namespace {

using namespace terminal;
using testing::num;

// A test queues its keys first and then calls ORCAMENTO(), which reads them. Checkpoints set
// between the keys look at the screen at that point of the script, while checks after the call see
// the tables as the visit left them.
class QuoteTest : public testing::ShopTest {
 protected:
  // F1 on the goods found by the search, the quantity typed.
  void quote(const char* search, const char* qtde) {
    // Erases the search text left by an earlier call, so that ARROZ after CAFE does not become a
    // search for CAFEARROZ.
    for (int i = 0; i < 20; ++i) term.key(kBackspace);
    // Ctrl+Y clears the quantity field, so the digits replace what it offers.
    term.keys(search).key(kF1).key(kCtrlY).keys(qtde).key(kEnter);
  }
  // The same goods name can stand in both lists, so each list is read from its own rows of the
  // screen.
  std::string goodsList() const { return region(2, 11, 1, 77); }
  std::string quoteList() const { return region(14, 21, 1, 77); }

  struct QuoteLine {
    std::string tag, goods;
    double qtde, price, discount;
    bool deleted;
  };
  // Every line of the quote table, claims of tags included (deleted, no goods).
  std::vector<QuoteLine> lines() {
    std::vector<QuoteLine> out;
    for (const Row& r : rows(store::kOrc)) {
      // Trailing blanks are cut off so that the texts can be compared with plain names.
      out.push_back({std::string(core::trimRight(r.fields.at("CLIENTE").str())),
                     std::string(core::trimRight(r.fields.at("MERCADORIA").str())), r.fields.at("QTDE").num(),
                     r.fields.at("XPRECO").num(), r.fields.at("DESCONTO").num(), r.deleted});
    }
    return out;
  }
  // The lines that belong to quotes. The deleted claims of tags drop out here, so a visit that
  // added nothing gives an empty list.
  std::vector<QuoteLine> liveLines() {
    std::vector<QuoteLine> out;
    for (const QuoteLine& l : lines())
      if (!l.deleted) out.push_back(l);
    return out;
  }
};

// Both windows' captions are read on a text terminal: each in the top side of its frame, the
// lower one not covered by the upper window.
TEST_F(QuoteTest, BothWindowsShowTheirKeysInTheirFrames) {
  // Declared outside the checkpoint because it is filled while ORCAMENTO() runs and examined after
  // it has returned.
  std::string screen;
  term.checkpoint([&] {
    for (int r = 0; r < term.rows(); ++r) screen += term.composedRow(r) + "\n";
  });
  term.key(kEsc);
  ORCAMENTO();
  // The literal is split after \xA7 because the following "a" is a hexadecimal digit and would be
  // read as part of the escape.
  EXPECT_NE(screen.find("F1 - Move para lista de or\xC3\xA7" "amento / F2 - Lista de or\xC3\xA7" "amento"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("F3 - Exclui / F4 - Imprime / F5 - Retorna ao estoque"), std::string::npos) << screen;
}

TEST_F(QuoteTest, ALineCopiesTheGoodsAndTheSameGoodsTwiceMakeTwoLines) {
  term.checkpoint([this] {
    // The window keeps its caption in code page 850, so the expected text is converted. The
    // composed rows in the test above are compared as UTF-8.
    EXPECT_EQ(term.windowCaption(term.topWindow()), core::utf8ToCp850("F1 - Move para lista de orçamento / F2 - Lista de orçamento"));
    EXPECT_NE(goodsList().find("CAFE TORRADO"), std::string::npos);
  });
  quote("CAFE", "2");
  term.checkpoint([this] {
    // F1 alone draws the quote: no F2 was pressed, yet the heading stands on row 14.
    EXPECT_EQ(term.text(14, 1, 4), "Nome") << "the quote drawn once below";
    EXPECT_NE(quoteList().find("CAFE TORRADO"), std::string::npos);
  });
  quote("CAFE", "3");
  term.key(kEsc);
  ORCAMENTO();

  const std::vector<QuoteLine> live = liveLines();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_TRUE(std::regex_match(live[0].tag, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << live[0].tag;
  EXPECT_EQ(live[0].tag, quoteState().FILTRO) << "the tag outlives the screen";
  // Two lines of 2 and 3 in the order they were added, not one line of 5.
  const double qtdes[] = {2, 3};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(live[i].tag, live[0].tag);
    EXPECT_EQ(live[i].goods, "CAFE TORRADO");
    EXPECT_DOUBLE_EQ(live[i].qtde, qtdes[i]);
    EXPECT_DOUBLE_EQ(live[i].price, 12.5);
    EXPECT_DOUBLE_EQ(live[i].discount, 5) << "the goods' promotion";
  }
  // The stock is still 10 although 5 were quoted.
  EXPECT_DOUBLE_EQ(number(store::kEstoque, cafe, "QTDE"), 10) << "a quote changes no stock";
  // The tag filter and the search filter must both be gone on leaving, or the next screen would
  // see only part of a table.
  for (int area : {store::kEstoque, store::kOrc}) {
    engine::db().select(area);
    EXPECT_EQ(engine::db().filterText(), "!deleted()") << area;
  }
  EXPECT_EQ(term.windowCount(), 1);
}

TEST_F(QuoteTest, EachVisitIsAQuoteOfItsOwnEvenInTheSameSecondOrBesideAnEarlierDaysQuote) {
  // A quote of an earlier day tagged with the time the clock shows now: a table that no
  // start-up could empty because another station kept it open.
  const std::string now = core::timeText(core::clock().secondsSinceMidnight());
  // This line is live and holds the tag that the clock would give, so the visit has to find
  // another one.
  add(store::kOrc, {{"CLIENTE", now}, {"MERCADORIA", "FEIJAO"}, {"QTDE", num(1)}});
  std::vector<std::string> tags;
  for (const char* goods : {"CAFE", "ARROZ"}) {
    term.key(kF2);
    // Looks at the quote before anything is added to it. In the second round the CAFE line of the
    // first visit is already in the table and must stay hidden.
    term.checkpoint([this] {
      EXPECT_EQ(quoteList().find("FEIJAO"), std::string::npos);
      EXPECT_EQ(quoteList().find("CAFE"), std::string::npos) << "the earlier visit's line is not shown";
    });
    // F5 gives the focus back to the goods list, where quote() types its search.
    term.key(kF5);
    quote(goods, "1");
    term.key(kF2);
    term.checkpoint([this, goods] { EXPECT_NE(quoteList().find(goods), std::string::npos); });
    // The first Esc closes the quote list, the second the goods list.
    term.key(kEsc).key(kEsc);
    ORCAMENTO();
    tags.push_back(quoteState().FILTRO);
  }
  EXPECT_NE(tags[0], now);
  EXPECT_NE(tags[1], now);
  EXPECT_NE(tags[0], tags[1]);
  // The earlier FEIJAO line and one line from each visit: none was replaced or removed.
  EXPECT_EQ(liveLines().size(), 3u);
}

TEST_F(QuoteTest, AZeroQuantityIsRefusedAndEscAddsNothing) {
  // Enter without digits leaves the quantity at zero.
  term.keys("CAFE").key(kF1).key(kEnter);
  term.checkpoint([this] { EXPECT_TRUE(onScreen("Quantidade não pode ser igual a zero...")); });
  // Enter dismisses the message, after which the quantity is asked again. The first Esc then
  // leaves that window and the second the screen.
  term.key(kEnter);
  term.checkpoint([this] { EXPECT_EQ(term.text(7, 7, 11), "Quantidade:"); });
  term.key(kEsc);
  term.checkpoint([this] { EXPECT_FALSE(onScreen("Quantidade:")); });
  term.key(kEsc);
  ORCAMENTO();
  EXPECT_TRUE(liveLines().empty());
}

TEST_F(QuoteTest, F3DeletesTheHighlightedLineAfterConfirmation) {
  quote("CAFE", "1");
  quote("ARROZ", "4");
  struct Step { const char* answer; bool arrozLeft; };
  // The same line is tried twice: "n" must keep it, "s" must remove it. One step down from CAFE
  // leads to ARROZ in both rounds.
  for (const Step s : {Step{"n", true}, Step{"s", false}}) {
    term.key(kF2).key(kDown).key(kF3);
    term.checkpoint([this] { EXPECT_TRUE(onScreen("Confirma exclusão do orçamento ?")); });
    term.keys(s.answer);
    term.checkpoint([this, s] {
      EXPECT_EQ(quoteList().find("ARROZ") != std::string::npos, s.arrozLeft) << s.answer;
      EXPECT_NE(quoteList().find("CAFE TORRADO"), std::string::npos);
    });
    // Closes the quote list so that the F2 of the next round is pressed in the goods list.
    term.key(kEsc);
  }
  term.key(kEsc);
  ORCAMENTO();
  ASSERT_EQ(liveLines().size(), 1u);
  EXPECT_EQ(liveLines()[0].goods, "CAFE TORRADO");
}

TEST_F(QuoteTest, TypingNarrowsTheGoodsListAndOtherKeysShowItAgain) {
  term.keys("ARR");
  term.checkpoint([this] {
    EXPECT_EQ(goodsList().find("CAFE"), std::string::npos);
    EXPECT_NE(messageLine().find("ARR"), std::string::npos);
  });
  term.key(kEnter).key(kTab);
  term.checkpoint([this] { EXPECT_EQ(goodsList().find("CAFE"), std::string::npos) << "the search is kept"; });
  // One Backspace for each letter of ARR empties the search.
  term.key(kBackspace).key(kBackspace).key(kBackspace);
  term.checkpoint([this] { EXPECT_NE(goodsList().find("CAFE"), std::string::npos); });
  term.key(kEsc);
  ORCAMENTO();
  EXPECT_TRUE(liveLines().empty());
}

// Two stations quoting at the same second of the clock keep their quotes apart.
TEST_F(QuoteTest, TwoStationsQuotingAtOnceKeepTheirQuotesApart) {
  constexpr int kLines = 25;
  testkit::Signal go, done;
  // The second station reports through its exit code, since its failed expectations are not
  // recorded in this process.
  testkit::Station other([&] {
    engine::db().closeAll();  // the parent keeps its files and locks
    store::DATAINIT();
    // Waits for the parent's signal, so that both stations start their visits at about the same
    // time.
    go.wait();
    for (int i = 0; i < kLines; ++i) quote("ARROZ", "1");
    term.key(kEsc);
    ORCAMENTO();
    bool apart = true;
    engine::db().select(store::kOrc);
    for (const QuoteLine& l : liveLines())
      if ((l.tag == quoteState().FILTRO) != (l.goods == "ARROZ")) apart = false;
    // Keeps this station alive until the parent has finished its own visit.
    done.wait();
    return apart && !::testing::Test::HasFailure() ? 0 : 1;
  });
  go.post();
  for (int i = 0; i < kLines; ++i) quote("CAFE", "1");
  term.key(kEsc);
  ORCAMENTO();
  done.post();
  EXPECT_EQ(other.exitCode(), 0);
  const std::vector<QuoteLine> live = liveLines();
  // 25 lines from each station make 50, so no line was lost when both appended at once.
  EXPECT_EQ(live.size(), 2u * kLines);
  for (const QuoteLine& l : live)
    EXPECT_EQ(l.tag == quoteState().FILTRO, l.goods == "CAFE TORRADO") << l.tag << " " << l.goods;
}

}  // namespace
}  // namespace movements
