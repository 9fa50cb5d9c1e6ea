// SHA-256 digests of table bytes, as the manifest of an archive writes them.
#pragma once

#include <string>
#include <string_view>

namespace backup {

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace backup
