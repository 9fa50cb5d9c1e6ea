// What the toolkit asks of the tables it never sees: to close them all on the way out of the
// program (every way out: the confirmed exit, a hang-up, the error handler's), and the current
// table's filter, which an error's report in error.log names. The layer that opens the tables
// installs them at start-up (views/toolkit_hooks.h), as the toolkit installs the engine's
// error hook; until then the exit closes nothing and the report names no filter.
#pragma once

#include <functional>
#include <string>

namespace toolkit {

struct DataHooks {
  std::function<void()> closeTables;
  std::function<std::string()> currentFilter;
};

// Installs the hooks (an empty member: nothing to do there).
void setDataHooks(DataHooks hooks);
const DataHooks& dataHooks();

// Closes every table through its hook.
void closeTables();

}  // namespace toolkit
