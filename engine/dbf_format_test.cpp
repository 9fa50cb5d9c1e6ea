/*
 * Checks table files at two levels. The DbfFormat tests pass headers and field bytes straight to
 * the pure functions and compare exact bytes or doubles, with no file involved. The DamagedTable
 * tests make a real table, read it back as one string and, to damage it, change chosen bytes and
 * write the string over the file before a Workspace opens it. The changes depend on fixed offsets,
 * so the fresh file's size is checked first. Closing and opening again proves a result from the
 * file and not from memory.
 */
#include "engine/dbf_format.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <random>
#include <functional>
#include <sstream>

#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

// The count 258 is 0x0102, so the byte order shows: byte 4 holds 2 and byte 5 holds 1. The header
// length is 32 + 2 * 32 + 1 = 97, and the record length is 1 + 10 + 8 = 19 with the delete flag.
// Parsed back, PRECO starts at 11, after the flag and the ten bytes of NOME.
TEST(DbfFormat, HeaderLayout) {
  std::vector<FieldSpec> fields{{"NOME", 'C', 10, 0}, {"PRECO", 'N', 8, 2}};
  std::string h = buildHeader(fields, 258, *core::Date::fromYmd(2026, 12, 15));
  ASSERT_EQ(h.size(), 32u + 64u + 1u);
  EXPECT_EQ(h[0], 0x03);
  EXPECT_EQ(h[1], 126) << "years counted from 1900";
  EXPECT_EQ(h[2], 12);
  EXPECT_EQ(h[3], 15);
  EXPECT_EQ(static_cast<unsigned char>(h[4]), 2);
  EXPECT_EQ(h[5], 1);
  EXPECT_EQ(h[8], 97);
  EXPECT_EQ(h[10], 19);
  EXPECT_EQ(h[29], 0x02) << "code page 850";
  EXPECT_EQ(h.substr(32, 5), std::string("NOME\0", 5));
  EXPECT_EQ(h[32 + 11], 'C');
  EXPECT_EQ(h[64 + 16], 8);
  EXPECT_EQ(h[64 + 17], 2);
  EXPECT_EQ(h.back(), 0x0D);

  DbfLayout layout;
  ASSERT_EQ(parseLayout(h, layout), "");
  EXPECT_EQ(layout.headerCount, 258u);
  ASSERT_EQ(layout.fields.size(), 2u);
  EXPECT_EQ(layout.fields[1].offset, 11);
  EXPECT_EQ(layout.fields[1].def.decimals, 2);
}

// Numbers are right-aligned and characters left-aligned, filled up with blanks. At two decimals
// -0.004 rounds to zero and loses its minus sign. A character value longer than its field is cut
// and still answers Ok, unlike a number.
TEST(DbfFormat, FieldEncoding) {
  struct Case {
    FieldSpec def;
    core::Value value;
    std::string stored;
  };
  const Case cases[] = {
      {{"N", 'N', 8, 2}, core::Value::number(3.5), "    3.50"},
      {{"N", 'N', 8, 2}, core::Value::number(-0.004), "    0.00"},
      {{"N", 'N', 3, 0}, core::Value::number(999), "999"},
      {{"C", 'C', 4, 0}, core::Value("ab"), "ab  "},
      {{"C", 'C', 2, 0}, core::Value("abc"), "ab"},
      {{"D", 'D', 8, 0}, core::Value(*core::Date::fromYmd(1999, 1, 2)), "19990102"},
      {{"D", 'D', 8, 0}, core::Value(core::Date()), "        "},
      {{"L", 'L', 1, 0}, core::Value(false), "F"},
  };
  for (const Case& c : cases) {
    // The bytes start as '#', so a position left unwritten shows up in the comparison.
    std::string bytes(static_cast<std::size_t>(c.def.width), '#');
    ASSERT_EQ(encodeField(c.def, c.value, bytes.data()), EncodeResult::Ok) << c.stored;
    EXPECT_EQ(bytes, c.stored);
  }
  // 1000 needs four digits and the field has three. The buffer is two bytes longer than the field,
  // so a write past the field would show too.
  std::string bytes = "#####";
  EXPECT_EQ(encodeField({"N", 'N', 3, 0}, core::Value::number(1000), bytes.data()), EncodeResult::TooWide);
  EXPECT_EQ(bytes, "#####") << "a number too wide writes nothing";
}

