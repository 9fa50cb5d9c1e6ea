// Test support: the independent dBASE reader and writer of the tests, Debian's python3 with its
// dbfread and dbf modules, run as commands whose output the test reads.
#pragma once

#include <cstdio>
#include <string>

namespace engine::testing {

constexpr const char* kPython = "/usr/bin/python3";

// What the shell command wrote to its standard output ("" when it could not start).
inline std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// Whether python3 can import the module (the tests that need it are skipped otherwise).
inline bool pythonHas(const std::string& module) {
  return commandOutput(std::string(kPython) + " -c 'import " + module + "' 2>/dev/null && echo yes") == "yes\n";
}

}  // namespace engine::testing
