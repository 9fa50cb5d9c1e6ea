/*
 * Runs the error handler against a scripted headless terminal, in a temporary folder that receives
 * error.log. Keys, hang-ups and checkpoints are queued on t_ before an error is raised; the
 * dialogs then consume them, and a checkpoint copies what the screen shows at that moment into
 * locals checked later. Errors go through engine::raiseError to the hook that ERRORSYS installs.
 * The end of the program arrives as a ProgramEnded exception with the exit code, so a test can go
 * on after "Sair".
 */
#include "toolkit/error_handler.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "terminal/headless_terminal.h"
#include "terminal/keys.h"
#include "testing/screen_session.h"
#include "testing/temp_folder.h"
#include "toolkit/data_hooks.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace toolkit {
namespace {

using namespace core::literals;

using testkit::ProgramEnded;

class ErrorHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("estoque-errors");
    // The handler opens error.log by a relative name, so the working folder decides where it
    // lands.
    folder_->enter();
    session_.emplace(t_, std::nullopt);
    // The flag is global and could still be set by an earlier test.
    engine::setNetworkError(false);
    ERRORSYS();
  }
  void TearDown() override {
    // The hooks are global too and would outlive this test.
    engine::setErrorHook({});
    engine::setNoticeHook({});
    session_.reset();  // checks that the script ran out
    folder_.reset();
  }
  // Gives an empty string when no log was written, which the tests of silent errors rely on.
  std::string logText() {
    std::ifstream in(folder_->file("error.log"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Raises the error and answers the handler's answer, or the exit code as -1 - code.
  int raise(const engine::ErrorInfo& e) {
    try {
      return engine::raiseError(e) == engine::ErrorAnswer::Retry ? 1 : 0;
    } catch (const ProgramEnded& end) {
      // Exit code 0 becomes -1 and 1 becomes -2, so an exit is never mistaken for the answers 0
      // and 1.
      return -1 - end.code;
    }
  }

  terminal::HeadlessTerminal t_;
  std::optional<core::testing::TempFolder> folder_;

 private:
  std::optional<testkit::ScreenSession> session_;
};

// By default an open error that brings up the dialog; os 32 together with def makes it one of the
// absorbed kinds. The subsystem keeps its default, which the expected texts show as DBFENG.
engine::ErrorInfo openError(bool retry, bool def, int os = 2) {
  engine::ErrorInfo e;
  e.genCode = engine::kGenOpen;
  e.osCode = os;
  e.subCode = 1001;
  e.description = "Open error";
  e.fileName = "dados/estoque.dbf";
  e.canRetry = retry;
  e.canDefault = def;
  return e;
}

// Stations failing at the same moment append whole reports: none is cut by another or
// written over another.
TEST_F(ErrorHandlerTest, ReportsOfStationsFailingAtOnceStayWhole) {
  // A report takes 1317 bytes: six lines of 210, the filter line of 26 and the rule of 31.
  constexpr int kStations = 4, kReports = 100, kLines = 6;
  std::vector<pid_t> children;
  for (int s = 0; s < kStations; ++s) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int r = 0; r < kReports; ++r)
        appendToErrorLog(std::vector<std::string>(kLines, "estacao " + std::to_string(s) + std::string(200, '.')));
      // _exit ends the child without running destructors or the rest of the tests, so the folder
      // stays for the parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  // All the children must have ended before the log is read.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream log(logText());
  std::string line;
  int reports = 0;
  std::vector<std::string> current;
  while (std::getline(log, line)) {
    if (line == std::string(30, '\xC4')) {
      // The filter line comes on top of the kLines lines.
      ASSERT_EQ(current.size(), static_cast<std::size_t>(kLines + 1)) << "report " << reports;
      // The filter line ends in "\r\n" and getline takes off only the "\n".
      EXPECT_EQ(current[0], "Filtro na base de dados:\r");
      // Each line carries its station's number, so a mixture of two reports would differ here.
      for (int i = 2; i <= kLines; ++i) EXPECT_EQ(current[i], current[1]) << "report " << reports;
      current.clear();
      ++reports;
      continue;
    }
    current.push_back(line);
  }
  // Lines left over would be a report without its closing rule.
  EXPECT_TRUE(current.empty());
  EXPECT_EQ(reports, kStations * kReports);
}

TEST_F(ErrorHandlerTest, DivisionByZeroYieldsZeroWithoutDialog) {
  EXPECT_DOUBLE_EQ(divide(10, 0), 0);
  EXPECT_DOUBLE_EQ(divide(10, 4), 2.5);
  // The one window is the session's own; a dialog would make it two.
  EXPECT_EQ(t_.windowCount(), 1);
}

TEST_F(ErrorHandlerTest, SharingConflictAndBlockedAppendAreSilent) {
  engine::ErrorInfo append;
  append.genCode = engine::kGenAppendLock;
  // Without canDefault the handler would ask the user instead of absorbing the error.
  append.canDefault = true;
  for (const engine::ErrorInfo& e : {openError(false, true, 32), append}) {
    // Cleared for each error, so that each has to set the flag itself.
    engine::setNetworkError(false);
    EXPECT_EQ(raise(e), 0);
    EXPECT_TRUE(engine::networkError());
    EXPECT_EQ(t_.windowCount(), 1);
  }
  EXPECT_EQ(logText(), "");
}

TEST_F(ErrorHandlerTest, OffersOptionsByWhatTheFailureAllows) {
  struct Case {
    bool retry, def;
    // A one-line message puts the window's top at 11 and the options four rows below it.
    std::string optionsRow;  // row 15 from column 0, trimmed
    std::string keys;        // the choice
    int answer;              // 1 retry, 0 default
  };
  const std::vector<Case> cases = {
      {true, true, "Sair   Ignorar   Normal", "i", 1},
      {true, true, "Sair   Ignorar   Normal", "N", 0},
      {true, false, "Sair   Ignorar", "I", 1},
      {false, true, "Sair   Normal", "n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.optionsRow + " / " + c.keys);
    std::string row;
    t_.checkpoint([&] { row = std::string(core::trim(t_.row(15))); });
    t_.keys(c.keys);
    EXPECT_EQ(raise(openError(c.retry, c.def)), c.answer);
    EXPECT_EQ(row, c.optionsRow);
    EXPECT_EQ(t_.windowCount(), 1);
  }
}

TEST_F(ErrorHandlerTest, DialogShowsMessageWithDosCodeAndLaysOutOptions) {
  std::string message, caption;
  int sairCol = -1;
  t_.checkpoint([&] {
    // The message stands two rows below the window's top, 11 + 2.
    message = std::string(core::trimRight(t_.row(13)));
    caption = t_.windowCaption(t_.topWindow());
    sairCol = int(t_.row(15).find("Sair"));
  });
  t_.keys("I");
  raise(openError(true, true));
  const std::string text = "Erro DBFENG/1001  Open error: dados/estoque.dbf;(Erro DOS 2)";
  // The text is 60 characters long, so it starts at column (80 - 60) / 2 = 10.
  EXPECT_EQ(message, std::string((80 - text.size()) / 2, ' ') + text);
  EXPECT_EQ(caption, "Erro !!!");
  // T = 7 + 10 + 9 = 26: "Sair" starts at (80 - 26) / 2 + 3.
  EXPECT_EQ(sairCol, 30);
}

TEST_F(ErrorHandlerTest, EscAsksAgainAndArrowsStopAtTheEnds) {
  int windowsAfterEsc = 0;
  t_.key(terminal::kEsc).checkpoint([&] { windowsAfterEsc = t_.windowCount(); });
  // Right past the last option stays on "Normal"; Left then picks "Ignorar".
  t_.key(terminal::kRight).key(terminal::kRight).key(terminal::kRight).key(terminal::kLeft).key(terminal::kEnter);
  EXPECT_EQ(raise(openError(true, true)), 1);
  // The count is 2 because errorHandler calls XALERT again for as long as it answers 0.
  EXPECT_EQ(windowsAfterEsc, 2);
  // Left stays on "Sair", End jumps to "Normal" and PgDn chooses it.
  t_.key(terminal::kLeft).key(terminal::kEnd).key(terminal::kPgDn);
  EXPECT_EQ(raise(openError(true, true)), 0);
}

TEST_F(ErrorHandlerTest, WarningWithoutSubsystemOrCode) {
  engine::ErrorInfo e;
  e.genCode = 99;
  e.severity = 1;
  e.subsystem = "";
  e.operation = "SKIP";
  EXPECT_EQ(errorMessage(e), "Atenção ???" "/???: SKIP"_cp);
}

// Each routine stores __LINE__ on the same line as its ROUTINE, since that is the line the report
// gives. Moving one of them to a line of its own would break the expected text.
int level3Line = 0, level2Line = 0, level1Line = 0;

void level3(const engine::ErrorInfo& e) {
  ROUTINE("NIVEL3"); level3Line = __LINE__;
  engine::raiseError(e);
}
void level2(const engine::ErrorInfo& e) {
  ROUTINE("NIVEL2"); level2Line = __LINE__;
  level3(e);
}
void level1(const engine::ErrorInfo& e) {
  ROUTINE("NIVEL1"); level1Line = __LINE__;
  level2(e);
}

TEST_F(ErrorHandlerTest, SairWritesTheReportAndEndsWithCodeOne) {
  std::string firstListRow, caption;
  // With neither retry nor default allowed, "Sair" is the only option.
  engine::ErrorInfo e = openError(false, false);
  auto run = [&] {
    // 's' chooses "Sair", so the checkpoint sees the report list; the Enter queued after it leaves
    // the list and lets the log be written.
    t_.key('s').checkpoint([&] {
      firstListRow = std::string(core::trimRight(t_.text(6, 3, 74)));
      caption = t_.windowCaption(t_.topWindow());
    });
    t_.key(terminal::kDown).key(terminal::kEnter);
    try {
      level1(e);
      return -1;
    } catch (const ProgramEnded& end) {
      return end.code;
    }
  };
  ASSERT_EQ(run(), 1);
  // The report joins the DOS code with a blank and ends in one, where the question has a ";".
  const std::string message = "Erro DBFENG/1001  Open error: dados/estoque.dbf (Erro DOS 2) ";
  EXPECT_EQ(firstListRow, core::trimRight(message));
  EXPECT_EQ(caption, "Erro !!!");
  EXPECT_EQ(t_.windowCount(), 1);
  auto call = [](const char* routine, int line) {
    // The module name is longer than 15 characters, so XPROCFILE adds no padding.
    return "Chamada de :-error_handler_test.cpp@" + std::string(routine) + "(" + std::to_string(line) + ")\n";
  };
  // The calls come innermost first: NIVEL3 raised the error.
  const std::string report = "Filtro na base de dados:\r\n" + message + "\n" + call("NIVEL3", level3Line) +
                             call("NIVEL2", level2Line) + call("NIVEL1", level1Line) + std::string(30, '\xC4') +
                             "\n";
  EXPECT_EQ(logText(), report);
  // A second error appends after the first report.
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(logText(), report + report);
}

// The filter line names what the data hooks call the current table's filter; nothing without them.
TEST_F(ErrorHandlerTest, TheReportsFirstLineNamesTheFilterOfTheDataHooks) {
  const std::string rule = std::string(30, '\xC4') + "\n";
  appendToErrorLog({"sem ganchos"});
  // The empty first member is closeTables, which this test does not need.
  setDataHooks({{}, [] { return std::string("!deleted()"); }});
  appendToErrorLog({"com ganchos"});
  // Takes the hooks out again, as they would stay for the tests that follow.
  setDataHooks({});
  EXPECT_EQ(logText(), "Filtro na base de dados:\r\nsem ganchos\n" + rule + "Filtro na base de dados:!deleted()\r\ncom ganchos\n" + rule);
}

// The window closed (or the terminal hung up) while an error's dialog is up ends as "Sair"
// does there: the report is written; the exit code is 1, or the signal's when one ended it.
// Outside the dialogs a hang-up writes nothing.
TEST_F(ErrorHandlerTest, AHangUpDuringTheErrorDialogsWritesTheReport) {
  t_.setHangUpHandler([this] { endAfterHangUp(t_.hangUpSignal()); });
  struct Case {
    const char* name;
    std::vector<int> keysBefore;  // 's' reaches the report list
    // A signal gives 128 plus its number: 15 for SIGTERM makes 143, 1 for SIGHUP makes 129.
    // Without one the dialogs end with 1.
    int signal, code;
  } cases[] = {
      {"window closed at the question", {}, 0, 1},
      {"window closed at the report list", {'s'}, 0, 1},
      {"termination at the question", {}, SIGTERM, 143},
      {"hang-up at the report list", {'s'}, SIGHUP, 129},
  };
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keysBefore) t_.key(k);
    t_.hangUp(c.signal);
    int code = -1;
    try {
      level1(openError(false, false));
    } catch (const ProgramEnded& end) {
      code = end.code;
    }
    EXPECT_EQ(code, c.code);
    const std::string log = logText();
    // The log may only grow: what earlier cases wrote must still stand at its start.
    EXPECT_EQ(log.size() > expected.size() ? log.substr(0, expected.size()) : log, expected);
    expected = log;
    EXPECT_NE(log.rfind("Erro DBFENG/1001  Open error: dados/estoque.dbf (Erro DOS 2) \nChamada de :-"),
              std::string::npos);
    // The exception skipped the RSTENV calls, so the dialogs' windows are still open and have to
    // go before the next case.
    resetKt();
    while (t_.windowCount() > 1) t_.closeTopWindow();
  }
  int reports = 0;
  for (std::size_t at = 0; (at = expected.find(std::string(30, '\xC4'), at)) != std::string::npos; ++at) ++reports;
  // One rule for each case shows that every hang-up added its own report, which the prefix check
  // alone would not.
  EXPECT_EQ(reports, 4);
  // No error showing: the normal exit's code, nothing written.
  t_.hangUp(SIGTERM);
  int code = -1;
  try {
    // No report is pending here, so endAfterHangUp goes straight to the exit with 128 + 15.
    t_.readKey(terminal::Wait::Forever);
  } catch (const ProgramEnded& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 143);
  EXPECT_EQ(logText(), expected);
}

