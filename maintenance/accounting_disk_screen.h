// CONTDISCO, the screen of the accounting disk (store/accounting_disk.h): the question, the
// disk asked for, what the disk holds told or asked about, the wait box, and a stopped copying
// told as a disk holding part of the set.
#pragma once

namespace maintenance {

void CONTDISCO();

}  // namespace maintenance
