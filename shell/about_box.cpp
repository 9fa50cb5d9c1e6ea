#include "shell/about_box.h"

#include <unistd.h>

#include <string>

#include "core/call_trace.h"
#include "core/cp850.h"
#include "toolkit/centra.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace shell {

using namespace core::literals;

namespace {

// Room inside the window (columns 5 to 75) for a centred line.
constexpr std::size_t kLineRoom = 68;

// The shop's data folder as the host names it; a long path keeps its end.
std::string dataFolder() {
  char buffer[4096];
  std::string folder = getcwd(buffer, sizeof buffer) ? std::string(buffer) + "/dados" : std::string("dados");
  folder = core::utf8ToCp850(folder);
  const std::string label = "Dados: ";
  if (label.size() + folder.size() > kLineRoom) folder = "..." + folder.substr(folder.size() - (kLineRoom - label.size() - 3));
  return label + folder;
}

}  // namespace

void SOBRE() {
  ROUTINE("SOBRE");
  toolkit::EnvRecord env = toolkit::WIN(3, 5, 20, 75, {.title = "Controle de estoque 1.05"});
  toolkit::CENTRA(5, "Telvar On-Line");
  toolkit::CENTRA(7, "estoque - Controle de estoque");
  toolkit::CENTRA(8, "Versão 1.05"_cp);
  toolkit::CENTRA(9, dataFolder());
  toolkit::CENTRA(11, "Sistema especiais para rede e comunicacao a distância"_cp);
  toolkit::CENTRA(13, "Venha ver o que o computador pode fazer para facilitar");
  toolkit::CENTRA(14, "a sua vida e de seus clientes");
  toolkit::CENTRA(19, "- Programa especial para rede Quintara 01 -");
  toolkit::WAITSTATE();
  toolkit::RSTENV(env);
}

}  // namespace shell
