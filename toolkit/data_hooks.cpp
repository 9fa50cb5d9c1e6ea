/*
 * Holds one program-wide set of hooks, empty until installed and replaced whole, so closeTables
 * may find nothing to call.
 */
#include "toolkit/data_hooks.h"

namespace toolkit {

namespace {

DataHooks& installed() {
  static DataHooks hooks;
  return hooks;
}

}  // namespace

void setDataHooks(DataHooks hooks) { installed() = std::move(hooks); }

const DataHooks& dataHooks() { return installed(); }

void closeTables() {
  if (installed().closeTables) installed().closeTables();
}

}  // namespace toolkit
