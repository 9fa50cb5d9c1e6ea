// The engine's record guard of the store: a booking a gone station left half done is finished
// before any station changes a record (store/journal.h, engine/record_guard.h).
#include "store/journal.h"

namespace store {
namespace {

class JournalGuard : public engine::RecordGuard {
 public:
  bool pending(const std::vector<engine::HeldLock>& held) override {
    return !finishingJournals() && unfinishedJournals(held);
  }
  // What the look just before found is finished; the records held then are given back now.
  bool settle(const std::vector<engine::HeldLock>&) override { return finishJournals(); }
};

}  // namespace

void guardRecordsWithJournals() {
  static JournalGuard guard;
  engine::setRecordGuard(&guard);
}

}  // namespace store
