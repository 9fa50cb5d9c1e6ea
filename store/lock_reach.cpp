/*
 * Finds out from the mount table whether record locks in the shop's table folders are seen by
 * other machines. The path overload of localLockRefusal opens the kernel's list and hands it to
 * the stream overload, which resolves each table folder, lets mountHolding pick its mount and asks
 * localLockReason about it. The first folder with a reason gives the refusal. Parsing and judging
 * work on text alone, so they can be fed made-up mount tables.
 */
#include "store/lock_reach.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/host_path.h"
#include "store/catalogue.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Runs of blanks give no empty fields. The views point into the caller's line, which must outlive
// them.
std::vector<std::string_view> splitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// The kernel writes a blank, tab, new line and backslash in a path as \ and three octal digits.
std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash without three octal digits after it is kept as it stands.
    const bool octal = text[i] == '\\' && i + 4 <= text.size() &&
                       text.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos;
    if (octal) {
      // For \040 this is 0*64 + 4*8 + 0 = 32, a blank; for \134 it is 64 + 24 + 4 = 92, the
      // backslash.
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Whole options are compared, so "nobrlx" does not count as "nobrl".
std::set<std::string, std::less<>> optionSet(std::string_view options) {
  std::set<std::string, std::less<>> set;
  std::stringstream in{std::string(options)};
  for (std::string option; std::getline(in, option, ',');) set.insert(option);
  return set;
}

// Compares path components, not characters: /mnt/a contains /mnt/a/dados but not /mnt/ab.
bool contains(const fs::path& mountPoint, const fs::path& path) {
  auto m = mountPoint.begin();
  auto p = path.begin();
  for (; m != mountPoint.end(); ++m, ++p) {
    if (p == path.end() || *m != *p) return false;
  }
  return true;
}

// The root counts as one component, so "/" has depth 1 and "/mnt/a" depth 3.
size_t depth(const fs::path& path) { return static_cast<size_t>(std::distance(path.begin(), path.end())); }

}  // namespace

std::optional<MountEntry> parseMountInfoLine(std::string_view line) {
  const std::vector<std::string_view> f = splitBlanks(line);
  // id, parent, device, root, mount point, mount options, optional fields..., "-", type, source, super options
  size_t dash = 6;
  while (dash < f.size() && f[dash] != "-") ++dash;
  // Passing this check also proves that fields 4 and 5 exist, since dash starts at 6.
  if (dash + 2 >= f.size()) return std::nullopt;  // no "-" or no type and source after it
  MountEntry m;
  m.mountPoint = unescape(f[4]);
  m.fsType = std::string(f[dash + 1]);
  m.source = unescape(f[dash + 2]);
  m.options = std::string(f[5]);
  // NFS and CIFS list nolock, local_lock and nobrl among the file system's options, so both lists
  // are joined.
  if (dash + 3 < f.size()) m.options += "," + std::string(f[dash + 3]);
  return m;
}

std::string localLockReason(const MountEntry& mount) {
  const std::string_view type = mount.fsType;
  const auto options = optionSet(mount.options);
  // The dot matters: "fuseblk", a disk of this machine mounted through FUSE, must not match.
  if (type == "fuse" || type.starts_with("fuse."))
    return "num sistema de arquivos FUSE (" + mount.fsType + " de " + mount.source + ")";
  if (type == "9p") return "num compartilhamento 9p (de máquina virtual ou do Windows)";
  if (type == "vboxsf") return "numa pasta compartilhada do VirtualBox (vboxsf)";
  if (type == "nfs" || type == "nfs4") {
    for (const char* local : {"nolock", "local_lock=posix", "local_lock=all"})
      if (options.contains(local)) return "em NFS montado com " + std::string(local);
  }
  if ((type == "cifs" || type == "smb3") && options.contains("nobrl"))
    return "em CIFS montado com nobrl";
  return "";
}

std::optional<MountEntry> mountHolding(const fs::path& path, std::istream& mountinfo) {
  std::optional<MountEntry> best;
  size_t bestDepth = 0;
  for (std::string line; std::getline(mountinfo, line);) {
    std::optional<MountEntry> m = parseMountInfoLine(line);
    if (!m || !contains(m->mountPoint, path)) continue;
    const size_t d = depth(fs::path(m->mountPoint).lexically_normal());
    // With >= a later mount on the same point replaces the earlier one, which it hides.
    if (!best || d >= bestDepth) {
      best = std::move(m);
      bestDepth = d;
    }
  }
  return best;
}

std::optional<std::string> localLockRefusal(const fs::path& shopFolder, std::istream& mountinfo) {
  // The list is kept as text because each mountHolding call reads its stream to the end.
  const std::string lines((std::istreambuf_iterator<char>(mountinfo)), std::istreambuf_iterator<char>());
  std::set<fs::path> folders;
  for (const TableDef& t : catalogue()) {
    std::error_code ec;
    // Links are resolved first, as mount points are real paths. A folder that does not exist gives
    // an error code and is passed over.
    const fs::path folder = fs::canonical(shopFolder / fs::path(engine::hostPath(t.path)).parent_path(), ec);
    if (!ec) folders.insert(folder);
  }
  // The set holds each folder once, in path order, so the same folder is named at every start.
  for (const fs::path& folder : folders) {
    std::istringstream in(lines);
    const std::optional<MountEntry> mount = mountHolding(folder, in);
    if (!mount) continue;
    const std::string reason = localLockReason(*mount);
    if (reason.empty()) continue;
    return "estoque: a pasta " + folder.string() + " está " + reason + ", onde as travas de registro " +
           "ficam nesta máquina e as outras estações não as veem; monte-a com NFSv4 ou SMB3 com " +
           "travas (veja o README) ou, numa loja de uma estação só, use --uma-estacao";
  }
  return std::nullopt;
}

std::optional<std::string> localLockRefusal(const fs::path& shopFolder) {
  std::ifstream mountinfo("/proc/self/mountinfo");
  if (!mountinfo) return std::nullopt;
  return localLockRefusal(shopFolder, mountinfo);
}

}  // namespace store
