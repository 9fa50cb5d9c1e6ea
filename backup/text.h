// Numbers, sizes and system errors as the command's Portuguese messages show them.
#pragma once

#include <cstdint>
#include <string>

namespace backup {

// 1234567 as "1.234.567".
std::string groupDigits(long long n);

// A size in bytes, KB or MB with one decimal and a comma: "76,5 MB".
std::string sizeText(std::uint64_t bytes);

// What the system error means, in Portuguese for the common ones.
std::string errnoText(int err);

}  // namespace backup
