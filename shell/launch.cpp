#include "shell/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/host_path.h"
#include "store/catalogue.h"
#include "store/lock_reach.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// The folder as the operator named it, made absolute, for the messages.
std::string shown(const std::string& folder) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  return (ec ? fs::path(folder) : absolute.lexically_normal()).string();
}

std::optional<std::string> enterFolder(const std::string& folder) {
  if (folder.empty() || ::chdir(folder.c_str()) == 0) return std::nullopt;
  const int error = errno;
  if (error == ENOENT) return "a pasta " + shown(folder) + " não existe";
  if (error == ENOTDIR) return shown(folder) + " não é uma pasta";
  if (error == EACCES) return "sem permissão para entrar na pasta " + shown(folder);
  return "não foi possível entrar na pasta " + shown(folder) + ": " + std::strerror(error);
}

// A shop has at least one of its tables; one with some missing opens, and the open of the
// missing table goes to the error handler like any other damage.
std::optional<std::string> shopMissing(const std::string& shownFolder) {
  for (const store::TableDef& t : store::catalogue()) {
    std::error_code ec;
    if (fs::exists(engine::hostPath(t.path), ec)) return std::nullopt;
  }
  return "a pasta " + shownFolder + " não tem uma loja (falta " +
         engine::hostPath(store::catalogue().front().path) + "); crie uma com: estoque-instalar " +
         shownFolder;
}

}  // namespace

std::optional<int> prepareLaunch(const std::vector<std::string>& args, CommandLine& line,
                                 std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<CommandLine> parsed = parseCommandLine(args, error);
  if (!parsed) {
    err << "estoque: " << error << '\n' << kUsage << '\n';
    return kUsageError;
  }
  line = *parsed;
  if (line.help) {
    out << helpText();
    return 0;
  }
  if (line.version) {
    out << versionText();
    return 0;
  }
  const std::string folder = shown(line.folder);  // before the working folder changes
  std::optional<std::string> refusal = enterFolder(line.folder);
  if (!refusal) refusal = shopMissing(folder);
  if (refusal) {
    err << "estoque: " << *refusal << '\n';
    return kRefused;
  }
  if (!line.singleStation) {
    if (std::optional<std::string> locks = store::localLockRefusal(fs::current_path())) {
      err << *locks << '\n';
      return kRefused;
    }
  }
  return std::nullopt;
}

}  // namespace shell
