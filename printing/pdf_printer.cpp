/*
 * Gathers a job's bytes and, at its end, hands them to the wrapped printer as one PDF.
 */
#include "printing/pdf_printer.h"

#include "printing/file_printers.h"
#include "printing/pdf_document.h"

namespace print {

PrintStatus PdfPrinter::startJob(const std::string& title) {
  title_ = title;
  job_.clear();
  return target_->startJob(title);
}

PrintStatus PdfPrinter::endJob() {
  std::string pdf;
  const PrintStatus made = renderPdf(job_, paper_, title_, pdf);
  job_.clear();
  // Returning here leaves the job started on the target without its endJob, and a job becomes
  // visible only when that answers ok.
  if (!made.ok) return made;
  target_->write(pdf);
  return target_->endJob();
}

std::unique_ptr<Printer> pdfFolderPrinter(std::string folder) {
  return std::make_unique<PdfPrinter>(std::make_unique<FolderPrinter>(std::move(folder), ".pdf"), a4Paper());
}

}  // namespace print
