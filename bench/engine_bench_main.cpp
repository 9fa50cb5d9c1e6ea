// Table engine figures on shop-sized tables: engine_bench FOLDER
// Builds (or reuses) FOLDER/saida.dbf with 1,000,000 sale lines and FOLDER/estoque.dbf with
// 200,000 goods, then prints one line per figure, each beside the raw speed of reading the
// same file into memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/dbf_format.h"
#include "engine/table_writer.h"
#include "engine/workspace.h"

namespace {

using engine::FieldSpec;
using engine::Workspace;

constexpr long kSaleLines = 1000000;
constexpr long kGoods = 200000;
constexpr int kRuns = 15;

const std::vector<FieldSpec> kSaidaFields = {
    {"FUNCOD", 'N', 4, 0},     {"DATAMOV", 'D', 8, 0},   {"TIPO", 'C', 7, 0},    {"CLIENTE", 'C', 50, 0},
    {"CODIGO", 'N', 6, 0},     {"VENCIMENTO", 'D', 8, 0}, {"NUMERO", 'C', 8, 0}, {"PAGA", 'C', 1, 0},
    {"MERCADORIA", 'C', 50, 0}, {"MERCACOD", 'N', 6, 0},  {"XPRECO", 'N', 10, 2}, {"QTDE", 'N', 6, 0},
    {"DESCONTO", 'N', 3, 0},   {"BAIXA", 'L', 1, 0}};

const std::vector<FieldSpec> kEstoqueFields = {
    {"CODIGO", 'N', 6, 0},     {"NOME", 'C', 50, 0},     {"TIPO", 'C', 1, 0},     {"UM", 'C', 3, 0},
    {"QTDE", 'N', 7, 0},       {"XPRECO", 'N', 10, 2},   {"PRECOCUSTO", 'N', 10, 2}, {"PROMOCAO", 'N', 3, 0},
    {"FORNECEDOR", 'N', 6, 0}, {"VENCIMENTO", 'D', 8, 0}, {"PERECIVEL", 'C', 1, 0}, {"ESTOMIN", 'N', 10, 0},
    {"ESTOMAX", 'N', 10, 0},   {"GRUPO", 'C', 32, 0},    {"LOCAL", 'C', 5, 0},    {"CODFORNEC", 'C', 15, 0},
    {"UV", 'D', 8, 0}};

// Seconds of processor time of this process. The machine may be shared: time spent waiting
// for a processor is not the engine's cost, and would make every figure swing with the load.
double now() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Elapsed seconds, for figures that wait on the disk (fsync), which processor time leaves out.
double wallNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

double fileMb(const std::string& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return static_cast<double>(st.st_size) / 1e6;
}

// Seconds to read the whole file into memory once, in large chunks.
double rawReadOnce(const std::string& p) {
  static std::vector<char> buf(1 << 20);
  int fd = open(p.c_str(), O_RDONLY);
  double t = now();
  while (read(fd, buf.data(), buf.size()) > 0) {
  }
  t = now() - t;
  close(fd);
  return t;
}

// The best of several raw reads (the page cache warmed by the first).
double rawReadSeconds(const std::string& p) {
  double best = 1e9;
  for (int pass = 0; pass < kRuns; ++pass) best = std::min(best, rawReadOnce(p));
  return best;
}

// Writes records straight through the table writer: field values put into a record buffer.
template <typename Fill>
void build(const std::string& p, const std::vector<FieldSpec>& fields, long count, Fill fill) {
  if (exists(p)) return;
  std::printf("building %s (%ld records)...\n", p.c_str(), count);
  engine::TableWriter writer;
  if (!writer.begin(p, fields).ok()) std::exit(1);
  std::vector<int> offsets;
  int offset = 1;
  for (const auto& f : fields) offsets.push_back(offset), offset += f.width;
  std::string rec(static_cast<std::size_t>(offset), ' ');
  auto put = [&](int i, const core::Value& v) { engine::encodeField(fields[static_cast<std::size_t>(i)], v, &rec[static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)])]); };
  for (long n = 1; n <= count; ++n) {
    rec.assign(rec.size(), ' ');
    fill(n, put);
    if (!writer.add(rec.data()).ok()) std::exit(1);
  }
  if (!writer.finish(engine::OnExisting::Replace).ok()) std::exit(1);
}

std::string clientName(long n) { return "CLIENTE NUMERO " + std::to_string(n % 997); }
std::string goodsName(long n) {
  // Scrambled so the name order differs from the file order; the last record is unique.
  return n == kGoods ? std::string("PRODUTO ZZ FINAL") : "produto " + std::to_string((n * 7919) % kGoods) + " ITEM";
}

