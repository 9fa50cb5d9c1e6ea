/*
 * Puts copies of five tables on drive A: and can tell beforehand what the disk holds.
 * whatDiskHolds sorts the disk into empty, an interrupted copy or anything else, and
 * clearUnfinishedCopy removes the remains of such a copy. copyTablesToDisk goes through kCopies in
 * order, with the error handler's answer deciding after a failure whether to try again. All three
 * rest on that one table, so an entry added there is copied, recognised and cleared alike.
 */
#include "store/accounting_disk.h"

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "engine/error_hook.h"
#include "engine/host_path.h"
#include "engine/workspace.h"
#include "store/catalogue.h"

namespace store {

using namespace core::literals;

namespace {

// target is the path written to, and name is what a listing of the disk is compared with, so both
// must end in the same file name.
struct DiskCopy {
  int area;
  const char* target;
  const char* name;  // on the disk
};

// In this order: goods, clients, sales, inflows, suppliers.
constexpr DiskCopy kCopies[] = {
    {kEstoque, "a:\\estoque.cpy", "estoque.cpy"}, {kCliente, "a:\\cliente.cpy", "cliente.cpy"},
    {kSaida, "a:\\saida.cpy", "saida.cpy"},       {kEntradas, "a:\\entradas.cpy", "entradas.cpy"},
    {kFornec, "a:\\fornec.cpy", "fornec.cpy"},
};
static_assert(std::size(kCopies) == kDiskCopyCount);

// A name of the set as the disk shows it (a FAT stick may show it in capitals).
bool isCopyName(const std::string& name) {
  for (const DiskCopy& copy : kCopies)
    if (core::upper(name) == core::upper(copy.name)) return true;
  return false;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name comes back.
std::string lastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The reason a copy failed, on the side it failed on.
std::string_view targetReason(int osCode) {
  switch (osCode) {
    case ENOENT:
    case ENOTDIR: return "Não há disco na unidade A:"_cp;
    case ENOSPC:
    case EDQUOT: return "O disco da unidade A: está cheio"_cp;
    case EROFS: return "O disco da unidade A: está protegido contra gravação"_cp;
    case EACCES:
    case EPERM: return "Não há permissão para gravar no disco da unidade A:"_cp;
    default: return "Erro ao gravar no disco da unidade A:"_cp;
  }
}

std::string_view sourceReason(int osCode) {
  switch (osCode) {
    case ENOENT: return "O arquivo não existe"_cp;
    case EACCES:
    case EPERM: return "Não há permissão para ler o arquivo"_cp;
    default: return "Erro ao ler o arquivo"_cp;
  }
}

// The failure in the operator's words, naming the file on drive A: (or the table that could not
// be read): "Ignorar" tries the copy again, "Normal" stops the copying.
engine::ErrorInfo copyFailure(const engine::Status& s, const DiskCopy& copy) {
  // A failure to open or read is laid to the table; anything else is put down to the disk.
  const bool onSource = s.genCode == engine::kGenOpen || s.genCode == engine::kGenRead;
  engine::ErrorInfo info;
  info.genCode = engine::kGenCopy;
  info.osCode = s.osCode;
  info.subCode = 1000 + engine::kGenCopy;
  info.description = onSource ? std::string(sourceReason(s.osCode)) + std::string(", não foi possível copiá-lo para a unidade A:"_cp)
                              : std::string(targetReason(s.osCode)) + std::string(", não foi possível gravar a cópia"_cp);
  info.fileName = engine::hostPath(onSource ? tableDef(copy.area).path : copy.target);
  info.operation = "COPY";
  info.canRetry = true;
  info.canDefault = true;
  return info;
}

bool copyOne(const DiskCopy& copy) {
  for (;;) {
    const engine::Status s = engine::tryCopyFile(tableDef(copy.area).path, copy.target);
    if (s.ok()) return true;
    // Every answer but Retry gives up, which ends the whole set in copyTablesToDisk.
    if (engine::raiseError(copyFailure(s, copy)) != engine::ErrorAnswer::Retry) return false;
  }
}

}  // namespace

DiskHolds whatDiskHolds() {
  const std::vector<std::string> names = engine::matchingFiles("a:\\*.*");
  if (names.empty()) return DiskHolds::Nothing;
  std::set<std::string> abandoned;
  for (const DiskCopy& copy : kCopies)
    for (const std::string& scratch : engine::abandonedScratch(copy.target)) abandoned.insert(lastPart(scratch));
  int copies = 0;
  bool scratch = false;
  for (const std::string& name : names) {
    if (isCopyName(name))
      ++copies;
    else if (abandoned.count(name))
      scratch = true;
    else
      return DiskHolds::OtherFiles;
  }
  // Three copies, or only a scratch file, make an unfinished copy. Five copies and no scratch file
  // are a complete set, and that counts as OtherFiles.
  return copies < kDiskCopyCount || scratch ? DiskHolds::UnfinishedCopy : DiskHolds::OtherFiles;
}

void clearUnfinishedCopy() {
  // Files with names outside the set are passed over by this loop.
  for (const std::string& name : engine::matchingFiles("a:\\*.*"))
    if (isCopyName(name)) engine::eraseFile("a:\\" + name);
  for (const DiskCopy& copy : kCopies) engine::removeAbandonedScratch(copy.target);
}

// Stops at the first copy given up: if the third fails, the answer is 2. Only kDiskCopyCount means
// a full set.
int copyTablesToDisk() {
  int copied = 0;
  for (const DiskCopy& copy : kCopies) {
    if (!copyOne(copy)) break;
    ++copied;
  }
  return copied;
}

}  // namespace store
