// A small believable Brazilian shop for trying the program: goods, suppliers, clients,
// employees, a few sales and inflows and the print header. Codes are record numbers, as the
// registers would assign them; dates are relative to core::clock().today(); no perishable item
// is within a week of its expiry, so the start-up expiry check stays quiet.
#pragma once

#include <set>
#include <string>

namespace tools {

// Fills the tables of the given areas, which must exist and be empty, under folder; the other
// areas are left untouched. Text is code page 850.
void fillDemoShop(const std::string& folder, const std::set<int>& areas);

}  // namespace tools
