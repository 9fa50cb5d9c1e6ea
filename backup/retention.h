// Keeps the newest archives of a folder and removes the older ones; run only once a new
// archive is whole in the folder.
#pragma once

#include <string>
#include <vector>

namespace backup {

// Removes every archive of the folder but the newest `keep`; answers the names removed.
std::vector<std::string> keepNewest(const std::string& folder, int keep);

}  // namespace backup
