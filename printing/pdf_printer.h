// A printer that takes each job as a PDF document (pdf_document.h) on a given paper and hands
// the document to another printer as that printer's whole job: a folder of .pdf files for
// "pdf:FOLDER".
#pragma once

#include <memory>
#include <string>

#include "printing/paper.h"
#include "printing/printer.h"

namespace print {

class PdfPrinter final : public Printer {
 public:
  PdfPrinter(std::unique_ptr<Printer> target, Paper paper) : target_(std::move(target)), paper_(std::move(paper)) {}
  bool ready() override { return target_->ready(); }
  PrintStatus startJob(const std::string& title) override;
  void write(std::string_view bytes) override { job_ += bytes; }
  // A document that cannot be made reaches the target not at all, not even as an empty job.
  PrintStatus endJob() override;

 private:
  std::unique_ptr<Printer> target_;
  Paper paper_;
  std::string title_;
  std::string job_;
};

// One PDF per job in FOLDER, numbered as the job folder numbers them: 000001-BCUSTO.pdf, on A4.
std::unique_ptr<Printer> pdfFolderPrinter(std::string folder);

}  // namespace print
