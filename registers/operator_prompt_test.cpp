/*
 * Runs the prompt against a scripted keyboard and reads the screen back. Keys and checkpoints are
 * queued first and play in that order once FUNCCOD is called, so a checkpoint sees the screen left
 * by the keys queued before it. The fixture supplies two live employees and a deleted one.
 */
#include "registers/operator_prompt.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "store/locks.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"

namespace registers {
namespace {

using testkit::num;
using testkit::ShopTest;
using namespace terminal;

class OperatorPrompt : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    add(store::kFuncion, {{"CODIGO", num(1)}, {"NOME", "ANA"}});
    add(store::kFuncion, {{"CODIGO", num(2)}, {"NOME", "  BRUNO  "}});
    long gone = add(store::kFuncion, {{"CODIGO", num(3)}, {"NOME", "CARLA"}});
    engine::db().select(store::kFuncion);
    engine::db().go(gone);
    store::NET_DEL();
    // Puts ANA back as the current record, so the prompt opens on code 1.
    engine::db().goTop();
  }
  std::string status() const { return term.text(7, 4, 35); }
  // The status line as the screen shows it (UTF-8), padded over its 35 cells.
  static std::string padded(const std::string& s) { return s + std::string(35 - core::utf8ToCp850(s).size(), ' '); }
  core::Date datam;
};

TEST_F(OperatorPrompt, OpensOnTodayAndTheCurrentEmployeeAndAnswersTheConfirmedCode) {
  term.checkpoint([&] {
    // The literal is split because the d of "digo" is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(term.windowCaption(term.topWindow()), std::string("Entre com seu c\xA2" "digo"));
    EXPECT_EQ(term.text(4, 25, 10), "15/12/2026");
    EXPECT_EQ(term.text(6, 25, 3), "  1");
  });
  term.key(kEnter).keys("2").key(kEnter);
  term.checkpoint([&] {
    // The status line keeps the name's leading blanks, while the question shows it trimmed.
    EXPECT_EQ(status(), padded("  BRUNO"));
    EXPECT_TRUE(onScreen("Confirma:BRUNO"));
  });
  term.keys("s");
  EXPECT_EQ(FUNCCOD(datam), 2);
  EXPECT_EQ(datam, *core::Date::fromYmd(2026, 12, 15));
  EXPECT_EQ(engine::db().currentArea(), store::kFuncion);
  EXPECT_EQ(engine::db().num("CODIGO"), 2);

  // The next call offers the code confirmed last.
  term.checkpoint([&] { EXPECT_EQ(term.text(6, 25, 3), "  2"); });
  term.key(kEnter).key(kEnter).keys("s");
  EXPECT_EQ(FUNCCOD(datam), 2);
}

TEST_F(OperatorPrompt, UnknownOrDeletedCodesAndABlankDateAreAskedAgain) {
  // 0 and 9 belong to nobody; 3 is CARLA, whose record is deleted.
  for (const char* code : {"0", "3", "9"}) {
    term.key(kEnter).keys(code).key(kEnter);
    // padded counts code page bytes, one per cell: this text takes 17 cells but 18 bytes in UTF-8,
    // so 18 blanks follow.
    term.checkpoint([&, code] { EXPECT_EQ(status(), padded("Não encontrado...")) << code; });
  }
  term.key(kCtrlY).key(kEnter).key(kEnter);  // the date blanked
  term.checkpoint([&] { EXPECT_EQ(status(), padded("Data inválida...")); });
  term.keys("01012027").key(kEnter).keys("1").key(kEnter);
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Confirma:ANA")); });
  term.keys("n");  // declined: asked again with the values typed so far
  term.checkpoint([&] {
    EXPECT_EQ(term.text(4, 25, 10), "01/01/2027");
    EXPECT_EQ(status(), padded("ANA"));
  });
  term.key(kEsc);
  EXPECT_EQ(FUNCCOD(datam), std::nullopt);
  EXPECT_EQ(datam, *core::Date::fromYmd(2027, 1, 1));
  EXPECT_EQ(term.lastKey(), kEsc);
  // Only the base window is left, so Esc also closed the prompt's own.
  EXPECT_EQ(term.windowCount(), 1);
}

}  // namespace
}  // namespace registers
