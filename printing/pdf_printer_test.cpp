// The pdf: target: one PDF document per job in a folder, numbered with the folder's other jobs.
#include "printing/pdf_printer.h"

#include <gtest/gtest.h>

#include "printing/file_printers.h"
#include "testing/memory_printer.h"
#include "testing/pdf_test_tools.h"
#include "testing/printed_files.h"
#include "testing/temp_folder.h"

namespace print {
namespace {

namespace fs = std::filesystem;

// A refused start is returned as it is, with nothing written and no endJob.
PrintStatus printJob(Printer& p, const std::string& title, const std::string& bytes) {
  if (PrintStatus s = p.startJob(title); !s.ok) return s;
  p.write(bytes);
  return p.endJob();
}

// Two kinds of printer take turns in one folder, so each has to number on from a file the other
// wrote: the PDF after 000001 is 000002, and the text after that 000003.
TEST(PdfFolder, EachJobIsANewNumberedPdfBesideTheFoldersOtherJobs) {
  if (!testing::popplerAvailable()) GTEST_SKIP() << "pdfinfo is not installed (scripts/install-deps.sh installs it)";
  core::testing::TempFolder temp("estoque-pdf-jobs");
  const fs::path folder = temp.path() / "impressos";
  const std::unique_ptr<Printer> pdf = printerFor("pdf:" + folder.string());
  ASSERT_TRUE(pdf->ready()) << "a missing folder is created";
  FolderPrinter text(folder.string());
  ASSERT_TRUE(printJob(text, "IMPGERAL", "texto\f").ok);
  // The first form feed ends page 1 and the second ends page 2; nothing follows it, so there is no
  // third page. Byte 0x87 is ç in code page 850.
  ASSERT_TRUE(printJob(*pdf, "BCUSTO", "Balan\x87o\fpagina 2\f").ok);
  ASSERT_TRUE(printJob(text, "LISTA", "texto\f").ok);
  ASSERT_TRUE(printJob(*pdf, "BCUSTO", "outro\f").ok);
  std::vector<std::string> names;
  for (const fs::path& p : testing::jobsIn(folder.string())) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"000001-IMPGERAL.prn", "000002-BCUSTO.pdf", "000003-LISTA.prn",
                                             "000004-BCUSTO.pdf"}))
      << "one numbering for the folder; no temporary file left";
  const std::string document = testing::readFile(folder / "000002-BCUSTO.pdf");
  EXPECT_TRUE(document.starts_with("%PDF-"));
  EXPECT_EQ(testing::pdfInfo(document, "Pages"), "2");
  EXPECT_EQ(testing::pdfInfo(document, "Title"), "BCUSTO");
  EXPECT_EQ(testing::pdfInfo(document, "Page size"), "595.276 x 841.89 pts (A4)");
  EXPECT_EQ(testing::readFile(folder / "000001-IMPGERAL.prn"), "texto\f") << "the earlier job is untouched";
}

TEST(PdfPrinter, ADocumentThatCannotBeMadeReachesTheTargetNotEvenAsAnEmptyJob) {
  auto memory = std::make_unique<MemoryPrinter>();
  // Taken before the move: the printer then owns the object, which stays where it is, so the
  // reference holds while the printer lives.
  MemoryPrinter& target = *memory;
  // Side margins of 10500 each use up the whole width of 21000, leaving exactly 0 to print in.
  // renderPdf refuses that before it looks for a font, so the test needs neither a font nor the
  // PDF tools.
  PdfPrinter printer(std::move(memory), paperInHundredthsOfMm("sem_margem", 21000, 29700, 10500, 0, 10500, 0));
  const PrintStatus status = printJob(printer, "BCUSTO", "texto\f");
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.detail.find("sem_margem"), std::string::npos) << status.detail;
  EXPECT_TRUE(target.jobs.empty());
}

}  // namespace
}  // namespace print
