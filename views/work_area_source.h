// A work area's view (its filter applied) as the data source of a browse grid. The source
// stands for the area current when it is made and selects it again whenever the grid touches
// the data; the grid's record pointer is the area's.
#pragma once

#include "engine/workspace.h"
#include "toolkit/grid_source.h"

namespace views {

class WorkAreaSource : public toolkit::GridSource {
 public:
  explicit WorkAreaSource(engine::Workspace& w = engine::db());

  void select() override;
  // Skipping stops on the last and on the first visible record; it never leaves the pointer on
  // the end position.
  long skip(long n) override;
  void goTop() override;
  void goBottom() override;
  long recno() const override;
  bool eof() const override;
  void go(long recno) override;
  void goEnd() override;

 protected:
  engine::Workspace& workspace() const { return w_; }

 private:
  engine::Workspace& w_;
  int area_;
};

}  // namespace views
