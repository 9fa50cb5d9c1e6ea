// CARREGA on a small shop on a fixed day: which goods are near expiry, the printed list against
// its golden file, the single-key answers and the promotion written to near-expiry goods only.
#include "maintenance/expiry_check.h"

#include <optional>

#include "core/cp850.h"
#include "engine/host_path.h"
#include "print_run/print_output.h"
#include "printing/printer.h"
#include "store/catalogue.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/print_fixture.h"
#include "testing/shop_fixture.h"
#include "testing/station_process.h"
#include "toolkit/form_reader.h"
#include "toolkit/screen.h"

namespace maintenance {
namespace {

using testkit::num;
using namespace terminal;

// Runs CARREGA against a shop whose clock is fixed, with print jobs collected in a folder that the
// tests can count and read. Keys are queued before the call, in the order the questions are asked.
class ExpiryCheckTest : public testkit::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    toolkit::formReader().settings.confirm = true;  // as MAIN sets it before the check
    printing_.emplace();
    today = *core::Date::fromYmd(2024, 3, 5);
    // CARREGA takes its date from the clock, while the goods are dated from `today`; both must be
    // the same day for the seven-day limit to be exact.
    term.clock().setToday(today);
    toolkit::KTSCROLL();
    toolkit::SETPOS(0, 0);
  }
  void TearDown() override {
    printing_.reset();
    ShopTest::TearDown();
  }

  // `daysAhead` counts from the fixed day and may be negative; without it the item has no expiry
  // date. Returns the record number, which the tests use to find the item again.
  long perishable(const std::string& name, double qtde, std::optional<long> daysAhead, double promocao = 0) {
    testkit::Fields f{{"PERECIVEL", core::Value("S")}, {"PROMOCAO", num(promocao)}};
    if (daysAhead) f["VENCIMENTO"] = core::Value(today.plusDays(*daysAhead));
    return addGoods(name, qtde, f);
  }

  // Near expiry: six days ahead, today and last month; not: seven days ahead, no date, not
  // perishable though dated, and a deleted item.
  void smallShop() {
    // The limit is strict. Six days ahead is 11 March, and less seven days that is 4 March, before
    // the 5th, so it is near. Seven days ahead gives 5 March itself, which is not before today.
    sixDays = perishable("LEITE INTEGRAL 1L", 30, 6, 5);
    sevenDays = perishable("QUEIJO MINAS", 4, 7, 5);
    past = perishable("IOGURTE NATURAL", -2, -31);
    noDate = perishable("PAO DE FORMA", 8, std::nullopt, 5);
    plain = addGoods("ARROZ TIPO 1 5KG", 12, {{"PERECIVEL", core::Value("N")}, {"VENCIMENTO", core::Value(today)}});
    expiresToday = perishable("MANTEIGA 200G", 1234567, 0);
    // One day ahead, it would be listed if deleted records were visited. The number stays local
    // because no test looks the item up.
    const long gone = perishable("PRESUNTO", 3, 1);
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.go(gone);
    // The record is locked for the deletion and released at once, so that no lock is left for
    // CARREGA to wait on.
    ASSERT_TRUE(w.rlock());
    w.deleteRecord();
    w.unlock();
  }

  // The non-blank rows of the screen, trimmed, top to bottom.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int r = 0; r < 25; ++r) {
      std::string row = term.row(r);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (!row.empty()) out.push_back(row);
    }
    return out;
  }

  // Selects the goods area and moves its current record, so a caller that needs another record
  // must go there again.
  double promocao(long recno) {
    auto& w = engine::db();
    w.select(store::kEstoque);
    w.go(recno);
    return w.num("PROMOCAO");
  }

  std::vector<std::filesystem::path> jobs() const { return printing_->jobs(); }

  core::Date today;
  std::optional<print::testing::JobFolder> printing_;
  long sixDays = 0, sevenDays = 0, past = 0, noDate = 0, plain = 0, expiresToday = 0;
};

TEST_F(ExpiryCheckTest, NearExpiryIsPerishableDatedAndWithinSevenDays) {
  smallShop();
  auto& w = engine::db();
  w.select(store::kEstoque);
  const struct {
    long* recno;
    bool near;
  } cases[] = {{&sixDays, true}, {&sevenDays, false}, {&past, true}, {&noDate, false}, {&plain, false},
               {&expiresToday, true}};
  for (const auto& c : cases) {
    // nearExpiry reads the current record, so the workspace is placed on the item first.
    w.go(*c.recno);
    EXPECT_EQ(nearExpiry(w, today), c.near) << w.str("NOME");
  }
}