// A damaged table's message is longer than the window: it wraps at a blank and shows whole,
// the file's name included, in a framed window with its caption (on the plain screen too,
// where blinking is still on); the report list wraps its lines the same way.
TEST_F(ErrorHandlerTest, LongMessagesShowWholeInFramedWindows) {
  engine::ErrorInfo e = openError(false, false, 0);
  e.genCode = 20;
  e.subCode = 1024;
  e.description = "Arquivo corrompido: contagem de registros maior que o arquivo";
  e.fileName = "dados/unidade.dbf";
  const std::string message = errorMessage(e);
  // The message has 98 characters against 74 columns of text, so it takes two rows.
  ASSERT_GT(message.size(), 80u);
  // Joins the trimmed rows with one blank, undoing the wrap so that the result can be compared
  // with the message.
  auto shownText = [&](int top, int bottom) {
    std::string s;
    for (int r = top; r <= bottom; ++r) {
      const std::string row(core::trim(t_.text(r, 2, 76)));
      if (!row.empty()) s += (s.empty() ? "" : " ") + row;
    }
    return s;
  };
  std::string question, caption, sair, list, listFrame;
  t_.checkpoint([&] {
    // With one extra row the top stays at 11: the message fills 13 and 14, the options move to 16,
    // and the frame with the caption is on row 10.
    question = shownText(13, 14);
    caption = t_.composedRow(10);
    sair = std::string(core::trim(t_.row(16)));
  });
  t_.key('s').checkpoint([&] {
    list = shownText(6, 7);
    listFrame = t_.composedRow(4);
  });
  t_.key(terminal::kEnter);
  // The exit is caught and dropped, as only the screens matter here.
  try {
    level1(e);
  } catch (const ProgramEnded&) {
  }
  EXPECT_EQ(question, message);
  EXPECT_NE(question.find("dados/unidade.dbf"), std::string::npos);
  EXPECT_EQ(sair, "Sair");
  EXPECT_NE(caption.find("╔═"), std::string::npos) << caption;
  EXPECT_NE(caption.find(" Erro !!! "), std::string::npos) << caption;
  EXPECT_EQ(list, message);
  EXPECT_NE(listFrame.find(" Erro !!! "), std::string::npos) << listFrame;
}

