/*
 * Moves a work area's record pointer for a grid and reports how far it got. Only select() returns
 * to the remembered area; the other methods act on the current one, so select() must come first.
 */
#include "views/work_area_source.h"

namespace views {

WorkAreaSource::WorkAreaSource(engine::Workspace& w) : w_(w), area_(w.currentArea()) {}

void WorkAreaSource::select() {
  if (w_.currentArea() != area_) w_.select(area_);
}

long WorkAreaSource::skip(long n) {
  if (n == 0) {
    w_.skip(0);
    return 0;
  }
  long moved = 0;
  if (n > 0) {
    while (moved < n) {
      w_.skip(1);
      if (w_.eof()) {
        // Steps back off the end position, uncounted: from the second-last visible record, skip(5)
        // returns 1.
        w_.skip(-1);
        break;
      }
      ++moved;
    }
    return moved;
  }
  while (moved > n) {
    w_.skip(-1);
    // The failed step is not counted: from the third visible record, skip(-5) returns -2.
    if (w_.bof()) break;
    --moved;
  }
  return moved;
}

void WorkAreaSource::goTop() { w_.goTop(); }
void WorkAreaSource::goBottom() { w_.goBottom(); }
long WorkAreaSource::recno() const { return w_.recno(); }
bool WorkAreaSource::eof() const { return w_.eof(); }
void WorkAreaSource::go(long recno) { w_.go(recno); }
void WorkAreaSource::goEnd() { w_.go(w_.reccount() + 1); }

}  // namespace views