void buildTables(const std::string& saida, const std::string& estoque) {
  const auto day = *core::Date::fromYmd(2026, 12, 15);
  build(saida, kSaidaFields, kSaleLines, [&](long n, auto put) {
    put(0, core::Value::number(static_cast<double>(n % 50), 4, 0));
    put(1, day.plusDays(-(n % 365)));
    put(2, "NOTA");
    put(3, clientName(n));
    put(4, core::Value::number(static_cast<double>(n % 997), 6, 0));
    put(5, day.plusDays(n % 60));
    put(6, std::to_string(10000000 + n / 5));
    put(7, n % 4 == 0 ? "N" : "S");
    put(8, goodsName(n % kGoods + 1));
    put(9, core::Value::number(static_cast<double>(n % kGoods), 6, 0));
    put(10, core::Value::number(static_cast<double>(n % 10000) / 7.0, 10, 2));
    put(11, core::Value::number(static_cast<double>(n % 20 + 1), 6, 0));
    put(12, core::Value::number(static_cast<double>(n % 10), 3, 0));
    put(13, n % 2 == 0);
  });
  build(estoque, kEstoqueFields, kGoods, [&](long n, auto put) {
    put(0, core::Value::number(static_cast<double>(n), 6, 0));
    put(1, goodsName(n));
    put(2, "T");
    put(3, "UN");
    put(4, core::Value::number(static_cast<double>(n % 500), 7, 0));
    put(5, core::Value::number(static_cast<double>(n % 9000) / 3.0, 10, 2));
    put(6, core::Value::number(static_cast<double>(n % 9000) / 4.0, 10, 2));
    put(7, core::Value::number(0, 3, 0));
    put(8, core::Value::number(static_cast<double>(n % 300), 6, 0));
    put(9, day.plusDays(n % 400));
    put(10, n % 3 == 0 ? "S" : "N");
    put(11, core::Value::number(10, 10, 0));
    put(12, core::Value::number(100, 10, 0));
    put(13, std::string("GRUPO ") + std::to_string(n % 40));
    put(14, std::string("A-") + std::to_string(n % 99));
    put(15, std::string("F") + std::to_string(n));
    put(16, day);
  });
}

// The best of several runs of the engine and of the raw read of its file, taken in turns: the
// best run is the engine's own cost, and on a shared machine, whose speed swings by half from
// one second to the next, a ratio means something only when both sides ran side by side.
struct Timing {
  double seconds = 1e9, rawSeconds = 1e9;
};
template <typename Run>
Timing againstRawRead(const std::string& file, Run run) {
  Timing best;
  for (int i = 0; i < kRuns; ++i) {
    best.rawSeconds = std::min(best.rawSeconds, rawReadOnce(file));
    double t = now();
    run();
    best.seconds = std::min(best.seconds, now() - t);
  }
  return best;
}

template <typename Run>
double best(Run run) {
  double fastest = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    double t = now();
    run();
    fastest = std::min(fastest, now() - t);
  }
  return fastest;
}