TEST_F(ExpiryCheckTest, NothingNearExpiryWritesTwoLinesAndAsksNothing) {
  perishable("QUEIJO MINAS", 4, 7);
  perishable("PAO DE FORMA", 8, std::nullopt);
  // No key is queued: with nothing near expiry, CARREGA must return before its first question.
  CARREGA();
  EXPECT_EQ(lines(), (std::vector<std::string>{"Verifcando mercadorias vencendo hoje...", "Nenhuma mercadoria vencendo hoje"}));
  EXPECT_TRUE(jobs().empty());
}

TEST_F(ExpiryCheckTest, PrintsTheListOfNearExpiryGoodsInTableOrder) {
  smallShop();
  // The first key answers the list question, the second declines the promotion, so only printing
  // is exercised.
  term.keys("s").keys("n");
  CARREGA();
  const auto printed = jobs();
  ASSERT_EQ(printed.size(), 1u);
  // The list covers the past, present and coming dates; only IOGURTE NATURAL, already past its
  // date, gets the ">" mark. The quantities -2 and 1234567 exercise a sign and a wide number.
  print::testing::expectGolden(print::testing::readFile(printed[0]), "maintenance", "carrega.prn");
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "Verifcando mercadorias vencendo hoje...",
                         "Emitir relatório de mercadorias vencendo esta semana ?", "(S/N) ?", "Imprimindo...",
                         "Deseja colocar todas mercadorias vencendo esta semana em promoção ?", "(S/N) ?"}));
  EXPECT_EQ(engine::db().currentArea(), store::kEstoque);
}

TEST_F(ExpiryCheckTest, OnlySOrLowerCaseSPrintsTheList) {
  const struct {
    const char* key;
    bool prints;
  } cases[] = {{"S", true}, {"s", true}, {"n", false}, {"x", false}};
  smallShop();
  // Jobs pile up in the folder across the passes, so the expected count is a running total: 1, 2,
  // 2, 2.
  std::size_t expected = 0;
  for (const auto& c : cases) {
    term.keys(c.key).keys("n");
    CARREGA();
    if (c.prints) ++expected;
    EXPECT_EQ(jobs().size(), expected) << c.key;
  }
}

TEST_F(ExpiryCheckTest, PromotionOverwritesNearExpiryGoodsOnlyAndNotForZeroOrEsc) {
  smallShop();
  struct Case {
    const char* name;
    std::function<void()> keys;
    double near;  // PROMOCAO of the near-expiry goods afterwards
  };
  // The passes share one shop, so the one that writes comes last. "15" fills the two-digit field,
  // but with confirm on the form still waits for the Enter or Esc that decides the outcome.
  const Case cases[] = {
      {"no", [&] { term.keys("n").keys("n"); }, 0},
      {"zero", [&] { term.keys("n").keys("s").keys("0").key(kEnter); }, 0},
      {"esc", [&] { term.keys("n").keys("s").keys("15").key(kEsc); }, 0},
      {"fifteen", [&] { term.keys("n").keys("S").keys("15").key(kEnter); }, 15},
  };
  for (const Case& c : cases) {
    c.keys();
    CARREGA();
    // Here 0 means nothing was written: this item started at 5 and must keep it, while the other
    // two near-expiry items started at 0. After the last pass all three hold 15.
    EXPECT_EQ(promocao(sixDays), c.near == 0 ? 5 : c.near) << c.name;
    EXPECT_EQ(promocao(past), c.near) << c.name;
    EXPECT_EQ(promocao(expiresToday), c.near) << c.name;
    EXPECT_EQ(promocao(sevenDays), 5) << c.name;
    EXPECT_EQ(promocao(noDate), 5) << c.name;
    EXPECT_EQ(promocao(plain), 0) << c.name;
  }
  EXPECT_TRUE(jobs().empty());
}

TEST_F(ExpiryCheckTest, PromotionWaitsForAnotherStationsLockAndKeepsItsChange) {
  smallShop();
  testkit::Signal locked;
  testkit::Station other([&] {
    engine::Workspace station;  // its own open of the goods: its lock conflicts with ours
    station.select(store::kEstoque);
    station.use(engine::hostPath(store::tableDef(store::kEstoque).path), engine::OpenMode::Shared);
    station.go(sixDays);
    store::R_LOCK(station);
    // Posted only once the lock is held, so CARREGA cannot start ahead of it.
    locked.post();
    usleep(300 * 1000);
    // Written just before the release, while the promotion is meant to be waiting. The promotion
    // then puts PROMOCAO alone, so 99 must remain in QTDE.
    station.put("QTDE", num(99));
    store::U_LOCK(station);
    return 0;
  });
  locked.wait();
  term.keys("n").keys("s").keys("15").key(kEnter);
  CARREGA();
  EXPECT_EQ(other.exitCode(), 0);
  EXPECT_EQ(promocao(sixDays), 15);
  auto& w = engine::db();
  w.go(sixDays);
  EXPECT_EQ(w.num("QTDE"), 99) << "the other station's change survives the promotion";
}

}  // namespace
}  // namespace maintenance
