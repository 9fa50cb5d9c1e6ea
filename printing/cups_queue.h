// What a CUPS queue takes. A raw queue has no driver: it passes the bytes to the printer as they
// are and knows no paper. A queue with a driver, or a driverless (IPP Everywhere) printer, takes
// a PDF document and knows its default paper and the margins it cannot print in; its filters
// turn the document into what the printer speaks.
#pragma once

#include <optional>
#include <string>

#include "printing/paper.h"

namespace print {

// The paper of a queue that takes PDF documents; nothing for a raw (or an unknown) queue.
std::optional<Paper> pdfPaperOf(const std::string& queue);

}  // namespace print
