// estoque-backup criar|verificar|restaurar|listar: backup archives of a shop and their restore.
#include <iostream>

#include "backup/run_command.h"

int main(int argc, char** argv) { return backup::runBackupCommand(argc, argv, std::cout, std::cerr); }