void report(const char* what, Timing t, double mb, const std::string& extra) {
  const double seconds = t.seconds, rawSeconds = t.rawSeconds;
  std::printf("%-44s %8.3f s %9.1f MB/s   raw read %9.1f MB/s   ratio %.2f   %s\n", what, seconds, mb / seconds,
              mb / rawSeconds, rawSeconds / seconds, extra.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: engine_bench FOLDER [scan|locate|locks|sort|pack]...\n");
    return 2;
  }
  auto wanted = [&](const char* figure) {
    if (argc == 2) return true;
    for (int i = 2; i < argc; ++i)
      if (std::string(argv[i]) == figure) return true;
    return false;
  };
  const std::string folder = argv[1];
  const std::string saida = folder + "/saida.dbf", estoque = folder + "/estoque.dbf";
  buildTables(saida, estoque);
  const double saidaMb = fileMb(saida), estoqueMb = fileMb(estoque);
  double load[3] = {};
  getloadavg(load, 3);
  std::printf("times are processor time of this process, best of %d runs (sort, pack: elapsed); load average %.2f\n", kRuns, load[0]);
  Workspace ws;

  if (wanted("scan")) {  // Filtered scan: one client's unpaid lines, under the not-deleted condition.
    ws.use(saida, engine::OpenMode::Shared);
    const std::string client = clientName(500);
    long visible = 0;
    auto scan = [&] {
      visible = 0;
      for (ws.goTop(); !ws.eof(); ws.skip()) ++visible;
    };
    ws.setFilter([&] { return !ws.deleted() && engine::equalsNonExact(ws.str("CLIENTE"), client) && ws.str("PAGA") == "N"; },
                 "!deleted() .and. CLIENTE = client .and. PAGA = 'N'");
    Timing t = againstRawRead(saida, scan);
    report("filtered scan of saida, condition on str()", t, saidaMb,
           std::to_string(visible) + " visible of " + std::to_string(ws.reccount()));
    ws.setFilter([&] { return !ws.deleted() && engine::equalsNonExact(ws.view("CLIENTE"), client) && ws.view("PAGA") == "N"; },
                 "!deleted() .and. CLIENTE = client .and. PAGA = 'N'");
    t = againstRawRead(saida, scan);
    report("filtered scan of saida, condition on view()", t, saidaMb,
           std::to_string(visible) + " visible");
    const engine::FieldRef cliente = ws.field("CLIENTE"), paga = ws.field("PAGA");
    ws.setFilter([&] { return !ws.deleted() && engine::equalsNonExact(cliente.stored(), client) && paga.stored() == "N"; },
                 "!deleted() .and. CLIENTE = client .and. PAGA = 'N'");
    t = againstRawRead(saida, scan);
    report("filtered scan of saida, condition on handles", t, saidaMb,
           std::to_string(visible) + " visible");
    // A browse screen: the first record and the 19 after it, as a grid shows them.
    ws.clearFilter();
    const int screens = 2000;
    const double seconds = best([&] {
      for (int i = 0; i < screens; ++i) {
        ws.goTop();
        for (int k = 0; k < 19; ++k) ws.skip();
      }
    });
    std::printf("%-44s %8.1f us per screen\n", "screen from the top (goTop + 19 skips)", seconds / screens * 1e6);
    ws.close();
  }
  if (wanted("locate")) {  // Locate by a substring of NOME that only the last record holds.
    ws.use(estoque, engine::OpenMode::Shared);
    ws.setFilter([&] { return !ws.deleted(); }, "!deleted()");
    auto locate = [&] { ws.locate([&] { return engine::contains("ZZ FINAL", ws.str("NOME")); }); };
    Timing t = againstRawRead(estoque, locate);
    report("locate by substring of NOME, on str()", t, estoqueMb,
           "found record " + std::to_string(ws.recno()) + (ws.found() ? "" : " (NOT FOUND)"));
    auto locateView = [&] { ws.locate([&] { return engine::contains("ZZ FINAL", ws.view("NOME")); }); };
    t = againstRawRead(estoque, locateView);
    report("locate by substring of NOME, on view()", t, estoqueMb,
           "found record " + std::to_string(ws.recno()) + (ws.found() ? "" : " (NOT FOUND)"));
    const engine::FieldRef nome = ws.field("NOME");
    auto locateHandle = [&] { ws.locate([&] { return engine::contains("ZZ FINAL", nome.stored()); }); };
    t = againstRawRead(estoque, locateHandle);
    report("locate by substring of NOME, on a handle", t, estoqueMb,
           "found record " + std::to_string(ws.recno()) + (ws.found() ? "" : " (NOT FOUND)"));
    ws.close();
  }
  if (wanted("locks")) {  // Lock and unlock pairs on varying records.
    ws.use(estoque, engine::OpenMode::Shared);
    const long pairs = 200000;
    double t = now();
    for (long i = 0; i < pairs; ++i) {
      ws.go(1 + (i * 37) % kGoods);
      ws.rlock();
      ws.unlock();
    }
    double s = now() - t;
    std::printf("%-44s %8.3f s %9.0f pairs/s (go + rlock + unlock)\n", "lock/unlock pairs", s, pairs / s);
    t = now();
    ws.go(10);
    for (long i = 0; i < pairs; ++i) {
      ws.rlock();
      ws.unlock();
    }
    s = now() - t;
    std::printf("%-44s %8.3f s %9.0f pairs/s (rlock + unlock)\n", "lock/unlock pairs on one record", s, pairs / s);
    ws.close();
    // The floor set by the machine: the bare lock and unlock calls, and an empty system call.
    int fd = open(estoque.c_str(), O_RDWR);
    t = now();
    for (long i = 0; i < pairs; ++i) {
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = 0x40000000 + i;
      fl.l_len = 1;
      fcntl(fd, F_OFD_SETLK, &fl);
      fl.l_type = F_UNLCK;
      fcntl(fd, F_OFD_SETLK, &fl);
    }
    s = now() - t;
    close(fd);
    std::printf("%-44s %8.3f s %9.0f pairs/s (two fcntl calls, no re-read)\n", "  machine floor: bare OFD lock/unlock", s, pairs / s);
    t = now();
    for (long i = 0; i < pairs; ++i) getppid();
    s = now() - t;
    std::printf("%-44s %8.3f us per call\n", "  machine floor: empty system call", s / pairs * 1e6);
  }
  if (wanted("sort")) {  // Sort of the goods by NOME ignoring case.
    ws.use(estoque, engine::OpenMode::Exclusive);
    double t = wallNow();
    ws.sortTo(folder + "/backup.dbf", {{"NOME", true, false}});
    report("sort of estoque by NOME /c (elapsed, fsync)", {wallNow() - t, rawReadSeconds(estoque)}, estoqueMb, "into backup.dbf");
    ws.close();
  }
  if (wanted("pack")) {  // Pack of a copy of saida with every tenth line deleted.
    const std::string copy = folder + "/saida_pack.dbf";
    engine::eraseFile(copy);
    engine::copyFile(saida, copy);
    ws.use(copy, engine::OpenMode::Exclusive);
    for (long n = 10; n <= ws.reccount(); n += 10) {
      ws.go(n);
      ws.deleteRecord();
    }
    ws.goTop();
    double t = wallNow();
    ws.pack();
    report("pack of saida, 10% deleted (elapsed, fsync)", {wallNow() - t, rawReadSeconds(saida)}, saidaMb, std::to_string(ws.reccount()) + " records left");
    ws.close();
    engine::eraseFile(copy);
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%-44s %8.1f MB\n", "peak memory (maxrss)", static_cast<double>(ru.ru_maxrss) / 1024.0);
  return 0;
}
