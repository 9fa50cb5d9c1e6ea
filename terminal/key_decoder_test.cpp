/*
 * Feeds byte strings to the decoder and compares the resulting events, first for complete input,
 * then for input cut off midway, then with sequences added to the table. The cut-off cases are
 * decoded twice, once while more bytes may follow and once when none will, since the same bytes
 * can mean different things before and after the escape delay. Events are compared as text, so a
 * failure prints readable lists.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "terminal/keys.h"

namespace terminal {
namespace {

using Type = InputEvent::Type;

// Writes only the fields that matter for the event's type: a key event's button and position, or a
// mouse event's key code, are not compared.
std::string describe(const std::vector<InputEvent>& events) {
  std::ostringstream s;
  for (const auto& e : events) {
    if (e.type == Type::Key) s << "key " << e.key << "; ";
    else s << "mouse " << static_cast<int>(e.type) << " b" << e.button << " " << e.row << "," << e.col << "; ";
  }
  return s.str();
}

std::vector<InputEvent> keysOf(std::initializer_list<int> codes) {
  std::vector<InputEvent> out;
  for (int k : codes) out.push_back(InputEvent{Type::Key, k});
  return out;
}

// Takes row and col counted from 0, while the byte strings carry x before y counted from 1:
// "<0;6;3M" is expected as row 2, col 5.
InputEvent mouse(Type type, int button, int row, int col) { return InputEvent{type, 0, button, row, col}; }

struct Case {
  const char* name;
  // Built from string literals, so the bytes of a case end at the first NUL.
  std::string bytes;
  std::vector<InputEvent> expected;
};

TEST(KeyDecoderTest, CompleteInputDecodesToKeysAndMouseEvents) {
  // Some literals are split, as in "\x1b" "c", because a hex escape takes in every hex digit that
  // follows: unsplit, the 'c' would become part of the escape.
  const Case cases[] = {
      {"printable", "aZ9 ~", keysOf({'a', 'Z', '9', ' ', '~'})},
      {"accented UTF-8 to code page 850", "\xC3\xA7\xC3\x83", keysOf({0x87, 0xC7})},
      {"character outside the page is dropped", "\xE2\x82\xACx", keysOf({'x'})},
      {"typed pictogram is not a control key", "\xE2\x98\xBA", {}},
      {"enter, tab, backspace", "\r\n\t\x7f", keysOf({kEnter, kEnter, kTab, kBackspace})},
      {"ctrl keys keep their codes", "\x03\x13\x17\x19", keysOf({kPgDn, kLeft, kCtrlW, kCtrlY})},
      {"ctrl-backspace", "\x08", keysOf({kCtrlBackspace})},
      {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", keysOf({kUp, kDown, kRight, kLeft})},
      {"application cursor keys", "\x1bOA\x1bOD\x1bOH\x1bOF", keysOf({kUp, kLeft, kHome, kEnd})},
      {"home and end", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       keysOf({kHome, kEnd, kHome, kEnd, kHome, kEnd})},
      {"editing block", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", keysOf({kIns, kDel, kPgUp, kPgDn})},
      {"ctrl cursor keys", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D",
       keysOf({kCtrlUp, kCtrlDown, kCtrlRight, kCtrlLeft})},
      {"ctrl home/end/pgup/pgdn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       keysOf({kCtrlHome, kCtrlEnd, kCtrlPgUp, kCtrlPgDn})},
      {"shift and alt modifiers fall back to the plain key", "\x1b[1;2A\x1b[5;3~", keysOf({kUp, kPgUp})},
      {"rxvt ctrl keys", "\x1bOa\x1bOd\x1b[5^\x1b[8^", keysOf({kCtrlUp, kCtrlLeft, kCtrlPgUp, kCtrlEnd})},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", keysOf({kF1, kF2, kF3, kF4})},
      {"F1-F10 VT220", "\x1b[11~\x1b[15~\x1b[17~\x1b[21~", keysOf({kF1, kF5, kF6, kF10})},
      {"F keys with modifiers", "\x1b[1;2P\x1b[20;5~", keysOf({kF1, kF9})},
      {"Linux console F keys", "\x1b[[A\x1b[[E", keysOf({kF1, kF5})},
      {"shift-tab", "\x1b[Z", keysOf({kShiftTab})},
      {"alt letters", "\x1b" "c\x1bQ\x1bm", keysOf({kAltC, kAltQ, kAltM})},
      {"esc before a digit", "\x1b" "5", keysOf({kEsc, '5'})},
      {"unknown CSI is dropped", "\x1b[99;99yq", keysOf({'q'})},
      {"a number too long for any key is dropped whole", "\x1b[99999999999999999999~q",
       keysOf({'q'})},
      {"focus reports are dropped", "\x1b[I\x1b[O", {}},
      {"SGR press, drag, release left", "\x1b[<0;6;3M\x1b[<32;7;3M\x1b[<0;7;3m",
       {mouse(Type::MouseDown, 1, 2, 5), mouse(Type::MouseMove, 0, 2, 6), mouse(Type::MouseUp, 1, 2, 6)}},
      {"SGR right button", "\x1b[<2;1;1M\x1b[<2;1;1m",
       {mouse(Type::MouseDown, 2, 0, 0), mouse(Type::MouseUp, 2, 0, 0)}},
      {"SGR motion without button", "\x1b[<35;10;20M", {mouse(Type::MouseMove, 0, 19, 9)}},
      {"the wheel is Up and Down", "\x1b[<64;1;1M\x1b[<65;9;9M\x1b[<66;1;1M", keysOf({kUp, kDown})},
      {"the middle button is dropped", "\x1b[<1;1;1M", {}},
      {"X10 press and release", "\x1b[M !!\x1b[M#!!", {mouse(Type::MouseDown, 1, 0, 0), mouse(Type::MouseUp, 0, 0, 0)}},
  };
  // One decoder serves every case; decode is const, so nothing carries over from one case to the
  // next.
  KeyDecoder decoder;
  for (const auto& c : cases) {
    DecodeResult r = decoder.decode(c.bytes, KeyDecoder::MoreBytes::MayFollow);
    // With more bytes allowed to follow, full consumption shows that complete input is never held
    // back waiting for the delay.
    EXPECT_EQ(r.consumed, c.bytes.size()) << c.name;
    EXPECT_EQ(describe(r.events), describe(c.expected)) << c.name;
  }
}

// Bytes whose meaning depends on what comes next must stay unconsumed until the caller says
// nothing will. "ESC ESC" consumes one at once, because the second byte settles that the first is
// the Esc key, while the second ESC may still start a sequence.
TEST(KeyDecoderTest, UnfinishedInputWaitsUnlessFinal) {
  struct Partial {
    const char* name;
    std::string bytes;
    // Counts only the bytes settled before the unfinished part: 1 for "a ESC", where the 'a' is
    // already a key, and 0 where the sequence starts the input.
    std::size_t consumedBeforeDelay;
    std::vector<InputEvent> afterDelay;
  } cases[] = {
      {"lone esc", "a\x1b", 1, keysOf({'a', kEsc})},
      {"esc esc", "\x1b\x1b", 1, keysOf({kEsc, kEsc})},
      {"esc [", "\x1b[", 0, keysOf({kEsc, '['})},
      {"half a cursor key", "\x1b[1;5", 0, {}},
      {"esc O is alt-O once the delay passes", "\x1bO", 0, keysOf({kAltO})},
      {"half a UTF-8 character", "\xC3", 0, {}},
      {"half a mouse report", "\x1b[<0;12", 0, {}},
      {"half an X10 report", "\x1b[M ", 0, {}},
  };
  KeyDecoder decoder;
  for (const auto& c : cases) {
    DecodeResult waiting = decoder.decode(c.bytes, KeyDecoder::MoreBytes::MayFollow);
    EXPECT_EQ(waiting.consumed, c.consumedBeforeDelay) << c.name;
    // Decodes the full input again, not just the tail, so afterDelay also lists keys the first
    // call had already given.
    DecodeResult done = decoder.decode(c.bytes, KeyDecoder::MoreBytes::None);
    EXPECT_EQ(done.consumed, c.bytes.size()) << c.name;
    EXPECT_EQ(describe(done.events), describe(c.afterDelay)) << c.name;
  }
}

TEST(KeyDecoderTest, AddedSequencesTakePrecedenceAndWaitWhileUnfinished) {
  KeyDecoder decoder;
  decoder.addSequence("\x1b[1;5D", kCtrlLeft);
  // Without this entry the bytes would be Ctrl-Left by the built-in rule, just as 0x08 below would
  // be Ctrl-Backspace; getting Home and Backspace shows that the table is asked first.
  decoder.addSequence("\x1bOd", kHome);  // a terminal whose entry says otherwise
  decoder.addSequence("\x08", kBackspace);
  EXPECT_EQ(describe(decoder.decode("\x1bOd\x08", KeyDecoder::MoreBytes::MayFollow).events),
            describe(keysOf({kHome, kBackspace})));
  // The input is a proper prefix of the first added sequence, so nothing may be consumed yet.
  EXPECT_EQ(decoder.decode("\x1b[1;", KeyDecoder::MoreBytes::MayFollow).consumed, 0u);
}

}  // namespace
}  // namespace terminal
