/*
 * Marks, extracts and compares caption hot keys; the comparison goes through unsigned char, so
 * code page 850 letters above 127 equal their key codes even where char is signed.
 */
#include "toolkit/hot_key.h"

#include "core/cp850.h"

namespace toolkit {

std::string withAmpersand(std::string_view caption) {
  if (caption.find('&') != std::string_view::npos) return std::string(caption);
  return "&" + std::string(caption);
}

char hotKeyOf(std::string_view caption) {
  const auto amp = caption.find('&');
  return amp == std::string_view::npos || amp + 1 >= caption.size() ? 0 : caption[amp + 1];
}

bool matchesHotKey(char hotKey, int key) {
  if (hotKey == 0 || key < 1 || key > 255) return false;
  return core::upper(static_cast<unsigned char>(hotKey)) == core::upper(static_cast<unsigned char>(key));
}

}  // namespace toolkit
