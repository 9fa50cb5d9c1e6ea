// Test support: a station's random work on a shop of numbered goods (sales and inflows booked
// as the note screen books them, sales cancelled with their goods given back, goods added with
// a new code), and the checks a shop of such work must pass at any consistent instant: every
// stock equals its start plus its booked inflows minus its booked sales, and no goods code is
// taken twice. Header only: the soak run and the tests of the backup snapshot include it.
#pragma once

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/cp850.h"
#include "movements/booking.h"
#include "registers/register_pattern.h"
#include "store/catalogue.h"
#include "store/locks.h"

namespace movements::testing {

inline constexpr int kWorkGoods = 12;
inline constexpr double kStartStock = 500000;

inline std::string workGoodsName(int i) { return "ITEM " + std::to_string(i); }

// The goods ITEM 1..kWorkGoods with their start stock, and the client, in tables open in `w`.
inline void seedWork(engine::Workspace& w) {
  w.select(store::kEstoque);
  for (int i = 1; i <= kWorkGoods; ++i) {
    w.append([&] {
      w.put("CODIGO", core::Value::number(i));
      w.put("NOME", workGoodsName(i));
      w.put("QTDE", core::Value::number(kStartStock));
    });
    w.unlock();
  }
  w.select(store::kCliente);
  w.append([&] { w.put("NOME", "CLIENTE"); });
  w.unlock();
}

inline long workGoodsRecno(engine::Workspace& w, const std::string& name) {
  w.select(store::kEstoque);
  w.locate([&] { return engine::equalsNonExact(w.view("NOME"), name); });
  return w.found() ? w.recno() : 0;
}

enum class WorkLine { Sale, Inflow };

// A line of a note appended whole, locked, booked as the note screen's F1 does.
inline void bookWorkLine(engine::Workspace& w, WorkLine kind, std::mt19937& rng) {
  const bool sale = kind == WorkLine::Sale;
  const int item = 1 + static_cast<int>(rng() % kWorkGoods);
  const std::string name = workGoodsName(item);
  const long goods = workGoodsRecno(w, name);
  const auto qtde = static_cast<double>(1 + rng() % 5);
  const int area = sale ? store::kSaida : store::kEntradas;
  w.select(area);
  w.append([&] {
    w.put("MERCADORIA", name);
    w.put("QTDE", core::Value::number(qtde));
    w.put("NUMERO", "00000001");
    if (sale) {
      w.put("MERCACOD", core::Value::number(item));
      w.put("CLIENTE", "CLIENTE");
      w.put("PAGA", "N");
    } else {
      w.put("PRECOCUST", core::Value::number(static_cast<double>(1 + rng() % 50)));
    }
  });
  store::R_LOCK(w);
  if (sale)
    bookSale(w, 1, goods);
  else
    bookInflow(w, goods);
  w.select(area);
  store::U_LOCK(w);
}

// A sale line picked at random cancelled as the cancellation screen does: locked, read again,
// and when still live and booked, deleted with its quantity given back to its goods.
inline void cancelWorkLine(engine::Workspace& w, std::mt19937& rng) {
  w.select(store::kSaida);
  const long count = w.reccount();
  if (count == 0) return;
  w.go(1 + static_cast<long>(rng() % static_cast<unsigned long>(count)));
  if (w.eof()) return;  // a deleted line: hidden by the resting view
  store::R_LOCK(w);
  if (!w.deleted() && w.logical("BAIXA")) {
    const long goods = workGoodsRecno(w, std::string(core::trimRight(w.str("MERCADORIA"))));
    w.select(store::kSaida);
    cancelSale(w, goods);
  }
  w.select(store::kSaida);
  store::U_LOCK(w);
}

// One piece of work picked at random: a sale, an inflow, a cancellation or a new goods code.
inline void doSomeWork(engine::Workspace& w, std::mt19937& rng) {
  const auto pick = static_cast<unsigned>(rng() % 10);
  if (pick < 5) {
    bookWorkLine(w, WorkLine::Sale, rng);
  } else if (pick < 7) {
    bookWorkLine(w, WorkLine::Inflow, rng);
  } else if (pick < 8) {
    cancelWorkLine(w, rng);
  } else {
    w.select(store::kEstoque);
    long code = 0;
    if (registers::appendWithCode(code)) {
      store::R_LOCK(w);
      w.put("NOME", "NOVO " + std::to_string(code));
      store::U_LOCK(w);
    }
  }
}

// Stock moved by goods name outside the note lines (quick movements): the sum of those released,
// and those cut by a kill between their start and their release, which may or may not have landed.
struct OtherMovements {
  std::map<std::string, double> released;
  std::map<std::string, std::vector<double>> uncertain;
};

// Whether some of the uncertain movements add up to `difference`.
inline bool someAddUpTo(double difference, const std::vector<double>& uncertain) {
  std::set<double> sums{0};
  for (double v : uncertain) {
    std::set<double> more = sums;
    for (double s : sums) more.insert(s + v);
    sums = more;
  }
  return sums.count(difference) > 0;
}

struct WorkCheck {
  std::vector<std::string> faults;
  long sales = 0, inflows = 0, unbooked = 0, codes = 0;
};

// The checks over the tables open in `w` (after their start-up, which finishes what killed
// stations left), with the stock that `moved` outside the note lines.
inline WorkCheck checkWork(engine::Workspace& w, const OtherMovements& moved = {}) {
  WorkCheck c;
  std::map<std::string, double> expected;
  for (int i = 1; i <= kWorkGoods; ++i) expected[workGoodsName(i)] = kStartStock;
  for (const auto& [name, net] : moved.released) expected[name] += net;
  for (int area : {store::kSaida, store::kEntradas}) {
    w.select(area);
    for (w.goTop(); !w.eof(); w.skip()) {
      if (!w.logical("BAIXA")) {
        ++c.unbooked;
        continue;
      }
      const std::string name(core::trimRight(w.str("MERCADORIA")));
      expected[name] += area == store::kSaida ? -w.num("QTDE") : w.num("QTDE");
      ++(area == store::kSaida ? c.sales : c.inflows);
    }
  }
  std::set<long> codes;
  w.select(store::kEstoque);
  char line[160];
  for (w.goTop(); !w.eof(); w.skip()) {
    const long code = static_cast<long>(w.num("CODIGO"));
    if (!codes.insert(code).second) {
      std::snprintf(line, sizeof line, "goods code %ld taken twice", code);
      c.faults.push_back(line);
    }
    const std::string name(core::trimRight(w.str("NOME")));
    auto it = expected.find(name);
    const auto cut = moved.uncertain.find(name);
    const std::vector<double> none;
    if (it != expected.end() && !someAddUpTo(w.num("QTDE") - it->second, cut == moved.uncertain.end() ? none : cut->second)) {
      std::snprintf(line, sizeof line, "%s holds %.0f, its lines and movements say %.0f", name.c_str(), w.num("QTDE"), it->second);
      c.faults.push_back(line);
    }
  }
  c.codes = static_cast<long>(codes.size());
  return c;
}

}  // namespace movements::testing
