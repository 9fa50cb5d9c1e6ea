#include "reports/print/cups_queue.h"

#include <cups/cups.h>

namespace print {

namespace {

// The paper the station chose for the queue (lpoptions), else the queue's default; null for a
// queue that knows no paper. (libcups' own default answer would be Letter for any queue.)
const char* mediaOf(cups_dest_t* dest, cups_dinfo_t* info) {
  if (const char* chosen = cupsGetOption("media", dest->num_options, dest->options)) return chosen;
  ipp_attribute_t* queueDefault = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
  return queueDefault ? ippGetString(queueDefault, 0, nullptr) : nullptr;
}

std::optional<Paper> paperOf(cups_dest_t* dest, cups_dinfo_t* info) {
  if (!cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format", CUPS_FORMAT_PDF)) return std::nullopt;
  // A raw queue lists every format (it passes anything on) but has no driver to know a paper.
  const char* media = mediaOf(dest, info);
  if (!media) return std::nullopt;
  cups_size_t size{};
  if (!cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, media, CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
      size.width <= 0 || size.length <= 0)
    return a4Paper();
  return paperInHundredthsOfMm(size.media, size.width, size.length, size.left, size.top, size.right, size.bottom);
}

}  // namespace

std::optional<Paper> pdfPaperOf(const std::string& queue) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!dest) return std::nullopt;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  const std::optional<Paper> paper = info ? paperOf(dest, info) : std::nullopt;
  if (info) cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return paper;
}

}  // namespace print