// Bad bytes give a neutral value and not an error: 0 for a number, an empty date, false for a
// logical.
TEST(DbfFormat, FieldDecoding) {
  EXPECT_EQ(decodeField({"N", 'N', 6, 2}, "  -1.5").num(), -1.5);
  EXPECT_EQ(decodeField({"N", 'N', 6, 2}, "      ").num(), 0);
  // Text that is not a number reads as 0, also the names of infinity and NaN.
  for (const char* t : {"   inf", "  -inf", "   nan", "infini", "  abc "})
    EXPECT_EQ(decodeField({"N", 'N', 6, 2}, t).num(), 0) << t;
  EXPECT_TRUE(decodeField({"D", 'D', 8, 0}, "        ").date().empty());
  EXPECT_TRUE(decodeField({"D", 'D', 8, 0}, "2026XX01").date().empty());
  for (const char* t : {"T", "t", "Y", "y"}) EXPECT_TRUE(decodeField({"L", 'L', 1, 0}, t).logical()) << t;
  for (const char* f : {"F", "N", "?", " "}) EXPECT_FALSE(decodeField({"L", 'L', 1, 0}, f).logical()) << f;
}

// A stored number reads as the nearest double to its digits, whatever form the writer gave it.
TEST(DbfFormat, StoredNumbersReadAsTheNearestDoubleToTheirDigits) {
  const struct {
    const char* bytes;
    double value;
  } cases[] = {
      {"   12.34", 12.34},         {"  -12.34", -12.34},     {"    0.10", 0.1},
      {"     -.5", -0.5},          {"     1.", 1},           {"  +12.5 ", 12.5},    // foreign writers
      {"12.5    ", 12.5},          {"1e2     ", 100},        {"  12abc ", 12},      // a leading number counts
      {"        ", 0},             {"   -    ", 0},          {"     inf", 0},       {"   nan  ", 0},
      {"    1 2 ", 1},             {"12345678901234567890", 12345678901234567890.0},
      {"1234567890.12345", 1234567890.12345},  // fifteen digits: still read whole
  };
  for (const auto& c : cases) {
    const int width = static_cast<int>(std::strlen(c.bytes));
    EXPECT_EQ(storedNumber(c.bytes, width), c.value) << '"' << c.bytes << '"';
  }
  // Numbers as this engine writes them, against the library's reading of the same text.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long long> digits(-999999999999999, 999999999999999);
  std::uniform_int_distribution<int> places(0, 15);
  for (int i = 0; i < 50000; ++i) {
    // The shift spreads the sizes: 0 keeps up to fifteen digits, 47 leaves a single one.
    const long long whole = digits(random) >> (i % 48);
    const int decimals = std::min(places(random), 14);
    std::string text = std::to_string(whole < 0 ? -whole : whole);
    if (decimals > 0) {
      // Leading zeros make room for the point: with whole 5 and decimals 3 the text becomes 0005,
      // then 0.005. The sign is added afterwards because these steps count digits only.
      if (text.size() <= static_cast<std::size_t>(decimals)) text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
      text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    }
    if (whole < 0) text.insert(0, "-");
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::string field = std::string(20 - std::min<std::size_t>(20, text.size()), ' ') + text;
    ASSERT_EQ(storedNumber(field.data(), static_cast<int>(field.size())), expected) << '"' << field << '"';
  }
}

// Damaged files: the record count in force is the smaller of the header's and the file's.
class DamagedTable : public EngineTest {
 protected:
  std::string bytes() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Gives field `index` (0-based) the width, with a record length that agrees.
  static void narrowField(std::string& b, int index, int width, int recLen) {
    char& w = b[32 + 32 * index + 16];
    // The record length follows the width, so the lengths still agree and only the width itself
    // can be refused. Narrowing the date from 8 to 4 turns a record length of 32 into 28.
    const int newLen = recLen - static_cast<unsigned char>(w) + width;
    w = static_cast<char>(width);
    b[10] = static_cast<char>(newLen & 0xFF);
    b[11] = static_cast<char>(newLen >> 8);
  }
  void write(const std::string& b) {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << b;
  }
  std::string file_;
};

