#include "printing/cups_queue.h"

#include <cups/cups.h>

namespace print {

namespace {

// A queue with a driver lists the papers it knows; a raw queue lists every document format (it
// passes anything on) but no paper, even where an administrator gave it a default one.
bool takesPdf(cups_dest_t* dest, cups_dinfo_t* info) {
  return cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format", CUPS_FORMAT_PDF) &&
         cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media");
}

// The paper the station chose for the queue (lpoptions), else the queue's default, else A4.
// (libcups' own default answer would be Letter for any queue.)
Paper paperOf(cups_dest_t* dest, cups_dinfo_t* info) {
  ipp_attribute_t* queueDefault = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media");
  const char* names[] = {cupsGetOption("media", dest->num_options, dest->options),
                         queueDefault ? ippGetString(queueDefault, 0, nullptr) : nullptr};
  cups_size_t size{};
  for (const char* name : names)
    if (name && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, name, CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
        size.width > 0 && size.length > 0)
      return paperInHundredthsOfMm(size.media, size.width, size.length, size.left, size.top, size.right, size.bottom);
  return a4Paper();
}

}  // namespace

std::optional<Paper> pdfPaperOf(const std::string& queue) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
  if (!dest) return std::nullopt;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  const std::optional<Paper> paper = info && takesPdf(dest, info) ? std::optional(paperOf(dest, info)) : std::nullopt;
  if (info) cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return paper;
}

}  // namespace print
