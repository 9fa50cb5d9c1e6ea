#include "store/accounting_disk.h"

#include "core/call_trace.h"
#include "core/cp850.h"
#include "store/catalogue.h"
#include "store/engine/workspace.h"
#include "toolkit/message_boxes.h"

namespace store {

using namespace core::literals;

namespace {

struct DiskCopy {
  int area;
  const char* target;
};

// In this order: goods, clients, sales, inflows, suppliers.
constexpr DiskCopy kCopies[] = {
    {kEstoque, "a:\\estoque.cpy"}, {kCliente, "a:\\cliente.cpy"}, {kSaida, "a:\\saida.cpy"},
    {kEntradas, "a:\\entradas.cpy"}, {kFornec, "a:\\fornec.cpy"},
};

}  // namespace

void CONTDISCO() {
  ROUTINE("CONTDISCO");
  if (toolkit::MSGBOX2("Deseja realmente emitir disco contabil ?") != 1) return;
  toolkit::MSGBOX1("Insira um disco formatado na unidade a:");
  if (engine::fileExists("a:\\*.*")) {
    toolkit::MSGBOX1("O disco da unidade A: não está fomatado"_cp);
    return;
  }
  // The tables stay open shared: each copy holds what its file holds at that moment.
  toolkit::EnvRecord box = toolkit::MSGBOX("Copiando arquivos...");
  for (const DiskCopy& copy : kCopies) engine::copyFile(tableDef(copy.area).path, copy.target);
  toolkit::RSTENV(box);
}

}  // namespace store
