// The scratch table of the goods re-organisation, "backup.dbf" in the working folder (which the
// stations of a shop share), and what a re-organisation killed midway leaves of it.
#pragma once

namespace store {

inline constexpr char kReorganizationScratch[] = "backup.dbf";

// Removes backup.dbf, the scratch files of its writing and those of a copy over the goods table
// that their process left. Only while this station holds the goods table exclusively: nobody
// else can be re-organising then.
void removeReorganizationLeftovers();

}  // namespace store
