/*
 * Prints a Verification as text and turns it into an exit code. verifyBackup runs the check,
 * passes the result to printVerification and takes the code from the same ok() that chooses the
 * printed verdict, so the two agree.
 */
#include "backup/verify_backup.h"

#include <cstdio>

#include "backup/text.h"

namespace backup {
namespace {

std::string tableLine(const TableCheck& t) {
  char text[160];
  std::snprintf(text, sizeof text, "  %-20s %12s %-9s %12s  ", t.path.c_str(), groupDigits(t.records).c_str(),
                t.records == 1 ? "registro" : "registros", sizeText(t.bytes).c_str());
  // The problem is appended outside the fixed buffer, so a long one is not cut by the 160 bytes
  // that bound the columns.
  return text + (t.problem.empty() ? std::string("ok") : "DEFEITO: " + t.problem);
}

int faults(const Verification& v) {
  int n = 0;
  for (const TableCheck& t : v.tables) n += t.problem.empty() ? 0 : 1;
  return n;
}

}  // namespace

void printVerification(const std::string& path, const Verification& v, std::ostream& out) {
  out << "Arquivo: " << path << '\n';
  // A fault of the whole archive may mean the manifest was never parsed, so its program, date and
  // station are not printed.
  if (!v.problem.empty()) {
    out << "Verificação: cópia com defeito: " << v.problem << ".\n";
    return;
  }
  out << "Feita por " << v.manifest.program << " em " << v.manifest.created << ", estação " << v.manifest.station << '\n';
  for (const TableCheck& t : v.tables) out << tableLine(t) << '\n';
  if (v.ok())
    out << "Verificação: cópia íntegra (" << v.tables.size() << " tabelas, " << groupDigits(v.manifest.totalRecords())
        << " registros).\n";
  else
    out << "Verificação: cópia com defeito (" << faults(v) << (faults(v) == 1 ? " tabela" : " tabelas")
        << " com problema); não a use para restaurar.\n";
}

int verifyBackup(const std::string& path, std::ostream& out) {
  const Verification v = verifyArchiveFile(path);
  printVerification(path, v, out);
  return v.ok() ? 0 : 1;
}

}  // namespace backup
