/*
 * Turns the command line into options and then prepares the shop in steps: folders, tables,
 * wallpaper and, on request, sample data. The first three report their own failure to err and end
 * the run with code 1, leaving on disk what was already made. The set of areas created by
 * makeTables links the steps, since it decides which tables receive sample records and gives the
 * counts in the closing line.
 */
#include "tools/installer.h"

#include <filesystem>
#include <set>

#include "engine/host_path.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "tools/data_folder.h"
#include "tools/demo_shop.h"
#include "tools/wallpaper.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWallpaper = "fundo1.jpg";

bool makeFolders(const std::string& folder, std::ostream& err) {
  for (const char* sub : {"dados", "config"}) {
    std::error_code ec;
    // Creates the shop folder too when it is missing. A folder that already exists returns false
    // without an error, so ec is tested and not the result.
    fs::create_directories(fs::path(folder) / sub, ec);
    if (ec) {
      err << "estoque-instalar: não foi possível criar " << (fs::path(folder) / sub).string()
          << ": " << ec.message() << '\n';
      return false;
    }
  }
  return true;
}

// Creates the tables that do not exist yet; answers the areas created, nullopt on failure.
std::optional<std::set<int>> makeTables(const std::string& folder, std::ostream& out,
                                        std::ostream& err) {
  std::set<int> created;
  for (const store::TableDef& t : store::catalogue()) {
    const std::string relative = engine::hostPath(t.path);
    const std::string path = (fs::path(folder) / relative).string();
    if (fs::exists(path)) {
      out << "Tabela mantida (já existe): " << relative << '\n';
      continue;
    }
    if (!engine::createTable(path, t.fields)) {
      err << "estoque-instalar: não foi possível criar a tabela " << path << '\n';
      return std::nullopt;
    }
    // Kept tables never enter the set, which is what holds the sample data back from them.
    created.insert(t.area);
  }
  return created;
}

// The installation's wallpaper when there is one (a shop may have replaced it there), else the
// same picture drawn here.
bool makeWallpaper(const std::string& folder, const std::string& dataFolder, std::ostream& out,
                   std::ostream& err) {
  const std::string path = (fs::path(folder) / kWallpaper).string();
  if (fs::exists(path)) {
    out << "Imagem mantida (já existe): " << kWallpaper << '\n';
    return true;
  }
  std::error_code ec;
  const fs::path installed = fs::path(dataFolder) / kWallpaper;
  // A missing picture just leads on to drawing one, but once it is found a failed copy is an error
  // and nothing is drawn instead.
  if (!dataFolder.empty() && fs::is_regular_file(installed, ec)) {
    if (fs::copy_file(installed, path, ec)) return true;
    err << "estoque-instalar: não foi possível copiar " << installed.string() << " para " << path << ": "
        << ec.message() << '\n';
    return false;
  }
  std::string error;
  if (!writeWallpaper(path, error)) {
    err << "estoque-instalar: não foi possível gravar " << path << ": " << error << '\n';
    return false;
  }
  return true;
}

}  // namespace

std::optional<InstallOptions> parseInstallArguments(const std::vector<std::string>& args,
                                                    std::string& error) {
  InstallOptions o;
  bool haveFolder = false;
  for (const std::string& a : args) {
    if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (!a.empty() && a[0] == '-') {
      // Comes before the folder cases, so a folder whose name starts with a dash has to be given
      // as ./-name.
      error = "opção desconhecida: " + a;
      return std::nullopt;
    } else if (haveFolder) {
      error = "mais de uma pasta: " + o.folder + " e " + a;
      return std::nullopt;
    } else if (a.empty()) {
      error = "pasta vazia";
      return std::nullopt;
    } else {
      o.folder = a;
      haveFolder = true;
    }
  }
  // Help and version are complete without a folder.
  if (!haveFolder && !o.help && !o.version) {
    error = "falta a pasta da loja";
    return std::nullopt;
  }
  return o;
}

int install(const InstallOptions& options, std::ostream& out, std::ostream& err) {
  if (!makeFolders(options.folder, err)) return 1;
  std::optional<std::set<int>> created = makeTables(options.folder, out, err);
  if (!created) return 1;
  if (!makeWallpaper(options.folder, options.dataFolder, out, err)) return 1;
  // Runs after the steps that can end the run with code 1, and gets only the tables made in this
  // run.
  if (options.demo) fillDemoShop(options.folder, *created);
  out << "Loja pronta em " << options.folder << ": " << created->size() << " tabelas criadas, "
      << store::kTableCount - static_cast<int>(created->size()) << " mantidas"
      << (options.demo ? " (demonstração nas tabelas criadas)" : "") << '\n';
  return 0;
}

int runInstaller(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // With argc 0 the range is empty instead of ending before it starts.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<InstallOptions> options = parseInstallArguments(args, error);
  if (!options) {
    err << "estoque-instalar: " << error << '\n' << kUsage << '\n';
    return kUsageError;
  }
  if (options->help) {
    out << kUsage << '\n'
        << "Cria PASTA/dados e PASTA/config com as dez tabelas vazias e a imagem fundo1.jpg;\n"
        << "nunca sobrescreve um arquivo existente. --demo preenche uma loja de exemplo.\n";
    return 0;
  }
  if (options->version) {
    out << kVersion << '\n';
    return 0;
  }
  // Set here and not while parsing, so that a caller of install() can name its own folder or leave
  // it empty.
  options->dataFolder = installedDataFolder().string();
  return install(*options, out, err);
}

}  // namespace tools
