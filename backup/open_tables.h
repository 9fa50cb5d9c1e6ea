// The ten tables of the shop open, each with its open marker held as every station holds it
// (engine/byte_locks.h). Shared, for reading: while they are open no station can compact,
// empty or replace a table, and stations keep working. Exclusive: no station has a table open,
// and none can open one until they are closed. Relative to the shop folder, the working folder.
#pragma once

#include <string>
#include <vector>

namespace backup {

class OpenTables {
 public:
  enum class Result {
    Opened,
    Busy,    // shared: a station holds a table exclusively (it compacts it at start-up, or
             // restores); exclusive: a station has a table open
    Failed,  // a table is missing or cannot be read
  };

  OpenTables() = default;
  ~OpenTables();
  OpenTables(const OpenTables&) = delete;
  OpenTables& operator=(const OpenTables&) = delete;

  enum class Mode { Shared, Exclusive };

  // Opens every table once; `problem` says which table and why when not Opened.
  Result open(std::string& problem, Mode mode = Mode::Shared);
  void close();

  // The open file of the table in the area (1..10).
  int fd(int area) const { return fds_[static_cast<std::size_t>(area - 1)]; }

 private:
  std::vector<int> fds_;
};

}  // namespace backup
