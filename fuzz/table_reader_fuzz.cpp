// The table reader over arbitrary bytes: the input is written as a table file and opened the
// way the program opens its tables at start-up (exclusive and compacted, then shared under the
// not-deleted filter, a blank record appended to an empty table), and every record and field
// is read forwards and backwards, before and after the compaction. A damaged file must be
// answered through the error hook, never refused in silence; nothing may crash or read outside
// the file; a table read without a failure compacts into one that opens cleanly and holds
// exactly its live records.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/error_hook.h"
#include "engine/workspace.h"

namespace {

// One scratch folder per process, in memory where the machine offers it.
const std::string& tablePath() {
  static const std::string path = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = base + "/estoque-fuzz-table.XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    static const std::string toRemove = folder;
    std::atexit([] { std::filesystem::remove_all(toRemove); });
    return folder + "/tabela.dbf";
  }();
  return path;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void readFields(engine::Workspace& ws) {
  const int count = ws.fieldCount();
  for (int pos = 1; pos <= count; ++pos) {
    const engine::FieldSpec& def = ws.fieldSpec(pos);
    const core::Value value = ws.fieldGet(pos);
    (void)value.natural();
    const std::string name = ws.fieldName(pos);
    if (ws.fieldPos(name) != pos) continue;  // a name repeated in a damaged file: the first answers
    const std::string_view stored = ws.view(name);
    if (stored.size() != static_cast<std::size_t>(def.width)) std::abort();
    volatile unsigned sum = 0;
    for (char c : stored) sum = sum + static_cast<unsigned char>(c);  // every byte is readable
    (void)ws.str(name);
  }
  (void)ws.deleted();
}

void readAll(engine::Workspace& ws) {
  for (ws.goTop(); !ws.eof(); ws.skip()) readFields(ws);
  readFields(ws);  // the end position reads as blanks
  for (ws.goBottom(); !ws.bof(); ws.skip(-1)) readFields(ws);
  ws.go(ws.reccount());
  readFields(ws);
  ws.skip(0);
}

// Opens shared, reads everything, then again under the resting filter; answers the number of
// live records the forward scan met (-1 when the open failed).
long openShared(engine::Workspace& ws, const std::string& path) {
  ws.use(path, engine::OpenMode::Shared);
  if (!ws.used()) return -1;
  long live = 0;
  for (ws.goTop(); !ws.eof(); ws.skip()) live += ws.deleted() ? 0 : 1;
  readAll(ws);
  ws.setFilter([&ws] { return !ws.deleted(); }, "!deleted()");
  readAll(ws);
  ws.locate([&ws] { return ws.recno() == ws.reccount(); });
  return live;
}

int raised = 0;  // failures handed to the error hook

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Failures are answered with the operation's default, as the error dialog's "Ignorar" does.
  engine::setErrorHook([](const engine::ErrorInfo&) {
    ++raised;
    return engine::ErrorAnswer::Default;
  });
  raised = 0;
  const std::string& path = tablePath();
  writeFile(path, data, size);
  {
    engine::Workspace ws;
    const long live = openShared(ws, path);
    ws.close();
    if (live < 0 && raised == 0 && !engine::networkError()) std::abort();  // refused in silence
    const bool readCleanly = live >= 0 && raised == 0;

    ws.use(path, engine::OpenMode::Exclusive);
    if (ws.used()) ws.pack();
    ws.close();

    // A table read without a failure compacts into one that opens without a failure and
    // holds exactly its live records.
    const long after = openShared(ws, path);
    if (readCleanly && raised == 0 && (after != live || ws.reccount() != live)) std::abort();
    if (ws.used() && ws.reccount() == 0) {
      ws.append();
      ws.unlock();
      readAll(ws);
    }
  }
  engine::setNetworkError(false);
  return 0;
}
