/*
 * Gives a quote its tag by collecting those in the table, choosing a free time of day and writing
 * it to a new record, all under one append lock.
 */
#include "movements/quote_tag.h"

#include <cmath>
#include <set>

#include "core/clock.h"
#include "core/cp850.h"
#include "store/catalogue.h"

namespace movements {

namespace {

constexpr long kSecondsADay = 24 * 60 * 60;

// Every tag in the file, deleted lines included.
std::set<std::string> tagsInUse(engine::Workspace& w) {
  std::set<std::string> tags;
  const engine::FieldRef cliente = w.field("CLIENTE");
  const long count = w.reccount();
  // Visiting by record number also reaches deleted records, where the claims are.
  for (long r = 1; r <= count; ++r) {
    w.go(r);
    tags.emplace(core::trim(cliente.stored()));
  }
  return tags;
}

std::string freeTag(const std::set<std::string>& inUse) {
  const long now = static_cast<long>(std::floor(core::clock().secondsSinceMidnight()));
  for (long later = 0; later < kSecondsADay; ++later) {
    // The search wraps at midnight: after 23:59:59 it tries 00:00:00.
    std::string tag = core::timeText(static_cast<double>((now + later) % kSecondsADay));
    if (!inUse.contains(tag)) return tag;
  }
  return core::timeText(static_cast<double>(now));
}

}  // namespace

std::string claimQuoteTag(engine::Workspace& w) {
  w.select(store::kOrc);
  w.lockAppend();
  const std::string tag = freeTag(tagsInUse(w));
  w.append();
  w.put("CLIENTE", tag);
  // Deleted, the claim stays out of the quote's own list while tagsInUse still finds it.
  w.deleteRecord();
  w.unlock();
  w.unlockAppend();
  w.goTop();
  return tag;
}

}  // namespace movements
