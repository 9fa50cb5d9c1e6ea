// The small code tables behind the goods form: units of measure (area 6, UNICONF with its key
// callback F1_CONFIG) and product groups (area 10, GRUPOCAD). Their forms edit the record's
// own fields in place and hold the record lock while they are on screen.
#pragma once

namespace registers {

void UNICONF();
int F1_CONFIG(int mode, int column);

void GRUPOCAD();
// The groups editor's key callback, _CONFIG in the system's own naming (a name C++ reserves).
int GRUPOS_CONFIG(int mode, int column);

// The one-window forms, on the current record of the current area.
void unitForm();
void groupForm();

}  // namespace registers
