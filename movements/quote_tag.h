// The tag that keeps one visit's quote lines apart from every other quote in the quote table.
#pragma once

#include <string>

#include "engine/workspace.h"

namespace movements {

// The tag of a new quote: the time of day as "hh:mm:ss" or, when some line of the quote table
// (live or deleted) already carries that text, the first later second that none carries. Two
// stations opening their quotes in the same second, or a quote of an earlier day left in a
// table that no start-up could empty, would otherwise share lines. The search and the claim
// run under the table's append lock, and the claim is a deleted line carrying the tag, so the
// tag stays taken until a start-up empties the table. Leaves the quote area selected.
std::string claimQuoteTag(engine::Workspace& w);

}  // namespace movements
