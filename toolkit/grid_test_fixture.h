// Test fixture of the browse grid: the grid screen fixture plus goods in memory (NOME
// "ITEM01".."ITEMnn", CODIGO 1..nn) as the grid's data source.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/value.h"
#include "toolkit/grid_screen_fixture.h"
#include "toolkit/grid_source.h"

namespace toolkit {

// Goods in memory whose record pointer moves as a table's filtered view does: records
// numbered from 1, the end position after the last one (its number the count plus one), a
// step back before the first visible record stopping on it with the beginning marked.
class MemoryGoods : public GridSource {
 public:
  struct Item {
    std::string name;  // NOME, C 10
    int code = 0;      // CODIGO, N 5
  };
  std::vector<Item> items;
  std::function<bool(const Item&)> filter;  // empty: every item is visible
  long rowsSkipped = 0;                     // rows asked of skip, either way, in all

  void select() override {}
  // Steps one record at a time and stops on the first and the last visible record.
  long skip(long n) override {
    rowsSkipped += n < 0 ? -n : n;
    long moved = 0;
    if (n > 0) {
      while (moved < n) {
        next();
        if (eof()) {
          previous();
          break;
        }
        ++moved;
      }
    } else {
      while (moved > n) {
        previous();
        if (bof_) break;
        --moved;
      }
    }
    return moved;
  }
  void goTop() override { go(firstVisibleFrom(1, 1)); }
  void goBottom() override { go(firstVisibleFrom(count(), -1)); }
  long recno() const override { return recno_; }
  bool eof() const override { return recno_ > count(); }
  void go(long recno) override {
    recno_ = recno < 1 || recno > count() ? count() + 1 : recno;
    bof_ = false;
  }
  void goEnd() override { go(count() + 1); }

  // The current record's fields as the grid's columns read them; blank at the end position.
  core::Value name() const { return core::Value(pad(eof() ? std::string() : current().name, 10)); }
  core::Value code() const { return core::Value::number(eof() ? 0 : current().code, 5, 0); }

 private:
  long count() const { return static_cast<long>(items.size()); }
  const Item& current() const { return items[static_cast<std::size_t>(recno_ - 1)]; }
  bool visible(long r) const { return !filter || filter(items[static_cast<std::size_t>(r - 1)]); }
  // The first visible record from `from` on in the direction `step`; the end position when none.
  long firstVisibleFrom(long from, int step) const {
    for (long r = from; r >= 1 && r <= count(); r += step)
      if (visible(r)) return r;
    return count() + 1;
  }
  void next() {
    if (!eof()) go(firstVisibleFrom(recno_ + 1, 1));
  }
  void previous() {
    const long before = eof() ? count() : recno_ - 1;
    const long found = firstVisibleFrom(before, -1);
    if (found <= count()) return go(found);
    if (!eof()) go(firstVisibleFrom(1, 1));  // before the first visible record: it stays on it
    bof_ = true;
  }
  static std::string pad(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
  }

  long recno_ = 1;
  bool bof_ = false;
};

class GridTest : public GridScreenTest {
 protected:
  // The goods with `count` items, standing on the first.
  void makeGoods(int count) {
    for (int i = 1; i <= count; ++i) goods.items.push_back({itemName(i), i});
    goods.goTop();
  }

  MemoryGoods goods;
};

}  // namespace toolkit
