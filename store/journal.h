// All-or-nothing changes across several records (a booking: the line, the client, the goods).
//
// Protocol (doc/locks.md): the station holds the lock of every record it changes. It writes its
// intent journal ("dados/lanc-PID.jnl", made once and locked by the station while it runs)
// naming each changed field with its stored bytes before and after, syncs it, only then puts
// the new values into the records, writes and syncs each record, and marks the journal empty.
// A journal that cannot be put on disk refuses the booking: no record changes. A station
// killed in between leaves the journal; before any station changes a record after that (every
// record lock and every exclusive open asks the engine's record guard), and at the next
// start-up, it is finished: each field still holding its "before" bytes gets its "after" bytes,
// one holding anything else is left, so finishing twice changes nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/record_guard.h"
#include "engine/workspace.h"

namespace store {

class Journal {
 public:
  explicit Journal(engine::Workspace& w) : w_(w) {}

  // The field of the record current in `area` (locked by this station) is to take the value
  // at the commit. False when the value does not fit the field. Nothing changes yet.
  bool change(int area, std::string_view field, const core::Value& value);

  // Journal, records, journal emptied; the areas' locks stay as they were and the current
  // area is the one current at the call. False, with no record changed, when the journal
  // could not be put on disk (the error handler was told and answered Default).
  bool commit();

 private:
  struct Change {
    int area;
    long recno;
    std::string field;
    core::Value value;
    std::string before, after;
  };
  std::string text() const;
  engine::Workspace& w_;
  std::vector<Change> changes_;
};

// Whether a booking left half done waits to be finished: the journal of a station that is gone,
// one another station is finishing, or one naming a record of `held` (records the asking station
// holds) whose station still holds the journal: that station is dying, since a live one keeps
// the locks of its records until its journal is emptied. Until it is finished, the journal's
// records must not change. Cheap: one folder read and a look at each journal's locks.
bool unfinishedJournals(const std::vector<engine::HeldLock>& held = {});

// Whether some journal beside the tables holds a booking not yet emptied: its station is
// between writing it and marking it empty (or is gone). A copy of the tables taken now may
// hold part of that booking.
bool bookingsInProgress();

// Finishes every journal whose station is gone, as a station of its own (its own opening of the
// tables the journal names), each field under its record's lock; waits, told, for a journal
// another station is finishing and for the writers the last look (unfinishedJournals) found
// dying to be gone. A live station's journal, and this station's own, are left untouched. The
// calling station holds no record lock: the journal's records may be among those it held. False
// when a journal could not be finished whole (a table it names could not be opened): it is then
// left as it is, to be finished later.
bool finishJournals();

// Whether this process is finishing journals now: the finishing station's own record locks must
// not ask for them to be finished again.
bool finishingJournals();

// Makes every workspace of the process finish left bookings before it changes records (the
// engine's record guard, engine/record_guard.h). Done once, when the store's lock helpers are
// linked into a program.
void guardRecordsWithJournals();

// One changed field as a journal names it.
struct JournalEntry {
  int area = 0;
  long recno = 0;
  std::string field, before, after;
};

// What a journal file's text holds: nothing to finish (an empty journal, or one torn while it
// was written, before any record of it changed); entries to finish; or a whole journal (its
// checksum passes) that is not as a station writes one, which is refused: finishJournals tells
// the error handler its name and, unless asked to read it again, sets it aside unapplied
// ("<name>.danificado") and notes that in error.log.
enum class JournalRead { Nothing, Entries, Malformed };
// `out` holds the entries only for Entries.
JournalRead parseJournal(std::string_view text, std::vector<JournalEntry>& out);

// The journal file's text for a body of entry lines: a first line with the body's length and
// checksum, then the body.
std::string journalFile(std::string_view body);

// Test support: run at each step of a commit ("start", "journal", "record 1", "record 2", ...),
// where a test may end the process to show a crash at that point.
void setCommitStepHook(std::function<void(const std::string& step)> hook);

}  // namespace store
