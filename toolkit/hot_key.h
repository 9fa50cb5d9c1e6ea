// Hot keys of menu items, buttons and option prompts: the character after the first "&" of a
// caption, chosen by typing it in either case.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// The caption as given when it has a "&", otherwise with one in front of its first character.
std::string withAmpersand(std::string_view caption);

// The character after the first "&"; 0 when there is none or nothing follows it.
char hotKeyOf(std::string_view caption);

// Whether the key code types that hot key, letters of either case (accented ones too). Only
// character codes 1 to 255 can match: function, Alt and cursor keys never do, whatever their
// code's low byte. A hot key of 0 matches nothing.
bool matchesHotKey(char hotKey, int key);

}  // namespace toolkit
