// A print run, the same for every document: the question, the printer check, the wait box, the
// printer device with the page header, the document's own title, body and foot, the eject, and
// back to the screen. A document supplies only its texts and its body.
#pragma once

#include <functional>
#include <string>

namespace print {

// Asks the printer whether it is ready; while it is not, asks "Impressora não responde,
// Continua ?" and tries again on "Sim". False when the operator gives up.
bool IMPRESSORA();

struct PrintRun {
  std::string name;          // the job's title at the printer ("IMPGERAL")
  std::string question;      // MSGBOX2 asked first; empty: none
  bool checkPrinter = true;  // IMPRESSORA before printing
  std::string waitText;      // the wait box shown while printing; empty: none
  bool header = true;        // MONTACAB on rows 0 to 3
  // Title, body and foot, each line placed by row and column with printAt.
  std::function<void()> body;
};

// Prints the document on the printer (LPT1) and ejects the page. False when the question was
// declined or the printer check given up; a job the printer refused is shown with MSGBOX1.
bool printReport(const PrintRun& run);

// The preview file of the inventories, in the working folder.
inline constexpr const char* kPreviewFile = "balanco.txt";

// Writes the document into "balanco.txt" exactly as to paper, without the eject, and shows the
// file in the text viewer over the whole screen until Esc; nothing typed there is kept.
bool previewReport(const PrintRun& run);

}  // namespace print
