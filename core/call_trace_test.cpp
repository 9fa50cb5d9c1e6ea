/*
 * Checks that nested marks are listed innermost first and are gone once their scopes close.
 */
#include "core/call_trace.h"

#include <gtest/gtest.h>

namespace core {
namespace {

void inner(std::vector<CallFrame>& seen) {
  ROUTINE("INNER");
  // Copied while both marks are alive, so the caller can inspect it after they unwind.
  seen = callChain();
}

TEST(CallTrace, ListsRunningRoutinesInnermostFirstAndUnwinds) {
  std::vector<CallFrame> seen;
  {
    ROUTINE("OUTER");
    inner(seen);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_STREQ(seen[0].routine, "INNER");
  EXPECT_STREQ(seen[1].routine, "OUTER");
  EXPECT_EQ(moduleOf(seen[0].file), "call_trace_test.cpp");
  EXPECT_GT(seen[0].line, 0);
  EXPECT_TRUE(callChain().empty());
}

}  // namespace
}  // namespace core
