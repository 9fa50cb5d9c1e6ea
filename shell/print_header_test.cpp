// AUTCAB on a shop with a stored header: the typed lines reach the settings record only after
// "Sim"; Esc in the form, and "Não" or Esc at the confirmation followed by Esc, store nothing.
#include "shell/print_header.h"

#include "core/cp850.h"
#include "store/catalogue.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace shell {
namespace {

using namespace terminal;

class PrintHeaderTest : public testkit::ShopTest {
 protected:
  // Stores a known header before each test. The record is locked for the writing, and the ASSERT
  // stops the set-up if the lock is refused.
  void SetUp() override {
    ShopTest::SetUp();
    auto& w = engine::db();
    w.select(store::kConfig);
    w.goTop();
    ASSERT_TRUE(w.rlock());
    w.put("CAB", core::Value("MERCADINHO MODELO"));
    w.put("CAB1", core::Value("RUA DIREITA, 100"));
    w.put("CAB2", core::Value("LAVRENA - MG"));
    w.unlock();
  }

  // Reads straight from the settings record, not from the form. Trailing blanks are trimmed so
  // that the lines compare with plain text.
  std::vector<std::string> stored() {
    auto& w = engine::db();
    w.select(store::kConfig);
    w.goTop();
    std::vector<std::string> out;
    for (const char* f : {"CAB", "CAB1", "CAB2"}) out.emplace_back(core::trimRight(w.str(f)));
    return out;
  }

  // Replaces the first line and keeps the other two.
  void typeFirstLine(const char* text) { term.key(kCtrlY).keys(text).key(kEnter).key(kEnter).key(kEnter); }

  const std::vector<std::string> original{"MERCADINHO MODELO", "RUA DIREITA, 100", "LAVRENA - MG"};
};

TEST_F(PrintHeaderTest, ShowsTheStoredLinesAndStoresTheTypedOnesAfterSim) {
  std::string shown;
  const int windows = term.windowCount();
  std::string caption;
  // Queued before the first typed key, so it sees the form with the stored lines.
  term.checkpoint([&] {
    shown = term.row(7) + "\n" + term.row(8) + "\n" + term.row(9);
    caption = term.windowCaption(term.topWindow());
  });
  typeFirstLine("LOJA NOVA");
  term.keys("s");
  AUTCAB();
  EXPECT_EQ(caption, core::utf8ToCp850("Cabeçalhos de impressão"));
  EXPECT_NE(shown.find("MERCADINHO MODELO"), std::string::npos) << shown;
  EXPECT_NE(shown.find("RUA DIREITA, 100"), std::string::npos) << shown;
  EXPECT_EQ(stored(), (std::vector<std::string>{"LOJA NOVA", "RUA DIREITA, 100", "LAVRENA - MG"}));
  EXPECT_EQ(engine::db().currentArea(), store::kConfig);
  EXPECT_EQ(term.windowCount(), windows) << "the window is closed";
}

TEST_F(PrintHeaderTest, EscInTheFormStoresNothing) {
  // The typing reaches only the values held by the form; Esc ends the loop in AUTCAB before the
  // write.
  term.key(kCtrlY).keys("LOJA NOVA").key(kEsc);
  AUTCAB();
  EXPECT_EQ(stored(), original);
}

TEST_F(PrintHeaderTest, NaoOrEscAtTheConfirmationShowsTheTypedFormAgain) {
  // Both answers bring the form back, and the checkpoint reads row 7 at that point. The last Esc
  // is for the form: without it the loop in AUTCAB would go on waiting for keys.
  for (int answer : {int('n'), int(kEsc)}) {
    std::string again;
    typeFirstLine("LOJA NOVA");
    term.key(answer).checkpoint([&] { again = term.row(7); }).key(kEsc);
    AUTCAB();
    EXPECT_NE(again.find("LOJA NOVA"), std::string::npos) << again;
    EXPECT_EQ(stored(), original);
  }
  typeFirstLine("LOJA NOVA");
  // After n the three Enters pass over the lines unchanged, and s then accepts them.
  term.keys("n").key(kEnter).key(kEnter).key(kEnter).keys("s");
  AUTCAB();
  EXPECT_EQ(stored()[0], "LOJA NOVA") << "the text typed before Não is what is stored";
}

}  // namespace
}  // namespace shell
