#include "toolkit/hot_key.h"

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "terminal/keys.h"

namespace toolkit {
namespace {

using namespace core::literals;

TEST(HotKey, IsTheCharacterAfterTheFirstAmpersand) {
  struct Case {
    std::string_view caption;
    char hotKey;
  } cases[] = {
      {"&Sim", 'S'},
      {"Sai&r do sistema", 'r'},
      {"&A&B", 'A'},
      {"Sair", 0},   // no "&": none until the caption is given one
      {"Sair&", 0},  // nothing after it
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hotKeyOf(c.caption), c.hotKey) << c.caption;
  EXPECT_EQ(withAmpersand("Sair"), "&Sair");
  EXPECT_EQ(withAmpersand("Sai&r"), "Sai&r");
  EXPECT_EQ(hotKeyOf(withAmpersand("Ignorar")), 'I');
}

// Menus, buttons and the error dialog's options all answer a hot key the same way.
TEST(HotKey, MatchesTheLetterInEitherCaseAndNoOtherKey) {
  const char cCedilla = "ç"_cp[0], capitalCCedilla = "Ç"_cp[0];
  struct Case {
    char hotKey;
    int key;
    bool matches;
  } cases[] = {
      {'S', 's', true},
      {'s', 'S', true},
      {'r', 'r', true},
      {cCedilla, static_cast<unsigned char>(capitalCCedilla), true},
      {'1', '1', true},
      {'S', 'N', false},
      {'S', 's' + 256, false},           // a code whose low byte is the letter
      {'.', terminal::kAltC, false},     // Alt-C is 302: low byte 46, a "."
      {'\xFF', terminal::kF2, false},    // F2 is -1: as a byte 255
      {0, 0, false},
      {0, 'a', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesHotKey(c.hotKey, c.key), c.matches) << int(static_cast<unsigned char>(c.hotKey)) << " / " << c.key;
}

}  // namespace
}  // namespace toolkit
