/*
 * Makes a printer from a mapping and keeps the program-wide one with the question to ask when it
 * stalls. A printer installed by setPrinter comes first; otherwise printer() builds one from
 * ESTOQUE_LPT1 and reuses it. It also words system errors for the operator.
 */
#include "printing/printer.h"

#include <cerrno>
#include <cstdlib>

#include "core/cp850.h"
#include "printing/cups_printer.h"
#include "printing/file_printers.h"
#include "printing/pdf_printer.h"

namespace print {

using namespace core::literals;

namespace {

// The installed printer is only borrowed, so its owner must drop it with setPrinter(nullptr)
// before destroying it. The one from the environment is owned here.
struct PrinterState {
  Printer* installed = nullptr;
  std::unique_ptr<Printer> fromEnvironment;
  std::function<bool()> stallQuestion;
};

PrinterState& state() {
  static PrinterState s;
  return s;
}

// Prefixes must match exactly, in lower case; whatever matches none falls through to a path, so
// "DIR:x" is taken as a file name.
std::unique_ptr<Printer> makePrinter(std::string_view mapping) {
  if (mapping.empty() || mapping == "cups") return std::make_unique<CupsPrinter>();
  if (mapping.starts_with("cups:")) return std::make_unique<CupsPrinter>(std::string(mapping.substr(5)));
  if (mapping == "cups-raw") return std::make_unique<CupsPrinter>(std::string(), CupsFormat::Raw);
  if (mapping.starts_with("cups-raw:"))
    return std::make_unique<CupsPrinter>(std::string(mapping.substr(9)), CupsFormat::Raw);
  if (mapping.starts_with("dir:")) return std::make_unique<FolderPrinter>(std::string(mapping.substr(4)));
  if (mapping.starts_with("pdf:")) return pdfFolderPrinter(std::string(mapping.substr(4)));
  return std::make_unique<PathPrinter>(std::string(mapping));
}

}  // namespace

std::unique_ptr<Printer> printerFor(std::string_view mapping) {
  std::unique_ptr<Printer> p = makePrinter(mapping);
  p->setTarget(mapping.empty() ? "cups" : std::string(mapping));
  return p;
}

std::unique_ptr<Printer> printerFromEnvironment() {
  const char* value = std::getenv("ESTOQUE_LPT1");
  // getenv gives null for an unset variable, and a string_view must not be built from null.
  return printerFor(value ? value : "");
}

Printer& printer() {
  PrinterState& s = state();
  if (s.installed) return *s.installed;
  // The variable is read once, so changing it later has no effect.
  if (!s.fromEnvironment) s.fromEnvironment = printerFromEnvironment();
  return *s.fromEnvironment;
}

void setPrinter(Printer* p) { state().installed = p; }

void setStallQuestion(std::function<bool()> ask) { state().stallQuestion = std::move(ask); }

bool askWhenStalled() {
  const std::function<bool()>& ask = state().stallQuestion;
  // Calling an empty std::function would throw, so with no question set the answer is false:
  // abandon the job.
  return ask && ask();
}

std::string reasonFor(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return std::string("O disco está cheio."_cp);
    case EACCES:
    case EPERM:
    case EROFS: return std::string("Não há permissão para gravar nesse destino."_cp);
    case ENOENT:
    case ENOTDIR: return std::string("A pasta ou o dispositivo não existe."_cp);
    case ENXIO:
    case ENODEV: return std::string("O dispositivo não está ligado ou não existe."_cp);
    case EISDIR: return std::string("É uma pasta, não uma impressora."_cp);
    default: return std::string("Houve um erro ao enviar (código "_cp) + std::to_string(err) + ").";
  }
}

}  // namespace print
