// CONTDISCO: copies the goods, clients, sale, inflow and supplier tables to drive A: for the
// shop's accountants, as estoque.cpy, cliente.cpy, saida.cpy, entradas.cpy and fornec.cpy.
// Drive A: is the folder named by ESTOQUE_DRIVE_A (a USB stick's mount point, usually).
//
// Only an empty disk receives the copies; a disk that holds any file is refused with a message
// and nothing is copied. Each copy is written beside its name, synced and renamed into place,
// so the disk never holds half a table. A missing or unwritable folder makes the first copy
// fail through the error handler.
#pragma once

namespace store {

void CONTDISCO();

}  // namespace store
