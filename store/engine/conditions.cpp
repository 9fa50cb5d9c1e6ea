/*
 * Compares text by prefix and by substring, case-sensitively; an empty right side or needle
 * matches everything.
 */
#include "store/engine/workspace.h"

namespace engine {

// The order matters: "estoque" against "est" is true, "est" against "estoque" is false.
bool equalsNonExact(std::string_view left, std::string_view right) {
  return left.substr(0, right.size()) == right && left.size() >= right.size();
}

bool contains(std::string_view needle, std::string_view haystack) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace engine
