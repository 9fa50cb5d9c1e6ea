// The tables as the toolkit's data hooks see them (toolkit/data_hooks.h): every exit of the
// program closes every table of the workspace, and an error's report names the current area's
// filter. Installed once at start-up, beside the error handler.
#pragma once

#include "engine/workspace.h"

namespace views {

void installToolkitHooks(engine::Workspace& w = engine::db());

}  // namespace views
