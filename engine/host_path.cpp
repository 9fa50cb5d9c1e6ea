/*
 * Turns DOS-style names into host paths by string work and one environment lookup, without
 * touching the disk. tableHostPath and baseName start from hostPath, so backslashes and drive A:
 * are settled before they search for slashes and dots.
 */
#include "engine/host_path.h"

#include <cstdlib>

namespace engine {

std::string hostPath(std::string_view dosPath) {
  std::string path(dosPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() >= 2 && (path[0] == 'a' || path[0] == 'A') && path[1] == ':') {
    const char* drive = std::getenv("ESTOQUE_DRIVE_A");
    std::string root = drive && *drive ? drive : "./disquete";
    std::string rest = path.substr(2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (!root.empty() && root.back() == '/') root.pop_back();
    return rest.empty() ? root : root + "/" + rest;
  }
  return path;
}

std::string tableHostPath(std::string_view dosPath) {
  std::string path = hostPath(dosPath);
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "./backup" gets ".dbf", "./backup.dbf" does
  // not.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".dbf";
  return path;
}

std::string baseName(std::string_view path) {
  std::string p = hostPath(path);
  std::size_t slash = p.rfind('/');
  if (slash != std::string::npos) p.erase(0, slash + 1);
  std::size_t dot = p.rfind('.');
  // A leading dot starts no extension, so ".x" stays whole.
  if (dot != std::string::npos && dot > 0) p.erase(dot);
  return p;
}

}  // namespace engine
