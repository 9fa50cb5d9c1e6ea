// A refusal before the program's screen, for a program started from a desktop, where no one
// reads standard error: a message box of the desktop with the text and an OK button.
#pragma once

#include <string>

namespace terminal {

// Shows the box and waits for OK. False when no display could be opened.
bool showRefusalBox(const std::string& title, const std::string& text);

}  // namespace terminal
