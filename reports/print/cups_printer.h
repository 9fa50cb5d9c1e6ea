// A CUPS queue as the printer: one report is one job, sent raw (no filter touches the bytes),
// titled with the report's name. The server is the one libcups finds (CUPS_SERVER, client.conf).
#pragma once

#include <string>

#include "reports/print/printer.h"

namespace print {

class CupsPrinter final : public Printer {
 public:
  explicit CupsPrinter(std::string queue = {}) : queue_(std::move(queue)) {}  // empty: the default
  // The queue exists, accepts jobs and is not stopped.
  bool ready() override;
  PrintStatus startJob(const std::string& title) override;
  void write(std::string_view bytes) override { job_ += bytes; }
  PrintStatus endJob() override;

 private:
  std::string queue_;
  std::string title_;
  std::string job_;
};

}  // namespace print
