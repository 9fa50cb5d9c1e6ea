/*
 * Checks the text comparisons equalsNonExact and contains on fixed cases; both tell upper from
 * lower case.
 */
#include <gtest/gtest.h>

#include "engine/workspace.h"

namespace engine {
namespace {

// The left text need only begin with the right one, and blanks count: "MARIA" does not equal
// "MARIA ".
TEST(Conditions, NonExactEquality) {
  struct Case {
    const char* left;
    const char* right;
    bool equal;
  };
  const Case cases[] = {
      {"MARIA SILVA", "MARIA", true},  {"MARIA", "MARIA SILVA", false}, {"MARIA     ", "MARIA ", true},
      {"MARIA", "MARIA ", false},      {"ABC", "", true},               {"", "", true},
      {"", "A", false},                {"abc", "ABC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(equalsNonExact(c.left, c.right), c.equal) << c.left << " = " << c.right;
}

// The text sought comes first.
TEST(Conditions, ContainsIsAPlainSubstringTest) {
  EXPECT_TRUE(contains("ARRO", "CARRO VERMELHO"));
  EXPECT_TRUE(contains("", "X"));
  EXPECT_FALSE(contains("arro", "CARRO"));
  EXPECT_FALSE(contains("CARROS", "CARRO"));
}

}  // namespace
}  // namespace engine