// A notice is written to error.log as a report of its own, and nothing shows on screen.
TEST_F(ErrorHandlerTest, ANoticeGoesToTheLogWithoutADialog) {
  // Gives the call chain the entry looked for at the end.
  ROUTINE("DATAINIT");
  engine::ErrorInfo e = openError(false, false, 0);
  e.severity = 1;
  e.genCode = engine::kGenCorruption;
  e.subCode = 1024;
  e.description = "10 registros além da contagem do cabeçalho descartados"_cp;
  const std::string before = t_.screenText();
  engine::notice(e);
  EXPECT_EQ(t_.screenText(), before);
  EXPECT_EQ(t_.windowCount(), 1);
  const std::string log = logText();
  // The log holds CP850 bytes, so the expected text is converted before the search. Severity 1
  // makes it "Atenção", and an osCode of 0 adds no DOS code.
  EXPECT_NE(log.find(core::utf8ToCp850(
                "Atenção DBFENG/1024  10 registros além da contagem do cabeçalho descartados: dados/estoque.dbf\n")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("@DATAINIT("), std::string::npos) << log;
}

TEST_F(ErrorHandlerTest, ProcFilePadsModuleNames) {
  ROUTINE("TESTE");
  EXPECT_EQ(XPROCFILE(0), "error_handler_test.cpp");
  // TESTE is the only routine running, so level 1 is past the end of the chain.
  EXPECT_EQ(XPROCFILE(1), std::string(15, ' '));
}

}  // namespace
}  // namespace toolkit
