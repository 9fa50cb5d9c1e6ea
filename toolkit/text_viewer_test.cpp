// The text viewer: a printed text laid out as on paper, and moving through a long one.
#include "toolkit/text_viewer.h"

#include "core/cp850.h"
#include "testing/screen_fixture.h"

namespace toolkit {
namespace {

using namespace terminal;

// Each case is one text and the lines it must give. With three passes, "1234" becomes "__34" under
// the second and "*_34" under the third, as a shorter pass leaves the rest of the line alone.
TEST(TextLines, LaidOutAsOnPaper) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF ends a line", "um\r\ndois\r\n", {"um", "dois"}},
      {"a CR overprints; blanks hide nothing", "Total: 12\r______", {"______ 12"}},
      {"a form feed stays where it stands", "fim\f\r\nnova", {"fim\f", "nova"}},
      {"empty rows stay", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
      {"a later pass runs on past an earlier one", "ab\rXYZW\r\n", {"XYZW"}},
      {"blanks of a later pass keep the earlier characters", "abc\r  Z\r  \r", {"abZ"}},
      {"blanks past the end are kept", "ab\r    \r\n", {"ab  "}},
      {"several passes, the last one shortest", "1234\r__\r*", {"*_34"}},
      {"a LF alone ends the line too; a last line without one is kept", "um\ndois", {"um", "dois"}},
  };
  for (const Case& c : cases) EXPECT_EQ(textLines(c.text), c.lines) << c.what;
}

using TextViewerTest = testkit::ScreenTest;

TEST_F(TextViewerTest, ShowsLinesAsOnPaperAmongManyOthers) {
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += i == 12 || i == 3000 ? "Total: 12\r______\r\n" : "linha " + std::to_string(i) + "\r\n";
  const auto shown = [&](int row) { return std::string(core::trimRight(term.text(row, 1, 20))); };
  term.key(kDown);
  term.checkpoint([&] {
    EXPECT_EQ(shown(11), "______ 12") << "line 12";
    EXPECT_EQ(shown(12), "linha 13");
  });
  term.key(kEnd);
  term.checkpoint([&] {
    EXPECT_EQ(shown(22), "linha 2999");
    EXPECT_EQ(shown(23), "______ 12") << "line 3000, the last";
  });
  term.key(kEsc);
  textViewer(text, 1, 1, 23, 78);
  EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(TextViewerTest, MovesThroughManyThousandLinesAndLeavesOnEsc) {
  std::string text;
  for (int i = 1; i <= 20000; ++i) text += "linha " + std::to_string(i) + "\r\n";
  text += std::string(100, 'x') + "FIM\r\n";
  const auto firstShown = [&] { return std::string(core::trimRight(term.text(1, 1, 20))); };
  struct Step {
    int key;
    std::string first;
  } steps[] = {
      {kDown, "linha 2"},      {kPgDn, "linha 25"},  {kUp, "linha 24"},     {kPgUp, "linha 1"},
      {kUp, "linha 1"},        {kEnd, "linha 19979"}, {kPgDn, "linha 19979"}, {kHome, "linha 1"},
      {kCtrlPgDn, "linha 19979"}, {kCtrlPgUp, "linha 1"}, {'a', "linha 1"},
  };
  for (const Step& s : steps) {
    term.key(s.key);
    // The step is copied into the checkpoint, which runs later, when textViewer plays the script.
    term.checkpoint([&, s] { EXPECT_EQ(firstShown(), s.first) << "after key " << s.key; });
  }
  // The last line is wider than the window: Right scrolls to its end, not beyond.
  term.key(kEnd);
  // The widest line has 103 characters and the window 78 columns, so the shift stops at 25
  // although 40 presses arrive; 75 of the 100 x's remain before "FIM".
  for (int i = 0; i < 40; ++i) term.key(kRight);
  term.checkpoint([&] {
    EXPECT_EQ(term.text(23, 1, 78), std::string(75, 'x') + "FIM");
  });
  term.key(kEsc);
  textViewer(text, 1, 1, 23, 78);
  // Nothing left over means that each key and checkpoint was reached before the viewer ended.
  EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
}  // namespace toolkit
