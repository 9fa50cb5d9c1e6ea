/*
 * Checks that raiseError returns an answer only when the failure's flags allow it, and otherwise
 * ends the process with code 1. The exits happen in death-test children, so the test process goes
 * on, and each test puts the default hook back by setting an empty one.
 */
#include "store/engine/error_hook.h"

#include <gtest/gtest.h>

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
  // Retry is refused because canRetry is false, even though canDefault is true; the next pair
  // swaps both, and the last call shows Default accepted once allowed.
  setErrorHook([](const ErrorInfo&) { return ErrorAnswer::Retry; });
  EXPECT_EXIT(raiseError(sample(false, true)), ::testing::ExitedWithCode(1), "");
  setErrorHook([](const ErrorInfo&) { return ErrorAnswer::Default; });
  EXPECT_EXIT(raiseError(sample(true, false)), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(raiseError(sample(true, true)), ErrorAnswer::Default);
  setErrorHook({});
}

}  // namespace
}  // namespace engine
