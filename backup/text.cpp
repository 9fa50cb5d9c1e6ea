/*
 * Formats counts, byte sizes and errno values as Portuguese text for the backup's messages.
 */
#include "backup/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace backup {

std::string groupDigits(long long n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in wherever the digits still to come are a multiple of three: 12345 has three
    // left at i = 2, giving 12.345. Without i > 0, 123 would start with a dot.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
  return out;
}

std::string sizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const bool mega = bytes >= 1024 * 1024;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / (mega ? 1024.0 * 1024.0 : 1024.0),
                mega ? "MB" : "KB");
  std::string s = text;
  // 1536 bytes is printed as "1.5 KB" and becomes "1,5 KB"; under a locale that already prints a
  // comma, no dot is found and the text stays.
  if (std::size_t dot = s.find('.'); dot != std::string::npos) s[dot] = ',';
  return s;
}

std::string errnoText(int err) {
  switch (err) {
    case ENOSPC: return "não há espaço no disco";
    case EDQUOT: return "a cota de disco acabou";
    case EACCES:
    case EPERM: return "sem permissão";
    case EROFS: return "o disco é somente leitura";
    case ENOENT: return "não existe";
    case ENOTDIR: return "não é uma pasta";
    case EISDIR: return "é uma pasta";
    case EIO: return "erro de leitura ou gravação no disco";
    default: return std::strerror(err);
  }
}

}  // namespace backup