TEST_F(DamagedTable, CountAndLayoutRules) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    long count;   // -1: the open must fail as corrupt
    long beyond = 0;    // whole records after the counted ones
    bool exact = true;  // nothing after the counted records but the end marker
  };
  // A record takes 32 bytes and the header 193, so six records and the end marker make a file of
  // 386 bytes.
  const int recLen = 1 + 10 + 5 + 7 + 8 + 1;
  const int hdrLen = 32 + 5 * 32 + 1;
  // The partial record case cuts the file to 386 - 1 - 16 = 369 bytes, of which 176 follow the
  // header: five and a half records, so five count. With a header count of 2 the six whole records
  // are still there, so four lie beyond the count.
  const Case cases[] = {
      {"intact", [](std::string&) {}, 6},
      {"no end marker", [](std::string& b) { b.pop_back(); }, 6},
      {"partial last record", [&](std::string& b) { b.resize(b.size() - 1 - recLen / 2); }, 5, 0, false},
      {"header count larger than the file", [](std::string& b) { b[4] = 10; }, 6, 0, false},
      {"header count smaller than the file", [](std::string& b) { b[4] = 2; }, 2, 4, false},
      {"a byte after the end marker", [](std::string& b) { b.push_back(' '); }, 6, 0, false},
      {"another byte in the end marker's place", [](std::string& b) { b.back() = ' '; }, 6, 0, false},
      {"cut inside the header", [](std::string& b) { b.resize(40); }, -1},
      {"empty file", [](std::string& b) { b.clear(); }, -1},
      {"header length past the descriptors' end", [](std::string& b) { b[8] = static_cast<char>(hdrLen - 10); }, -1},
      {"record length disagrees", [](std::string& b) { b[10] = static_cast<char>(recLen + 1); }, -1},
      {"header length beyond the file", [](std::string& b) { b[9] = 0x7F; }, -1},
      // Descriptors the engine could not write back exactly: a date narrower than 8 (a date
      // written there would spill into the next field), a logical of 2, a number of 25.
      {"date field of width 4", [&](std::string& b) { narrowField(b, 3, 4, recLen); }, -1},
      {"logical field of width 2", [&](std::string& b) { narrowField(b, 4, 2, recLen); }, -1},
      {"numeric field of width 25", [&](std::string& b) { narrowField(b, 1, 25, recLen); }, -1},
  };
  for (const Case& c : cases) {
    errors.clear();
    file_ = makeGoods(std::string("d") + std::to_string(&c - cases) + ".dbf", {"A", "B", "C", "D", "E", "F"});
    std::string b = bytes();
    ASSERT_EQ(static_cast<int>(b.size()), hdrLen + 6 * recLen + 1);
    c.damage(b);
    write(b);
    Workspace ws;
    ws.use(file_, OpenMode::Shared);
    if (c.count < 0) {
      EXPECT_FALSE(ws.used()) << c.what;
      ASSERT_EQ(errors.size(), 1u) << c.what;
      EXPECT_TRUE(errors[0].genCode == kGenCorruption || errors[0].genCode == kGenRead) << c.what;
      continue;
    }
    ASSERT_TRUE(ws.used()) << c.what;
    EXPECT_EQ(ws.reccount(), c.count) << c.what;
    const FileTail tail = ws.fileTail();
    EXPECT_EQ(tail.beyondCount, c.beyond) << c.what;
    EXPECT_EQ(tail.exact, c.exact) << c.what;
    // A scan must meet as many records as reccount() answers, so torn or uncounted ones may not
    // turn up.
    long seen = 0;
    for (ws.goTop(); !ws.eof(); ws.skip()) ++seen;
    EXPECT_EQ(seen, c.count) << c.what;
    ws.go(c.count + 1);
    EXPECT_TRUE(ws.eof()) << c.what;
    // With a header count of 2 the new record becomes number 3 and overwrites an old one beyond
    // the count. After a torn record it takes the torn one's place.
    ws.append();
    ws.put("NOME", "NEW");
    ws.unlock();
    ws.close();
    ws.use(file_, OpenMode::Shared);
    EXPECT_EQ(ws.reccount(), c.count + 1) << c.what << ": an append goes right after the records in force";
    ws.goBottom();
    EXPECT_EQ(ws.str("NOME"), "NEW       ") << c.what;
    EXPECT_TRUE(errors.empty()) << c.what;
  }
}

// A character field wider than 255 keeps its width's high byte in the decimals byte, as other
// dBASE tools write it; a compaction writes it back the same way, and the file opens again.
TEST_F(DamagedTable, CharacterFieldWiderThan255SurvivesACompaction) {
  file_ = path("wide.dbf");
  ASSERT_TRUE(createTable(file_, {{"TEXTO", 'C', 300, 0}, {"QTDE", 'N', 3, 0}}));
  std::string b = bytes();
  // 300 is 0x012C, so the width byte holds 44 and the decimals byte 1.
  EXPECT_EQ(static_cast<unsigned char>(b[32 + 16]), 300 & 0xFF);
  EXPECT_EQ(b[32 + 17], 1);
  Workspace ws;
  ws.use(file_, OpenMode::Exclusive);
  // The last character differs from the others, so a text cut short or shifted is noticed.
  const std::string text = std::string(299, 'x') + "y";
  for (int i = 0; i < 2; ++i) {
    ws.append();
    ws.put("TEXTO", text);
    ws.put("QTDE", core::Value::number(i + 1));
  }
  // Deleting the first record forces the second to move, and its QTDE of 2 later tells which one
  // survived.
  ws.go(1);
  ws.deleteRecord();
  ws.pack();
  ws.close();
  ws.use(file_, OpenMode::Shared);
  ASSERT_TRUE(ws.used());
  EXPECT_EQ(ws.reccount(), 1);
  EXPECT_EQ(ws.fieldSpec(1).width, 300);
  EXPECT_EQ(ws.str("TEXTO"), text);
  EXPECT_EQ(ws.num("QTDE"), 2) << "the next field starts after all 300 bytes";
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine::testing
