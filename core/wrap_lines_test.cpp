#include "core/wrap_lines.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(WrapLines, CutsAtTheLastBlankThatFits) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"curto", 10, {"curto"}},
      {"exatamente", 10, {"exatamente"}},
      {"abrir o arquivo dados/saida.dbf", 16, {"abrir o arquivo", "dados/saida.dbf"}},
      {"um  dois tres", 5, {"um", "dois", "tres"}},  // the blank cut at dropped, the one before trimmed
      {"palavralonga demais", 5, {"palav", "ralon", "ga", "demai", "s"}},
      {" inicio", 3, {" in", "ici", "o"}},  // a blank at the start is no place to cut
      {"o estoque precisa de 85 x 25.", 20, {"o estoque precisa de", "85 x 25."}},
      {"/uma/pasta/muito/comprida/lp0", 10, {"/uma/pasta", "/muito/com", "prida/lp0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapLines(c.text, c.width), c.lines) << '"' << c.text << "\" in " << c.width;
}

}  // namespace
}  // namespace core
