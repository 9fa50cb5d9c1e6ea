// What the operator sees around the note screens of both movements: the message line and the
// bottom line stay readable under their windows, and the caption has a place to show.
#include "movements/note_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "movements/inflows.h"
#include "movements/note_test_fixture.h"
#include "movements/sales.h"

namespace movements {
namespace {

using namespace terminal;

class NoteScreenTest : public testing::ShopTest {};

TEST_F(NoteScreenTest, MessageLineAndBottomLineStayVisibleUnderTheNoteAndGoodsWindows) {
  struct Case {
    const char* name;
    std::function<void()> open;  // script up to the lines grid
    std::function<void()> run;
    const char* caption;
  };
  const Case cases[] = {
      {"inflows", [this] { choose("SUL"); header("nf", "55", "01122026"); }, ENTRADA,
       "Entradas de mercadoria"},
      {"sales",
       [this] {
         seller();
         choose("MARIA");
         header("nf", "123", "10012027");
         term.keys("n");
       },
       SAIDAS, "Saida de mercadoria"},
  };
  const std::string help = "F1-Alterar / F2 - Incluir / F3 - Excluir / F4 - Browse / F5 - Informações";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    term.checkpoint([&] {
      EXPECT_NE(term.composedRow(23).find(help), std::string::npos) << term.composedRow(23);
      EXPECT_EQ(term.composedRow(24), std::string(85, ' '));
      EXPECT_EQ(term.title(), std::string("Controle de estoque - ") + c.caption);
    });
    term.key(kF2).keys("s").key(kF4).keys("caf");
    term.checkpoint([&] {
      EXPECT_EQ(std::string(core::trim(term.composedRow(23))), "CAF");
      EXPECT_EQ(term.composedRow(24), std::string(85, ' '));
    });
    term.key(kEsc).key(kEsc);
    c.run();
    EXPECT_EQ(term.scriptLeft(), 0u);
  }
}

}  // namespace
}  // namespace movements
