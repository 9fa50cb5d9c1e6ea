/*
 * Drives the installed hooks through the toolkit's own exit and error log, then checks the
 * workspace and the log file.
 */
#include "views/toolkit_hooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "toolkit/data_hooks.h"
#include "toolkit/error_handler.h"
#include "toolkit/events.h"
#include "views/grid_test_fixture.h"

namespace views {
namespace {

class ToolkitHooksTest : public TableGridTest {
 protected:
  ToolkitHooksTest() { installToolkitHooks(); }
  // The hooks are global to the toolkit, so empty ones replace them before another test runs.
  ~ToolkitHooksTest() override { toolkit::setDataHooks({}); }
};

TEST_F(ToolkitHooksTest, TheConfirmedExitClosesEveryTable) {
  makeGoods(1);
  // The answer must be waiting before KTEXIT() runs, because that call leaves by exception.
  term.key('S');
  EXPECT_THROW(toolkit::KTEXIT(), testkit::ProgramEnded);
  EXPECT_FALSE(engine::db().used());
}

TEST_F(ToolkitHooksTest, AnErrorsReportNamesTheCurrentAreasFilter) {
  makeGoods(1);
  folder_.enter();
  engine::db().setFilter([] { return !engine::db().deleted(); }, "!deleted()");
  toolkit::appendToErrorLog({"Erro"});
  engine::db().select(2);  // no table there: no filter to name
  toolkit::appendToErrorLog({"Erro"});
  // Binary mode keeps the \r\n after the filter distinct from the bare \n elsewhere.
  std::ifstream in("error.log", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  const std::string rule = std::string(30, '\xC4') + "\n";
  EXPECT_EQ(log.str(), "Filtro na base de dados:!deleted()\r\nErro\n" + rule + "Filtro na base de dados:\r\nErro\n" + rule);
}

}  // namespace
}  // namespace views
