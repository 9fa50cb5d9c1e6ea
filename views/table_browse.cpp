#include "views/table_browse.h"

#include "engine/workspace.h"
#include "terminal/keys.h"
#include "terminal/terminal.h"
#include "views/record_fields.h"
#include "views/work_area_source.h"

namespace views {

namespace {

void addColumns(toolkit::BrowseGrid& grid, const TableBrowseOptions& o) {
  auto& d = engine::db();
  auto headingOf = [&](std::size_t i) { return i < o.headings.size() ? o.headings[i] : std::string(); };
  auto footingOf = [&](std::size_t i) { return i < o.footings.size() ? o.footings[i] : std::string(); };
  const std::size_t count = o.columns.empty() ? static_cast<std::size_t>(d.fieldCount()) : o.columns.size();
  for (std::size_t i = 0; i < count; ++i) {
    toolkit::GridColumn c = o.columns.empty() ? fieldColumn(static_cast<int>(i) + 1, headingOf(i))
                                              : fieldColumn(o.columns[i], headingOf(i));
    c.footing = footingOf(i);
    grid.addColumn(std::move(c));
  }
}

}  // namespace

TableBrowseResult tableBrowse(int top, int left, int bottom, int right, const TableBrowseOptions& options) {
  auto& d = engine::db();
  if (!d.used()) {
    // A table that is not open is reported (the error handler ends the program or goes on),
    // and the grid leaves as if by Esc, so no screen reopens it again and again.
    d.goTop();
    terminal::term().setLastKey(terminal::kEsc);
    return {};
  }
  if (d.eof()) d.goTop();
  WorkAreaSource source(d);
  toolkit::BrowseGrid grid(top, left, bottom, right, source);
  addColumns(grid, options);
  grid.setHeadSep(options.headSep);
  grid.setColSep(options.colSep);
  grid.setFootSep(options.footSep);
  grid.setRowPos(options.startRow);
  toolkit::runGrid(grid, options.callback);
  return TableBrowseResult{grid.rowPos(), grid.colPos()};
}

}  // namespace views
