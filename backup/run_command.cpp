/*
 * Turns the arguments into one sub-command call and its exit code. Help and version are answered
 * before the disk is touched; everything else goes to run, which moves the whole process into the
 * shop folder. Paths the user typed are made absolute before that move, and default destinations
 * are worked out after it. The checks share one problem string, and the first to fill it ends the
 * command with 1.
 */
#include "backup/run_command.h"

#include <unistd.h>

#include <filesystem>

#include "backup/command_line.h"
#include "backup/create_backup.h"
#include "backup/list_backups.h"
#include "backup/restore_backup.h"
#include "backup/table_image.h"
#include "backup/text.h"
#include "backup/verify_backup.h"
#include "engine/host_path.h"
#include "store/catalogue.h"
#include "store/lock_reach.h"
#include "tools/data_folder.h"

namespace backup {
namespace {

namespace fs = std::filesystem;

// Tidies "." and ".." by text alone, without following links; if the path cannot be resolved it
// comes back as given.
std::string absolute(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(path, ec);
  return (ec ? fs::path(path) : p.lexically_normal()).string();
}

// Enters the shop folder; a folder to restore into is made when missing. Empty, or the reason.
std::string enterShop(const CommandLine& c) {
  // With no shop named, the current folder is taken as the shop.
  if (c.shop.empty()) return {};
  std::error_code ec;
  // The error code is not looked at here: if the folder could not be made, chdir fails next and
  // gives the reason.
  if (c.command == "restaurar") fs::create_directories(c.shop, ec);
  if (::chdir(c.shop.c_str()) == 0) return {};
  return "a pasta da loja " + absolute(c.shop) + ": " + errnoText(errno);
}

// One catalogue table present is enough to count as a shop; this looks in the current folder, so
// enterShop must have run.
std::string shopMissing() {
  for (const store::TableDef& def : store::catalogue())
    if (fs::exists(tableFileOf(def))) return {};
  return "a pasta " + fs::current_path().string() + " não tem uma loja";
}

// Drive A: of the program, as the shop folder names it.
std::string driveA() { return absolute(engine::hostPath("a:")); }

int run(CommandLine c, std::ostream& out, std::ostream& err) {
  // Must come before enterShop, or a relative path would be read from inside the shop folder.
  if (!c.archive.empty()) c.archive = absolute(c.archive);
  if (!c.destination.empty()) c.destination = absolute(c.destination);
  // Verifying reads only the archive, so it needs no shop and no lock check.
  if (c.command == "verificar") return verifyBackup(c.archive, out);
  std::string problem = enterShop(c);
  if (problem.empty() && c.command == "criar") problem = shopMissing();
  if (problem.empty() && c.command != "listar" && !c.singleStation)
    if (std::optional<std::string> locks = store::localLockRefusal(fs::current_path())) problem = *locks;
  if (!problem.empty()) {
    err << "estoque-backup: " << problem << '\n';
    return 1;
  }
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (c.command == "listar") return listBackups(c.destination.empty() ? driveA() : c.destination, out, err);
  if (c.command == "criar") {
    CreateOptions o;
    o.destination = c.destination.empty() ? driveA() : c.destination;
    o.keep = c.keep;
    o.progress = terminal;
    return createBackup(o, out, err);
  }
  RestoreOptions o;
  o.archive = c.archive;
  // A restore with no destination uses the folder the archive is in: /m/x gives /m.
  o.destination = c.destination.empty() ? fs::path(c.archive).parent_path().string() : c.destination;
  o.dataFolder = tools::installedDataFolder().string();
  o.progress = terminal;
  return restoreBackup(o, out, err);
}

}  // namespace

int runBackupCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // Skips the program name; with argc 0 the range is empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<CommandLine> c = parseCommandLine(args, error);
  if (!c) {
    err << "estoque-backup: " << error << '\n' << kUsage << '\n';
    return kUsageError;
  }
  if (c->help) {
    out << helpText();
    return 0;
  }
  if (c->version) {
    out << versionText();
    return 0;
  }
  return run(*c, out, err);
}

}  // namespace backup
