/*
 * Splits a byte stream into key and mouse events, one step at a time. Each round of decode offers
 * the remaining bytes first to the sequence table, then to the escape, UTF-8 or single-byte rules,
 * which append events and report how many bytes they used. An unfinished tail stops the loop and
 * is not counted as consumed. The decoder keeps no bytes between calls, so the caller must hold
 * that tail and pass it again with whatever follows.
 */
#include "terminal/key_decoder.h"

#include <algorithm>

#include "core/cp850.h"
#include "terminal/keys.h"

namespace terminal {

namespace {

constexpr char kEscByte = '\x1b';
constexpr std::size_t kMaxSequence = 32;  // longer "sequences" are noise and are dropped

InputEvent keyEvent(int key) { return InputEvent{InputEvent::Type::Key, key}; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Control bytes are their own key codes (Ctrl-S is Left, Ctrl-C is PgDn, ...) except these.
int controlKey(unsigned char b) {
  switch (b) {
    case 0x00: return kNoKey;
    case 0x0A:
    case 0x0D: return kEnter;
    case 0x08: return kCtrlBackspace;  // Backspace itself sends DEL
    case 0x7F: return kBackspace;
    default: return b;
  }
}

// Numbers past any key code or screen position are held at this bound, never overflowed.
constexpr int kParameterBound = 1000000;

// Splits the numbers of a sequence at ';': "1;5" gives {1, 5}, and "<0;6;3" gives {0, 6, 3}
// because other characters are skipped. An empty body gives {0}, so p[0] can be read without a
// check.
std::vector<int> parameters(std::string_view body) {
  std::vector<int> out{0};
  for (char c : body) {
    // The bound is applied after every digit, so the largest product, 1000000 * 10 + 9, still fits
    // an int.
    if (c >= '0' && c <= '9') out.back() = std::min(kParameterBound, out.back() * 10 + (c - '0'));
    else if (c == ';') out.push_back(0);
  }
  return out;
}

enum class Modifier { None, Ctrl };

// Cursor keys by final letter of "ESC [ ... X" / "ESC O X", plain and with Ctrl.
int cursorKey(char final, Modifier modifier) {
  const bool ctrl = modifier == Modifier::Ctrl;
  switch (final) {
    case 'A': return ctrl ? kCtrlUp : kUp;
    case 'B': return ctrl ? kCtrlDown : kDown;
    case 'C': return ctrl ? kCtrlRight : kRight;
    case 'D': return ctrl ? kCtrlLeft : kLeft;
    case 'H': return ctrl ? kCtrlHome : kHome;
    case 'F': return ctrl ? kCtrlEnd : kEnd;
    // F1 to F4 have no Ctrl codes here, so the modifier is ignored and the plain key results.
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNoKey;
  }
}

// Keys of "ESC [ n ~" (and rxvt's "^" for Ctrl).
int tildeKey(int n, Modifier modifier) {
  const bool ctrl = modifier == Modifier::Ctrl;
  switch (n) {
    case 1: case 7: return ctrl ? kCtrlHome : kHome;
    case 4: case 8: return ctrl ? kCtrlEnd : kEnd;
    case 2: return kIns;
    case 3: return kDel;
    case 5: return ctrl ? kCtrlPgUp : kPgUp;
    case 6: return ctrl ? kCtrlPgDn : kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    default: return kNoKey;
  }
}

// One mouse report: button bits b (0 left, 1 middle, 2 right, 3 none; +32 motion;
// +64 wheel), 1-based x and y, press or release.
void mouseReport(int b, int x, int y, bool release, std::vector<InputEvent>& out) {
  if (b & 64) {  // the wheel moves as the arrow keys do: away from the user is Up
    // 64 is Up and 65 is Down; 66 and 67 give nothing, and neither does a wheel release.
    if (!release && (b & 3) < 2) out.push_back(InputEvent{InputEvent::Type::Key, (b & 3) == 0 ? kUp : kDown});
    return;
  }
  const int button = b & 3;
  InputEvent ev;
  ev.row = y - 1;
  ev.col = x - 1;
  // Motion is tested before release: a move with no button held is 35 (32 + 3), whose low bits
  // alone would read as a release.
  if (b & 32) {
    ev.type = InputEvent::Type::MouseMove;
  } else if (release || button == 3) {
    ev.type = InputEvent::Type::MouseUp;
    // An X10 release arrives as code 3 and cannot say which button it was, so it is reported as
    // button 0; an SGR release still carries the number.
    ev.button = button == 0 ? 1 : button == 2 ? 2 : 0;
  } else {
    if (button == 1) return;  // the middle button has no use
    ev.type = InputEvent::Type::MouseDown;
    ev.button = button == 0 ? 1 : 2;
  }
  out.push_back(ev);
}

}  // namespace

// These need table entries because the second '[' would end an ordinary "ESC [" sequence: the F1
// bytes would be dropped after three, and the 'A' would be typed as a letter.
KeyDecoder::KeyDecoder() {
  // Linux console function keys.
  const char* console[] = {"\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E"};
  const int keys[] = {kF1, kF2, kF3, kF4, kF5};
  for (int i = 0; i < 5; ++i) addSequence(console[i], keys[i]);
}

void KeyDecoder::addSequence(std::string sequence, int key) {
  if (sequence.empty()) return;
  // Replacing in place keeps one entry per sequence, so a later definition wins over an earlier or
  // built-in one.
  for (auto& entry : table_)
    if (entry.first == sequence) {
      entry.second = key;
      return;
    }
  table_.emplace_back(std::move(sequence), key);
}

// Leaves key untouched when it returns 0, so the caller may read it only after a non-zero length.
std::size_t KeyDecoder::matchTable(std::string_view in, int& key, bool& prefix) const {
  std::size_t best = 0;
  prefix = false;
  for (const auto& [seq, k] : table_) {
    if (in.starts_with(seq) && seq.size() > best) {
      best = seq.size();
      key = k;
    } else if (seq.size() > in.size() && std::string_view(seq).starts_with(in)) {
      prefix = true;
    }
  }
  return best;
}

DecodeResult KeyDecoder::decode(std::string_view bytes, MoreBytes more) const {
  const bool final = more == MoreBytes::None;
  DecodeResult result;
  // Every Done step uses at least one byte, which is what makes this loop end. With
  // MoreBytes::None no step answers NeedMore, so the whole input is consumed.
  while (result.consumed < bytes.size()) {
    Step step = decodeOne(bytes.substr(result.consumed), final, result.events);
    if (step.kind == Step::NeedMore) break;
    result.consumed += step.length;
  }
  return result;
}

KeyDecoder::Step KeyDecoder::decodeOne(std::string_view in, bool final,
                                       std::vector<InputEvent>& out) const {
  int key = 0;
  bool prefix = false;
  std::size_t len = matchTable(in, key, prefix);
  // Waits even if a shorter sequence has already matched, since the next byte may complete a
  // longer one. Once no more can come, the shorter match counts, or the rules below decide.
  if (prefix && !final) return {Step::NeedMore};
  if (len > 0) {
    out.push_back(keyEvent(key));
    return {Step::Done, len};
  }
  const auto b = static_cast<unsigned char>(in[0]);
  if (b == kEscByte) return decodeEscape(in, final, out);
  if (b >= 0x80) return decodeUtf8(in, final, out);
  int k = b < 0x20 || b == 0x7F ? controlKey(b) : b;
  if (k != kNoKey) out.push_back(keyEvent(k));
  return {Step::Done, 1};
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::string_view in, bool final,
                                          std::vector<InputEvent>& out) const {
  if (in.size() == 1) {
    if (!final) return {Step::NeedMore};
    out.push_back(keyEvent(kEsc));
    return {Step::Done, 1};
  }
  const char c = in[1];
  if (c == '[') return decodeCsi(in, final, out);
  // "ESC O" is followed by one final letter. The lower-case a to d are the Ctrl cursor keys: 'a'
  // becomes 'A' and gives Ctrl-Up. 'M' stands for Enter.
  if (c == 'O' && in.size() >= 3) {
    const char f = in[2];
    int k = f == 'M' ? kEnter : f >= 'a' && f <= 'd' ? cursorKey(static_cast<char>(f - 'a' + 'A'), Modifier::Ctrl)
                                                     : cursorKey(f, Modifier::None);
    if (k != kNoKey) out.push_back(keyEvent(k));
    return {Step::Done, 3};
  }
  // When nothing more will come, "ESC O" falls through to the letter case and becomes Alt-O.
  if (c == 'O' && !final) return {Step::NeedMore};
  if (isLetter(c)) {
    out.push_back(keyEvent(altKey(c)));
    return {Step::Done, 2};
  }
  // Only the ESC is used up; the next round decodes the following byte afresh, so ESC 5 gives Esc
  // and '5', and a second ESC can still begin a sequence.
  out.push_back(keyEvent(kEsc));  // ESC ESC, or ESC before an ordinary character
  return {Step::Done, 1};
}

KeyDecoder::Step KeyDecoder::decodeCsi(std::string_view in, bool final,
                                       std::vector<InputEvent>& out) const {
  // Common answer for input that ends inside a sequence: wait while more may come, otherwise drop
  // all of it, except for the bare two-byte case.
  auto unfinished = [&](std::size_t have) -> Step {
    if (!final) return {Step::NeedMore};
    if (have == 2) {  // a bare "ESC [" is Esc followed by '['
      out.push_back(keyEvent(kEsc));
      return {Step::Done, 1};
    }
    return {Step::Done, have};
  };
  if (in.size() < 3) return unfinished(in.size());
  // Must come before the scan for a final byte, because 'M' would itself count as one and the
  // three raw bytes would then be typed as characters. Each is offset by 32: a space means button
  // 0 and '!' means column or row 1.
  if (in[2] == 'M') {  // X10 report: three raw bytes follow
    if (in.size() < 6) return unfinished(in.size());
    mouseReport(static_cast<unsigned char>(in[3]) - 32, static_cast<unsigned char>(in[4]) - 32,
                static_cast<unsigned char>(in[5]) - 32, false, out);
    return {Step::Done, 6};
  }
  std::size_t i = 2;
  for (; i < in.size() && i < kMaxSequence; ++i) {
    const auto ch = static_cast<unsigned char>(in[i]);
    // '$' lies inside the range of parameter bytes, so it has to be recognised as an ending before
    // the range check below.
    if ((ch >= 0x40 && ch <= 0x7E) || ch == '$') break;  // rxvt ends Shift keys with '$'
    // The offending byte is not counted, so an ESC that interrupts a sequence starts the next one.
    if (ch < 0x20 || ch > 0x3F) return {Step::Done, i};  // not a sequence: drop what was read
  }
  if (i >= kMaxSequence) return {Step::Done, i};
  if (i >= in.size()) return unfinished(in.size());
  const char finalByte = in[i];
  const std::string_view body = in.substr(2, i - 2);
  const std::vector<int> p = parameters(body);
  if (!body.empty() && body[0] == '<') {
    if ((finalByte == 'M' || finalByte == 'm') && p.size() >= 3)
      mouseReport(p[0], p[1], p[2], finalByte == 'm', out);
    return {Step::Done, i + 1};
  }
  const int modifierCode = p.size() >= 2 ? p[1] : 1;
  // The second parameter is 1 plus the modifier bits, where Ctrl is 4: 5 gives 4 and 6 (with
  // Shift) gives 5, both Ctrl; 3 (Alt) gives 2 and falls back to the plain key.
  const Modifier held = modifierCode >= 5 && ((modifierCode - 1) & 4) ? Modifier::Ctrl : Modifier::None;
  int k = kNoKey;
  if (finalByte == '~' || finalByte == '$') k = tildeKey(p[0], held);
  else if (finalByte == '^') k = tildeKey(p[0], Modifier::Ctrl);
  else if (finalByte == 'Z') k = kShiftTab;
  else k = cursorKey(finalByte, held);
  // An unknown sequence is still consumed to its final byte, so none of it leaks out as typed
  // characters.
  if (k != kNoKey) out.push_back(keyEvent(k));
  return {Step::Done, i + 1};
}

KeyDecoder::Step KeyDecoder::decodeUtf8(std::string_view in, bool final,
                                        std::vector<InputEvent>& out) const {
  const auto lead = static_cast<unsigned char>(in[0]);
  const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (n == 0 || lead >= 0xF8) return {Step::Done, 1};  // a stray continuation byte
  if (in.size() < n) return final ? Step{Step::Done, in.size()} : Step{Step::NeedMore};
  // The mask keeps the payload bits of the lead byte, 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C3 A7 gives 3, then 3 * 64 + 0x27 = 0xE7, which the page holds at 0x87.
  char32_t cp = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    // Drops the broken character up to here and leaves the unexpected byte for the next round, so
    // a plain key after it is not lost.
    if ((c & 0xC0) != 0x80) return {Step::Done, i};
    cp = (cp << 6) | (c & 0x3F);
  }
  // Only characters the page holds above ASCII; a typed pictogram is not a control key.
  const int byte = core::unicodeToCp850(cp);
  if (byte >= 0x80) out.push_back(keyEvent(byte));
  return {Step::Done, n};
}

}  // namespace terminal
