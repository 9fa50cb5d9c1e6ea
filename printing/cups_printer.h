// A CUPS queue as the printer: one report is one job, titled with the report's name. The queue
// is asked what it takes (cups_queue.h): a raw queue gets the bytes as they are (no filter
// touches them), a queue with a driver the job as a PDF document on its paper. The server is
// the one libcups finds (CUPS_SERVER, client.conf).
#pragma once

#include <string>

#include "printing/printer.h"

namespace print {

enum class CupsFormat { AsTheQueueTakes, Raw };

class CupsPrinter final : public Printer {
 public:
  // An empty queue is the default destination.
  explicit CupsPrinter(std::string queue = {}, CupsFormat format = CupsFormat::AsTheQueueTakes)
      : queue_(std::move(queue)), format_(format) {}
  // The queue exists, accepts jobs and is not stopped.
  bool ready() override;
  PrintStatus startJob(const std::string& title) override;
  void write(std::string_view bytes) override { job_ += bytes; }
  PrintStatus endJob() override;

 private:
  std::string queue_;
  CupsFormat format_;
  std::string title_;
  std::string job_;
};

}  // namespace print
