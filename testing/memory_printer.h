// A printer in memory for tests: keeps every finished job and answers ready as told.
#pragma once

#include <string>
#include <vector>

#include "printing/printer.h"

namespace print {

class MemoryPrinter final : public Printer {
 public:
  struct Job {
    std::string title;
    std::string bytes;
  };
  bool ready() override { ++readyChecks; return isReady; }
  PrintStatus startJob(const std::string& title) override { current = {title, {}}; return {}; }
  void write(std::string_view bytes) override { current.bytes += bytes; }
  PrintStatus endJob() override {
    if (!refusal.empty()) return PrintStatus::failure(refusal);
    jobs.push_back(current);
    return {};
  }

  bool isReady = true;
  int readyChecks = 0;
  std::string refusal;  // not empty: every job is refused with this reason
  std::vector<Job> jobs;

 private:
  Job current;
};

}  // namespace print
