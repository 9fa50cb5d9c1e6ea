// The booking journal's reader over arbitrary bytes: the input read as a journal file's text,
// and as the body of a journal under a first line holding its true length and checksum (so that
// the entry lines are reached, which a checksum would hide from the fuzzer). Nothing may crash or
// throw; entries come only with a journal read to its last line, each naming a field and bytes
// before and after of one length; a body under its own true first line is never taken as torn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "store/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<store::JournalEntry> entries;
  for (const std::string& text : {std::string(input), store::journalFile(input)}) {
    const store::JournalRead read = store::parseJournal(text, entries);
    if (read != store::JournalRead::Entries && !entries.empty()) std::abort();
    for (const store::JournalEntry& e : entries)
      if (e.field.empty() || e.before.size() != e.after.size()) std::abort();
  }
  if (store::parseJournal(store::journalFile(input), entries) == store::JournalRead::Nothing) std::abort();
  return 0;
}
