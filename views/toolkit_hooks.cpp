/*
 * Registers two callbacks that keep a reference to the workspace, which must outlive them.
 */
#include "views/toolkit_hooks.h"

#include "toolkit/data_hooks.h"

namespace views {

void installToolkitHooks(engine::Workspace& w) {
  toolkit::setDataHooks({[&w] { w.closeAll(); }, [&w] { return w.used() ? w.filterText() : std::string(); }});
}

}  // namespace views
