// A text job as a PDF document: one page of the paper per sheet of the job (text_sheets.h), the
// text in the printing font (printing_font.h) at the largest size at which the job's widest row,
// 80 columns at least, and the form's 66 rows fit inside the paper's margins. Rows keep the
// form's places on the page whatever the size. The text is real text, searched and copied as
// the job's characters.
#pragma once

#include <string>
#include <string_view>

#include "printing/paper.h"
#include "printing/printer.h"

namespace print {

// Writes the document into `pdf`; a failure (no printing font, the PDF library's error) says why.
PrintStatus renderPdf(std::string_view job, const Paper& paper, const std::string& title, std::string& pdf);

}  // namespace print
