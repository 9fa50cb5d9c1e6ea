// The booking journal's reader: what a journal file's text holds, and a journal that is whole but
// not as a station writes one, refused at start-up through the error handler and set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/cp850.h"
#include "engine/host_path.h"
#include "store/catalogue.h"
#include "store/datainit.h"
#include "store/journal.h"
#include "store/store_test_fixture.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Runs a table of journal texts through parseJournal. Nothing is expected where the frame does not
// hold (no text, another first word, a length that does not fit, a changed body); Malformed where
// the frame holds but a line inside it breaks the entry form.
TEST(JournalReader, WhatAJournalHolds) {
  using Entries = std::vector<std::pair<std::string, std::string>>;  // field, "before>after"
  struct Case {
    const char* what;
    std::string text;
    JournalRead read;
    Entries entries;
  };
  // An entry is area, record number, field, then the bytes before and after in hex, with single
  // blanks between; a line "fim" closes the body. Here QTDE goes from 3330 to 3239, read back as
  // "30>29".
  const std::string booking = "1 3 QTDE 3330 3239\n5 12 BAIXA 46 54\nfim\n";
  std::string torn = journalFile(booking);
  // Counting back past "fim" and two line ends, this is the last digit of 54. It becomes 57, still
  // good hex, so the expected Nothing cannot come from the check of the digits.
  torn[torn.size() - 6] = '7';  // a byte of the body that did not reach the disk
  const Case cases[] = {
      {"a booking", journalFile(booking), JournalRead::Entries, {{"QTDE", "30>29"}, {"BAIXA", "F>T"}}},
      {"a booking padded", journalFile(booking) + std::string(4000, '\n'), JournalRead::Entries,
       {{"QTDE", "30>29"}, {"BAIXA", "F>T"}}},
      {"capital hex digits", journalFile("1 3 NOME 4A 4B\nfim\n"), JournalRead::Entries, {{"NOME", "J>K"}}},
      {"empty file", "", JournalRead::Nothing, {}},
      {"emptied journal", "vazio\n" + std::string(4090, '\n'), JournalRead::Nothing, {}},
      {"torn body", torn, JournalRead::Nothing, {}},
      {"body shorter than its length", journalFile(booking).substr(0, 40), JournalRead::Nothing, {}},
      {"a negative length", "estoque-lancamento -1 0\n", JournalRead::Nothing, {}},
      {"a length past any size", "estoque-lancamento 99999999999999999999 0\n", JournalRead::Nothing, {}},
      {"another first word", "lancamento 4 0\nfim\n", JournalRead::Nothing, {}},
      {"bad hex (the issue's case)", journalFile("1 1 NOME zz zz\n"), JournalRead::Malformed, {}},
      {"bad hex before the last line", journalFile("1 1 NOME zz zz\nfim\n"), JournalRead::Malformed, {}},
      {"a good entry, then a bad one", journalFile("1 3 NOME 41 42\n1 4 NOME 4 41\nfim\n"), JournalRead::Malformed, {}},
      {"an odd number of hex digits", journalFile("1 1 NOME 414 424\nfim\n"), JournalRead::Malformed, {}},
      {"a sign in the hex", journalFile("1 1 NOME -4 41\nfim\n"), JournalRead::Malformed, {}},
      {"before and after of two lengths", journalFile("1 1 NOME 41 4142\nfim\n"), JournalRead::Malformed, {}},
      {"a word missing", journalFile("1 1 NOME 41\nfim\n"), JournalRead::Malformed, {}},
      {"a word too many", journalFile("1 1 NOME 41 42 43\nfim\n"), JournalRead::Malformed, {}},
      {"two blanks", journalFile("1  1 NOME 41 42\nfim\n"), JournalRead::Malformed, {}},
      {"an area that is no number", journalFile("x 1 NOME 41 42\nfim\n"), JournalRead::Malformed, {}},
      {"a record number too large", journalFile("1 99999999999999999999 NOME 41 42\nfim\n"), JournalRead::Malformed, {}},
      {"no last line", journalFile("1 3 NOME 41 42\n"), JournalRead::Malformed, {}},
      {"an empty line", journalFile("\nfim\n"), JournalRead::Malformed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The leftover entry shows that parseJournal empties its output. The Nothing and Malformed
    // cases expect no entries at all, even where a good line comes before the bad one, so a caller
    // cannot apply half a journal.
    std::vector<JournalEntry> read{{9, 9, "LEFT", "x", "y"}};
    EXPECT_EQ(parseJournal(c.text, read), c.read);
    Entries entries;
    for (const JournalEntry& e : read) entries.emplace_back(e.field, e.before + ">" + e.after);
    EXPECT_EQ(entries, c.entries);
  }
  // The table compares only field and bytes, so area and record number are checked here on the
  // second entry, "5 12 BAIXA 46 54".
  std::vector<JournalEntry> read;
  ASSERT_EQ(parseJournal(journalFile(booking), read), JournalRead::Entries);
  EXPECT_EQ(read[1].area, 5);
  EXPECT_EQ(read[1].recno, 12);
}

class MalformedJournalTest : public testing::ShopFolderTest {
 protected:
  // Runs after a failed ASSERT too, so the tables DATAINIT opened in engine::db() are closed
  // before the base fixture is torn down, however the test ended.
  void TearDown() override {
    engine::db().closeAll();
    ShopFolderTest::TearDown();
  }
  const std::string journal = "dados/lanc-999999.jnl";
};

// A whole journal a station could not have written stops no start-up: the error handler names
// it; "Ignorar" reads it again, "Normal" sets it aside unapplied (noted in error.log), and the
// start-up goes on with every table open. The next start-up does not see it.
TEST_F(MalformedJournalTest, IsRefusedThroughTheErrorHandlerAndSetAside) {
  addRecords(kEstoque, {"ARROZ"});
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before DATAINIT looks for it.
  std::ofstream(journal, std::ios::binary) << journalFile("1 1 NOME zz zz\n") << std::string(4000, '\n');
  int asked = 0;
  // The first question is answered with Retry and later ones with Default. A hook that always
  // retried would be asked about the same file again and again.
  engine::setErrorHook([&](const engine::ErrorInfo& info) {
    errors.push_back(info);
    return ++asked == 1 ? engine::ErrorAnswer::Retry : engine::ErrorAnswer::Default;
  });
  DATAINIT(engine::db());
  // One error for the first read and one for the read after Retry; both must name the same file
  // and offer both answers.
  ASSERT_EQ(errors.size(), 2u) << "asked again after Ignorar";
  for (const engine::ErrorInfo& e : errors) {
    EXPECT_EQ(e.fileName, journal);
    EXPECT_EQ(e.genCode, engine::kGenCorruption);
    EXPECT_NE(core::cp850ToUtf8(e.description).find("Diário de lançamento danificado"), std::string::npos);
    EXPECT_TRUE(e.canRetry && e.canDefault);
  }
  // Setting aside is a rename: the bytes stay under the new name for someone to look at, and the
  // old name is free.
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_TRUE(fs::exists(journal + ".danificado"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].fileName, journal + ".danificado");
  for (const TableDef& t : catalogue()) {
    engine::db().select(t.area);
    EXPECT_TRUE(engine::db().used()) << t.alias;
  }
  // The journal named area 1, record 1, yet the goods table still holds just the record added
  // above: nothing was applied.
  EXPECT_EQ(testing::fileContents(kEstoque), std::vector<std::string>{"ARROZ"});
  // The second start-up begins with the tables closed and the error list empty. The hook is still
  // installed, so a new complaint about the file set aside would show up in errors.
  engine::db().closeAll();
  errors.clear();
  EXPECT_FALSE(unfinishedJournals());
  DATAINIT(engine::db());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace store
