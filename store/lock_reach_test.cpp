/*
 * Tests the lock check on mount tables written out as text, so no real mount is needed. One table
 * of lines goes through parseMountInfoLine and localLockReason, a small made-up machine through
 * mountHolding, and the last two tests run localLockRefusal on real temporary folders with
 * invented mounts over them. The folders must exist on disk, because the check resolves them
 * before it looks for their mount; the mounts exist only in the streams.
 */
#include "store/lock_reach.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testing/shop_folder.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Lines as the kernel writes them, and what the start-up makes of the mount.
struct MountCase {
  // Shown by SCOPED_TRACE when the case fails.
  const char* what;
  const char* line;
  // Expected after the octal escapes are undone, so it can differ from the text in line.
  const char* mountPoint;
  const char* reason;  // "" when locks reach every station
};

// Near misses stand beside the refused mounts: fuseblk against fuse, local_lock=flock against
// posix and all, nobrlx against nobrl. Byte-range locks still reach the server with
// local_lock=flock, so that one passes. Where nolock and local_lock=all are both set, the reason
// names nolock, which is looked for first.
const MountCase kMounts[] = {
    {"local disk", "29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw,errors=remount-ro", "/", ""},
    {"tmpfs", "67 47 0:41 / /tmp/loja rw,relatime - tmpfs none rw,size=1024k", "/tmp/loja", ""},
    {"bind mount of a folder of the disk", "68 29 254:1 /srv/loja /home/caixa/loja rw,relatime shared:1 - ext4 /dev/vda1 rw",
     "/home/caixa/loja", ""},
    {"NTFS disk through FUSE on a block device", "70 29 8:17 / /media/pendrive rw,nosuid,nodev - fuseblk /dev/sdb1 rw,user_id=0,group_id=0,allow_other",
     "/media/pendrive", ""},
    {"sshfs", "46 28 0:41 / /mnt/loja rw,nosuid,nodev,relatime - fuse.sshfs servidor:/srv/loja rw,user_id=0,group_id=0",
     "/mnt/loja", "num sistema de arquivos FUSE (fuse.sshfs de servidor:/srv/loja)"},
    {"plain FUSE", "47 28 0:42 / /mnt/fuse rw,relatime - fuse davfs rw,user_id=0", "/mnt/fuse",
     "num sistema de arquivos FUSE (fuse de davfs)"},
    {"9p", "50 28 0:50 / /mnt/c rw,noatime - 9p drvfs rw,dirsync,aname=drvfs;path=C:\\;uid=0,trans=virtio", "/mnt/c",
     "num compartilhamento 9p (de máquina virtual ou do Windows)"},
    {"VirtualBox shared folder", "51 28 0:51 / /media/sf_loja rw,nodev,relatime - vboxsf loja rw", "/media/sf_loja",
     "numa pasta compartilhada do VirtualBox (vboxsf)"},
    {"NFSv4 as mounted by default", "80 28 0:60 / /srv/loja rw,relatime shared:40 - nfs4 servidor:/loja rw,vers=4.2,rsize=1048576,hard,proto=tcp,timeo=600,retrans=2,sec=sys,local_lock=none,addr=10.0.0.2",
     "/srv/loja", ""},
    {"NFSv4 with local flock only", "81 28 0:61 / /srv/loja rw - nfs4 servidor:/loja rw,vers=4.1,local_lock=flock", "/srv/loja", ""},
    {"NFSv4 with local_lock=posix", "82 28 0:62 / /srv/loja rw - nfs4 servidor:/loja rw,vers=4.1,local_lock=posix", "/srv/loja",
     "em NFS montado com local_lock=posix"},
    {"NFSv4 with local_lock=all", "83 28 0:63 / /srv/loja rw - nfs4 servidor:/loja rw,vers=4.0,local_lock=all", "/srv/loja",
     "em NFS montado com local_lock=all"},
    {"NFSv3 with the lock manager", "84 28 0:64 / /srv/loja rw - nfs servidor:/loja rw,vers=3,mountproto=tcp,local_lock=none", "/srv/loja", ""},
    {"NFSv3 with nolock", "85 28 0:65 / /srv/loja rw - nfs servidor:/loja rw,vers=3,nolock,local_lock=all", "/srv/loja",
     "em NFS montado com nolock"},
    {"SMB3 as mounted by default", "90 28 0:70 / /srv/loja rw,relatime - cifs //servidor/loja rw,vers=3.1.1,cache=strict,uid=0,noforceuid",
     "/srv/loja", ""},
    {"CIFS with nobrl", "91 28 0:71 / /srv/loja rw,relatime - cifs //servidor/loja rw,vers=3.0,nobrl,cache=strict", "/srv/loja",
     "em CIFS montado com nobrl"},
    {"SMB3 type with nobrl", "92 28 0:72 / /srv/loja rw - smb3 //servidor/loja rw,nobrl", "/srv/loja", "em CIFS montado com nobrl"},
    {"an option that only begins like nobrl", "93 28 0:73 / /srv/loja rw - cifs //servidor/loja rw,nobrlx", "/srv/loja", ""},
    {"several optional fields", "94 28 0:74 / /srv/loja rw shared:3 master:2 propagate_from:1 - fuse.sshfs s:/l rw", "/srv/loja",
     "num sistema de arquivos FUSE (fuse.sshfs de s:/l)"},
    {"blank and backslash in the mount point", "95 28 0:75 / /mnt/loja\\040do\\040centro\\134a rw - ext4 /dev/sdc1 rw",
     "/mnt/loja do centro\\a", ""},
};

