// The print header settings: the three free-text lines every report prints above its rule
// (CAB, CAB1, CAB2 of the settings record), edited in a form and stored after a confirmation.
#pragma once

namespace shell {

// Menu routine. Esc in the form leaves the record as it was; "Não" at the confirmation shows
// the form again with the text as typed. Leaves area 7 selected.
void AUTCAB();

}  // namespace shell
