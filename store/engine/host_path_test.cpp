/*
 * Pins the translation of DOS paths to host paths: backslashes become slashes, and drive A in
 * either case maps to a folder that ESTOQUE_DRIVE_A can override.
 */
#include "store/engine/host_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace engine {
namespace {

TEST(HostPath, DosPathsBecomeHostPaths) {
  // Cleared first, since a value inherited from the environment would change the default folder
  // expected below.
  unsetenv("ESTOQUE_DRIVE_A");
  EXPECT_EQ(hostPath("dados\\estoque.dbf"), "dados/estoque.dbf");
  EXPECT_EQ(hostPath("a:\\estoque.cpy"), "./disquete/estoque.cpy");
  EXPECT_EQ(hostPath("A:\\*.*"), "./disquete/*.*");
  EXPECT_EQ(hostPath("a:saida.cpy"), "./disquete/saida.cpy");
  // The trailing slash checks that joining does not double it.
  setenv("ESTOQUE_DRIVE_A", "/media/floppy/", 1);
  EXPECT_EQ(hostPath("a:\\cliente.cpy"), "/media/floppy/cliente.cpy");
  unsetenv("ESTOQUE_DRIVE_A");
  // ".dbf" is added only when missing, as the next line shows.
  EXPECT_EQ(tableHostPath("config\\config"), "config/config.dbf");
  EXPECT_EQ(tableHostPath("./backup.dbf"), "./backup.dbf");
  EXPECT_EQ(baseName("dados\\estoque.dbf"), "estoque");
  EXPECT_EQ(baseName("backup"), "backup");
}

}  // namespace
}  // namespace engine