// Parses each line and judges the result in one go, so an option lost in parsing shows up as a
// wrong reason. The local_lock and nobrl cases carry the option after the "-", and so fail if only
// the mount's own options are kept.
TEST(LockReach, MountInfoLinesAndWhereTheirLocksReach) {
  for (const MountCase& c : kMounts) {
    SCOPED_TRACE(c.what);
    const std::optional<MountEntry> m = parseMountInfoLine(c.line);
    // Stops here when the line is refused, since the checks below read through the optional.
    ASSERT_TRUE(m.has_value()) << c.line;
    EXPECT_EQ(m->mountPoint, c.mountPoint);
    EXPECT_EQ(localLockReason(*m), c.reason);
  }
}

// The lines fail in turn for having no fields, ending after the mount options, lacking the "-",
// having nothing after it, and having a type but no source. Each must give nullopt rather than
// read past the last field.
TEST(LockReach, LinesWithoutTheShapeOfMountInfoAreLeftOut) {
  for (const char* line : {"", "29 1 254:1 / / rw", "29 1 254:1 / / rw shared:1 ext4 /dev/vda1 rw",
                           "29 1 254:1 / / rw -", "29 1 254:1 / / rw - ext4"}) {
    EXPECT_FALSE(parseMountInfoLine(line).has_value()) << '"' << line << '"';
  }
}

// A machine with the root disk, a FUSE mount at /mnt/a, and /mnt/a/b mounted twice (tmpfs
// first, NFS on top of it).
const char* const kMachine =
    "29 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
    "40 29 0:40 / /mnt/a rw - fuse.sshfs s:/a rw\n"
    "41 40 0:41 / /mnt/a/b rw - tmpfs none rw\n"
    "42 41 0:42 / /mnt/a/b rw - nfs4 s:/b rw,local_lock=none\n"
    "not a mount line\n";

