/*
 * Collects a report's bytes in memory and sends them to a CUPS queue as one job, so the server
 * sees nothing before endJob. There lookUp turns the configured queue into the name CUPS knows,
 * the bytes are rendered as PDF if the queue has a paper for it, and submit carries out the
 * create, start, write and finish steps in the order libcups needs. A failure comes back as a
 * PrintStatus whose text ends with the last libcups error, converted to CP850 for the screen.
 */
#include "printing/cups_printer.h"

#include <cups/cups.h>

#include <cstring>

#include "core/cp850.h"
#include "printing/cups_queue.h"
#include "printing/pdf_document.h"

namespace print {

using namespace core::literals;

namespace {

struct QueueState {
  std::string name;  // empty when the queue is unknown
  bool accepting = false;
  bool stopped = true;
};

// The name is taken from the destination found, not from the argument, because an empty queue
// resolves to the default one. If nothing is found, the initial values stand: no name, not
// accepting, stopped.
QueueState lookUp(const std::string& queue) {
  QueueState s;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (!dest) return s;
  s.name = dest->name;
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  s.accepting = accepting && std::strcmp(accepting, "true") == 0;
  // A missing state counts as stopped, just as a missing accepting option counts as refusing, so
  // ready() needs both answers from the server.
  s.stopped = !state || std::strcmp(state, "5") == 0;  // IPP_PSTATE_STOPPED
  cupsFreeDests(1, dest);
  return s;
}

// The queue is named by the printer's target; the server's own words follow for whoever
// looks after the printers.
std::string lastError(const std::string& /*queue*/) {
  return std::string("O serviço de impressão não aceitou o trabalho ("_cp) + core::utf8ToCp850(cupsLastErrorString()) + ").";
}

// One document sent as one job.
struct Document {
  const char* format = CUPS_FORMAT_RAW;
  std::string bytes;
  std::string media;  // the paper a PDF was laid out on: the job asks for it, so it prints unscaled
};

PrintStatus submit(const std::string& name, const std::string& title, const Document& doc) {
  cups_option_t* options = nullptr;
  int count = 0;
  if (!doc.media.empty()) count = cupsAddOption("media", doc.media.c_str(), count, &options);
  const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), title.c_str(), count, options);
  // Freed before the id is tested, so the failure return releases the options too.
  cupsFreeOptions(count, options);
  if (id == 0) return PrintStatus::failure(lastError(name));
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), id, title.c_str(), doc.format, 1) != HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), id, 0);
    return PrintStatus::failure(lastError(name));
  }
  const bool sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, doc.bytes.data(), doc.bytes.size()) == HTTP_STATUS_CONTINUE;
  // Runs even when the write failed, so the document request begun on the shared default
  // connection is always ended.
  const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK;
  if (!sent || !finished) return PrintStatus::failure(lastError(name));
  return {};
}

}  // namespace

bool CupsPrinter::ready() {
  const QueueState s = lookUp(queue_);
  return !s.name.empty() && s.accepting && !s.stopped;
}

PrintStatus CupsPrinter::startJob(const std::string& title) {
  title_ = title;
  job_.clear();
  return {};
}

PrintStatus CupsPrinter::endJob() {
  Document doc;
  doc.bytes = std::move(job_);
  job_.clear();
  const std::string name = lookUp(queue_).name;
  if (name.empty()) return PrintStatus::failure(lastError(queue_));
  // Without a paper, or with the Raw format, doc keeps its initial raw format and the untouched
  // bytes.
  if (format_ == CupsFormat::AsTheQueueTakes)
    if (const std::optional<Paper> paper = pdfPaperOf(name)) {
      std::string pdf;
      if (PrintStatus made = renderPdf(doc.bytes, *paper, title_, pdf); !made.ok) return made;
      doc = {CUPS_FORMAT_PDF, std::move(pdf), paper->media};
    }
  return submit(name, title_, doc);
}

}  // namespace print
