// Edit buffers: a name no buffer has reaches the error handler, never a stray buffer or an
// exception past it.
#include "registers/edit_buffers.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/cp850.h"
#include "engine/error_hook.h"
#include "registers/form_fields.h"
#include "registers/register_pattern.h"
#include "terminal/keys.h"
#include "testing/shop_fixture.h"
#include "toolkit/error_handler.h"

namespace registers {
namespace {

// The hook records each error and answers Default, so a miss comes back to the test, which can
// count the reports and look at the blank value.
class EditBuffers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setErrorHook([this](const engine::ErrorInfo& e) {
      errors.push_back(e);
      return engine::ErrorAnswer::Default;
    });
    b.define("TQTDE", core::Value::number(7, 5, 0));
    b.define("TNOME", core::Value("CAFE"));
  }
  // The hook captures this fixture, so it is cleared before the fixture goes.
  void TearDown() override { engine::setErrorHook({}); }

  std::vector<engine::ErrorInfo> errors;
  Buffers b;
};

TEST_F(EditBuffers, MistypedNamesReachTheHandlerNamingTheBuffer) {
  const Buffers& shown = b;
  EXPECT_EQ(shown.at("TQTD").num(), 0);
  EXPECT_TRUE(b.at("tqtde").isNil()) << "names are exact";
  b["TQTDEE"] = core::Value::number(99);  // lands in a scratch value
  EXPECT_EQ(b["TNOMEX"].str(), "") << "the scratch value does not keep what the last mistake wrote";
  // Two misses came through at() and two through operator[]. The same count at the end of the test
  // shows that has() and lookups that hit report nothing.
  ASSERT_EQ(errors.size(), 4u);
  const char* names[] = {"TQTD", "tqtde", "TQTDEE", "TNOMEX"};
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].operation, names[i]);
    EXPECT_EQ(errors[i].description, "Edit buffer does not exist");
    EXPECT_EQ(errors[i].subsystem, "BASE");
    EXPECT_TRUE(errors[i].canDefault);
  }
  EXPECT_FALSE(b.has("TQTDEE")) << "a mistake makes no buffer";
  EXPECT_EQ(b.at("TQTDE").num(), 7);
  EXPECT_EQ(b["TNOME"].str(), "CAFE");
  EXPECT_EQ(errors.size(), 4u);
}

TEST_F(EditBuffers, DefineMakesOrReplacesAndCopiesStandApart) {
  // The map is copied with its values, so the copy keeps CAFE and 7 while the original goes on to
  // CHA and 8.
  Buffers copy = b;
  b.define("TNOME", core::Value("CHA"));
  b["TQTDE"] = core::Value::number(8, 5, 0);
  EXPECT_EQ(copy.at("TNOME").str(), "CAFE");
  EXPECT_EQ(copy.at("TQTDE").num(), 7);
  EXPECT_EQ(b.at("TNOME").str(), "CHA");
  EXPECT_EQ(b.at("TQTDE").num(), 8);
  EXPECT_TRUE(errors.empty());
}

// Through a form and the program's own error handler: the mistake is shown with the buffer's
// name, "Normal" goes on, and the form still writes what the operator confirmed.
class MistypedBufferInAForm : public testkit::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    toolkit::ERRORSYS();
  }
  void TearDown() override {
    engine::setErrorHook({});
    ShopTest::TearDown();
  }
};

TEST_F(MistypedBufferInAForm, ReachesTheErrorHandlerAndTheFormGoesOn) {
  const long ana = add(store::kCliente, {{"NOME", "ANA"}, {"CODIGO", testkit::num(1)}});
  FormDescription form;
  form.top = 3, form.left = 3, form.bottom = 12, form.right = 70;
  form.copies = {{"NOME", "TNOME"}, {"CODIGO", "TCODIGO"}};
  FormField nome = formField("Nome:", 5, 5, 5, 12, "TNOME", "@!");
  // TNOMEE is a name no buffer has. The miss raises the error and then answers a blank, so the
  // check is true and the field can be left.
  nome.valid = [](toolkit::GetField&, Buffers& b) { return b["TNOMEE"].str().empty(); };
  form.fields = {nome};
  engine::db().select(store::kCliente);
  engine::db().go(ana);
  using namespace terminal;
  // The whole script is queued before runForm() starts. The checkpoint falls between the Enter
  // that runs the exit check and the "n" that answers the error box.
  term.key(kCtrlY).keys("bia").key(kEnter);
  term.checkpoint([&] { EXPECT_TRUE(onScreen("Edit buffer does not exist: TNOMEE")); });
  term.keys("n");  // Normal
  term.keys("s");  // Confirma dados ?
  EXPECT_TRUE(runForm(form));
  // form.writes is left empty, yet NOME is stored, so the name needs no entry there; the "@!"
  // picture turned "bia" into capitals.
  EXPECT_EQ(std::string(core::trimRight(field(store::kCliente, ana, "NOME").str())), "BIA");
}

}  // namespace
}  // namespace registers