// Runs paths through the machine above. /mnt/ab must fall to the root disk, because it shares
// letters with /mnt/a but not a component. /mnt/a/b is mounted twice at the same depth, and the
// later nfs4 must win over tmpfs. The last line of the list has no mount shape and must be skipped
// without ending the search.
TEST(LockReach, TheMountHoldingAPathIsTheDeepestAndOfStackedOnesTheLast) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/home/loja", "ext4"},   {"/mnt/a", "fuse.sshfs"}, {"/mnt/a/dados", "fuse.sshfs"},
      {"/mnt/ab", "ext4"},      {"/mnt/a/b", "nfs4"},     {"/mnt/a/b/dados/x", "nfs4"},
  };
  for (const auto& c : cases) {
    // A fresh stream for each path, as mountHolding reads to the end.
    std::istringstream in(kMachine);
    const std::optional<MountEntry> m = mountHolding(c.path, in);
    ASSERT_TRUE(m.has_value()) << c.path;
    EXPECT_EQ(m->fsType, c.type) << c.path;
  }
  // Without a root entry no mount holds /home/loja, and the answer is empty rather than the
  // nearest one.
  std::istringstream none("40 29 0:40 / /mnt/a rw - fuse.sshfs s:/a rw\n");
  EXPECT_FALSE(mountHolding("/home/loja", none).has_value());
}

// The refusal names the folder of the tables that lies where locks stay on this machine.
TEST(LockReach, TheStartUpRefusesATableFolderWhoseLocksStayHere) {
  testkit::ShopFolder shop("lock_reach");
  // The check compares canonical folders, so the mount points written below must be canonical too,
  // or a temporary folder behind a link would not match.
  const fs::path root = fs::canonical(shop.path());
  const std::string disk = "29 1 254:1 / / rw - ext4 /dev/vda1 rw\n";

  // Only the root disk is listed: every folder falls to ext4, and there is nothing to refuse.
  std::istringstream local(disk);
  EXPECT_FALSE(localLockRefusal(root, local).has_value());

  // Only config lies on FUSE; the rest of the shop stays on the disk. One bad folder is enough to
  // refuse, and the message must name that folder, not the shop's root.
  std::istringstream fuseConfig(disk + "40 29 0:40 / " + (root / "config").string() + " rw - fuse.sshfs s:/c rw\n");
  const std::optional<std::string> refusal = localLockRefusal(root, fuseConfig);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(refusal->find("a pasta " + (root / "config").string() + " está num sistema de arquivos FUSE"),
            std::string::npos) << *refusal;
  EXPECT_NE(refusal->find("--uma-estacao"), std::string::npos);
  EXPECT_EQ(refusal->find('\n'), std::string::npos) << "one line";

  // Here the mount is on the shop's root, so the table folders below it inherit its nolock.
  std::istringstream nfsShop(disk + "40 29 0:40 / " + root.string() + " rw - nfs servidor:/l rw,nolock\n");
  const std::optional<std::string> whole = localLockRefusal(root, nfsShop);
  ASSERT_TRUE(whole.has_value());
  EXPECT_NE(whole->find("está em NFS montado com nolock"), std::string::npos) << *whole;
}

// A folder reached through a symbolic link is judged by where the link leads.
TEST(LockReach, TableFoldersAreFollowedThroughSymbolicLinks) {
  // The shop is made without tables so that the test can put its own link in the place of dados.
  testkit::ShopFolder shop("lock_reach_link", core::testing::TempFolder::Storage::Disk,
                           testkit::ShopFolder::Tables::None);
  core::testing::TempFolder elsewhere("lock_reach_target");
  const fs::path target = fs::canonical(elsewhere.path());
  fs::create_directories(target / "dados");
  fs::create_symlink(target / "dados", shop.path() / "dados");
  // The FUSE mount covers only the folder the link leads to. Judged by its name inside the shop,
  // dados would fall to the root disk and pass.
  std::istringstream in("29 1 254:1 / / rw - ext4 /dev/vda1 rw\n40 29 0:40 / " + target.string() +
                        " rw - fuse.sshfs s:/d rw\n");
  const std::optional<std::string> refusal = localLockRefusal(shop.path(), in);
  ASSERT_TRUE(refusal.has_value());
  // The message gives the resolved folder, which is where the mount has to be changed.
  EXPECT_NE(refusal->find((target / "dados").string()), std::string::npos) << *refusal;
}

}  // namespace
}  // namespace store
