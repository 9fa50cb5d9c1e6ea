// The ten tables of the shop: which work area each occupies for the whole run, its file, its
// start-up treatment and its fields. Routines address a table by its area number
// (db().select(kSaida)); the field layouts here are the only definition of the files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/workspace.h"

namespace store {

inline constexpr int kEstoque = 1;   // goods
inline constexpr int kCliente = 2;   // clients
inline constexpr int kFornec = 3;    // suppliers
inline constexpr int kEntradas = 4;  // inflow lines (purchase notes)
inline constexpr int kSaida = 5;     // sale lines and client accounts
inline constexpr int kUnidade = 6;   // units of measure
inline constexpr int kConfig = 7;    // print header lines and the counter-invoice number
inline constexpr int kFuncion = 8;   // employees (sellers)
inline constexpr int kOrc = 9;       // quote lines, emptied at every start
inline constexpr int kGrupos = 10;   // product groups
inline constexpr int kTableCount = 10;

enum class Startup {
  Compact,          // deleted records are removed physically
  CompactRegister,  // compacted; a record holding nothing but its code (a new-record form that
                    // never finished) is removed too
  Empty,            // every record is removed
  CompactKeepOne,   // compacted; an empty table gets one blank record
};

struct TableDef {
  int area;
  std::string path;    // as the program names it, relative to the working folder: dados\estoque.dbf
  std::string alias;   // base name of the file
  std::string role;
  Startup startup;
  std::vector<engine::FieldSpec> fields;

  const engine::FieldSpec* field(std::string_view name) const;  // nullptr when absent
};

// The ten tables in area order: catalogue()[i].area == i + 1.
const std::vector<TableDef>& catalogue();
const TableDef& tableDef(int area);  // area 1..kTableCount


}  // namespace store
