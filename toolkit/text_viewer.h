// A read-only view of a long text in a screen rectangle: arrows move one line or column, PgUp
// and PgDn a screenful, Home and End (and Ctrl-PgUp, Ctrl-PgDn) the first and last screenful;
// Esc leaves. Typed characters change nothing, so nothing needs discarding.
// The text is laid out once as a printer would (LF a new line, CR back to column 0 with later
// characters overprinting, a form feed shown as its pictogram where it stands), and only the
// visible rows are drawn, so many thousands of lines open at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// The lines of a printed text as they show on paper.
std::vector<std::string> textLines(std::string_view text);

void textViewer(std::string_view text, int top, int left, int bottom, int right);

}  // namespace toolkit
