/*
 * Picks the printer that jobs go to. printer() prefers the one set by setPrinter(); without one,
 * the first call builds a printer from ESTOQUE_LPT1 and keeps it, so later changes to the variable
 * go unnoticed.
 */
#include "reports/print/printer.h"

#include <cstdlib>

#include "reports/print/cups_printer.h"
#include "reports/print/file_printers.h"
#include "reports/print/pdf_printer.h"

namespace print {

namespace {

struct PrinterState {
  Printer* installed = nullptr;
  std::unique_ptr<Printer> fromEnvironment;
};

PrinterState& state() {
  static PrinterState s;
  return s;
}

}  // namespace

// Exact names and prefixes are tried first; whatever matches none is taken as a path. The numbers
// given to substr are the prefix lengths: "cups:office" drops 5 characters and leaves "office".
std::unique_ptr<Printer> printerFor(std::string_view mapping) {
  if (mapping.empty() || mapping == "cups") return std::make_unique<CupsPrinter>();
  if (mapping.starts_with("cups:")) return std::make_unique<CupsPrinter>(std::string(mapping.substr(5)));
  if (mapping == "cups-raw") return std::make_unique<CupsPrinter>(std::string(), CupsFormat::Raw);
  if (mapping.starts_with("cups-raw:"))
    return std::make_unique<CupsPrinter>(std::string(mapping.substr(9)), CupsFormat::Raw);
  if (mapping.starts_with("dir:")) return std::make_unique<FolderPrinter>(std::string(mapping.substr(4)));
  if (mapping.starts_with("pdf:")) return pdfFolderPrinter(std::string(mapping.substr(4)));
  return std::make_unique<PathPrinter>(std::string(mapping));
}

std::unique_ptr<Printer> printerFromEnvironment() {
  const char* value = std::getenv("ESTOQUE_LPT1");
  return printerFor(value ? value : "");
}

Printer& printer() {
  PrinterState& s = state();
  if (s.installed) return *s.installed;
  if (!s.fromEnvironment) s.fromEnvironment = printerFromEnvironment();
  return *s.fromEnvironment;
}

// The caller keeps ownership, so p must outlive its use here; null goes back to the environment
// printer.
void setPrinter(Printer* p) { state().installed = p; }

}  // namespace print
