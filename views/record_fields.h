// A field of the current record of the current work area as the toolkit reads and writes it:
// a browse grid's column and a form field's variable. Both read the field at each access, so
// they follow the record pointer.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/browse_grid.h"
#include "toolkit/get_field.h"

namespace views {

// A column of the field, by name or by position (1-based). An empty heading stands for the
// field's name (as the table spells it, when the table is open).
toolkit::GridColumn fieldColumn(std::string_view name, std::string heading = {});
toolkit::GridColumn fieldColumn(int position, std::string heading = {});

// An editor's variable that is the field: read and written in the current record.
toolkit::Binding fieldBinding(std::string fieldName);

}  // namespace views
