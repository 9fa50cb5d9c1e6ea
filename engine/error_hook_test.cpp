#include "engine/error_hook.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

ErrorInfo sample(bool canRetry, bool canDefault) {
  ErrorInfo info;
  info.genCode = kGenOpen;
  info.description = "Open error";
  info.fileName = "dados/estoque.dbf";
  info.canRetry = canRetry;
  info.canDefault = canDefault;
  return info;
}

TEST(ErrorHookDeathTest, DefaultHookReportsAndEndsWithCodeOne) {
  setErrorHook({});
  EXPECT_EXIT(raiseError(sample(true, true)), ::testing::ExitedWithCode(1), "Open error.*dados/estoque.dbf");
}

TEST(ErrorHookDeathTest, AnAnswerTheFailureDoesNotAllowEndsTheProgram) {
  setErrorHook([](const ErrorInfo&) { return ErrorAnswer::Retry; });
  EXPECT_EXIT(raiseError(sample(false, true)), ::testing::ExitedWithCode(1), "");
  setErrorHook([](const ErrorInfo&) { return ErrorAnswer::Default; });
  EXPECT_EXIT(raiseError(sample(true, false)), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(raiseError(sample(true, true)), ErrorAnswer::Default);
  setErrorHook({});
}

// A watch passes every failure to the hook in force and notes only those answered Default: a
// retried failure was mended, one answered Default left the work undone.
TEST(ErrorWatchTest, NotesFailuresAnsweredDefaultAndLeavesTheHookToAnswer) {
  std::vector<ErrorAnswer> answers = {ErrorAnswer::Retry, ErrorAnswer::Default};
  int asked = 0;
  setErrorHook([&](const ErrorInfo&) { return answers[static_cast<std::size_t>(asked++)]; });
  {
    ErrorWatch watch;
    EXPECT_EQ(raiseError(sample(true, true)), ErrorAnswer::Retry);
    EXPECT_FALSE(watch.gaveUp());
    EXPECT_EQ(raiseError(sample(true, true)), ErrorAnswer::Default);
    EXPECT_TRUE(watch.gaveUp());
  }
  EXPECT_EQ(asked, 2);
  answers = {ErrorAnswer::Default};
  asked = 0;
  raiseError(sample(true, true));
  EXPECT_EQ(asked, 1) << "the hook is back in force after the watch";
  setErrorHook({});
}

// A notice asks nothing: it reaches the notice hook, even where failures are captured, and never
// the error hook; without a notice hook it goes to standard error and the program goes on.
TEST(NoticeTest, GoesToTheNoticeHookAndAsksNothing) {
  int asked = 0;
  setErrorHook([&](const ErrorInfo&) {
    ++asked;
    return ErrorAnswer::Default;
  });
  std::vector<std::string> noted;
  setNoticeHook([&](const ErrorInfo& info) { noted.push_back(info.fileName); });
  {
    ErrorCapture capture;
    notice(sample(false, false));
    EXPECT_FALSE(capture.failed());
  }
  EXPECT_EQ(noted, std::vector<std::string>{"dados/estoque.dbf"});
  EXPECT_EQ(asked, 0);
  setNoticeHook({});
  ::testing::internal::CaptureStderr();
  notice(sample(false, false));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Open error: dados/estoque.dbf"), std::string::npos);
  setErrorHook({});
}

}  // namespace
}  // namespace engine
