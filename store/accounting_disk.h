// The accounting disk: copies of the goods, clients, sale, inflow and supplier tables to drive A: for the
// shop's accountants, as estoque.cpy, cliente.cpy, saida.cpy, entradas.cpy and fornec.cpy.
// Drive A: is the folder named by ESTOQUE_DRIVE_A (a USB stick's mount point, usually).
//
// Only an empty disk receives the copies; a disk that holds any other file, or a finished set,
// is refused and nothing is copied (its screen, CONTDISCO, is
// maintenance/accounting_disk_screen.h). A disk holding part of a set (a copy that
// was killed, or stopped after a failure) is its own unfinished work: asked, the set is made
// again from the start. Each copy is written beside its name, synced and renamed into place,
// so the disk never holds half a table. A failure goes to the error handler naming the file on
// drive A: and the reason; "Normal" stops the copying, and the disk holds only part of the
// copies.
#pragma once

namespace store {

// The copies of a whole set.
inline constexpr int kDiskCopyCount = 5;

// What drive A: holds: nothing; nothing but part of a set of copies (some of the five, or the
// scratch file of a copy whose writer is gone); or anything else (a finished set included).
enum class DiskHolds { Nothing, UnfinishedCopy, OtherFiles };
DiskHolds whatDiskHolds();

// Removes an unfinished set: its copies first, then the scratch files of copies that died, so
// that until a new set is whole the disk never looks finished.
void clearUnfinishedCopy();

// The copying: the five tables in order, each copy whole or not at all; the tables stay open
// shared, so each copy holds what its file holds at that moment. Answers how many copies
// reached the disk (5: all); a failure answered "Normal" stops it.
int copyTablesToDisk();

}  // namespace store
