// Find-as-you-type over NOME: the search text of a register or a selection list, and the view
// of the current area narrowed to it.
#pragma once

#include <cstddef>
#include <string>

namespace registers {

// The search text FIND: 0 to kMaxFind characters, always upper case.
struct NameSearch {
  static constexpr std::size_t kMaxFind = 67;

  std::string find;

  // Codes 32..122 and the accented letters of code page 850 append their upper-case form while
  // the text is shorter than kMaxFind (a key past the limit leaves it unchanged but still
  // counts); Backspace drops the last character. Answers whether the key was a search key.
  bool addKey(int key);
  static bool isSearchKey(int key);

  // Narrows the current area: the resting not-deleted filter when the text is empty, else the
  // records not deleted whose NOME contains the text, both without accents and case
  // (core::containsFolded); filter text "find $ nome .and. !deleted()".
  // The filter reads this object's text at each evaluation, so the object must outlive the
  // filter (or the filter must be put back to rest before the object dies).
  void applyFilter() const;

  // Shows the text on the message line (DWNMSG).
  void show() const;
};

}  // namespace registers
