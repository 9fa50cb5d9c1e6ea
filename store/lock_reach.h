// Whether the record locks taken in the shop's folders reach the other machines that share
// them. Linux keeps byte-range locks on this machine for FUSE file systems (sshfs), 9p and
// VirtualBox shared folders, for NFS mounted with nolock or local_lock=posix/all and for CIFS
// mounted with nobrl: stations on two machines would then book over each other unseen.
// The file system of a folder and its options are read from /proc/self/mountinfo.
#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// One line of /proc/self/mountinfo, with the octal escapes (\040 for a blank) undone.
struct MountEntry {
  std::string mountPoint;
  std::string fsType;
  std::string source;
  std::string options;  // the mount's own options, then the file system's, comma-separated
};

// nullopt for a line that does not have the shape of a mountinfo line.
std::optional<MountEntry> parseMountInfoLine(std::string_view line);

// Why locks on this mount stay on this machine (Portuguese, for the refusal); empty when they
// reach the server or the disk is this machine's own.
std::string localLockReason(const MountEntry& mount);

// The mount that holds the canonical path: the longest mount point that contains it, and of
// several mounts on that point the last listed (the one on top).
std::optional<MountEntry> mountHolding(const std::filesystem::path& path, std::istream& mountinfo);

// Start-up: the one-line refusal when a folder of the shop's tables lies where locks stay on
// this machine; nullopt when every table folder that exists shares its locks.
std::optional<std::string> localLockRefusal(const std::filesystem::path& shopFolder,
                                            std::istream& mountinfo);

// The same over this process's /proc/self/mountinfo (nothing to say when it cannot be read).
std::optional<std::string> localLockRefusal(const std::filesystem::path& shopFolder);

}  // namespace store
