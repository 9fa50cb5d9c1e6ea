// The data source of a browse grid: an ordered view of records (a table under its filter, or a
// list in memory) with a record pointer. The grid never reads a table itself: it keeps the
// record numbers of the rows it shows, moves the pointer through its source and reads the
// current record through its columns (browse_grid.h). The sources over tables are in
// views/.
#pragma once

namespace toolkit {

class GridSource {
 public:
  virtual ~GridSource() = default;

  // Makes this source's records the ones the columns read and the pointer moves over (a
  // grid's callback may have made other data current meanwhile).
  virtual void select() = 0;

  // Moves the pointer by n rows of the view (n may be 0, which reads the current record again,
  // or negative) and answers the rows actually moved, with n's sign. Stepping past the last or
  // the first visible record stops on it, unless the source shows the end position as a row.
  virtual long skip(long n) = 0;
  virtual void goTop() = 0;
  virtual void goBottom() = 0;

  // The current record's number; past the last record the pointer is on the end position
  // (eof), whose number is the count of records plus one.
  virtual long recno() const = 0;
  virtual bool eof() const = 0;
  // To a record by number, or to the end position.
  virtual void go(long recno) = 0;
  virtual void goEnd() = 0;
};

}  // namespace toolkit
