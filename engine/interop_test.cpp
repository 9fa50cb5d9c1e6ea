// Tables written by this engine read back by independent dBASE readers (Debian's
// python3-dbfread), and a table written by python3-dbf read by this engine.
#include <gtest/gtest.h>

#include <fstream>

#include "core/cp850.h"
#include "engine/engine_fixture.h"
#include "testing/python_reader.h"

namespace engine::testing {
namespace {

using namespace core::literals;

class InteropTest : public EngineTest {
 protected:
  // The stream closes with the statement, so the script is complete before Python opens it.
  std::string script(const std::string& name, const std::string& text) {
    std::string p = path(name);
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(InteropTest, DbfreadReadsWhatTheEngineWrites) {
  if (!pythonHas("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  const std::string table = path("mix.dbf");
  ASSERT_TRUE(createTable(table, {{"NOME", 'C', 12, 0}, {"QTDE", 'N', 6, 0}, {"PRECO", 'N', 9, 2},
                                  {"DATA", 'D', 8, 0}, {"OK", 'L', 1, 0}}));
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  // The deletion mark is set before unlock, while the appended record is still held.
  auto add = [&](std::string_view nome, double qtde, double preco, core::Date data, bool ok, bool del) {
    ws.append();
    ws.put("NOME", std::string(nome));
    ws.put("QTDE", core::Value::number(qtde, 6, 0));
    ws.put("PRECO", core::Value::number(preco, 9, 2));
    ws.put("DATA", data);
    ws.put("OK", ok);
    if (del) ws.deleteRecord();
    ws.unlock();
  };
  // The name is 14 characters, one byte each in code page 850, for a field of 12: "AÇÚCAR MASCA"
  // is what must come back.
  add("AÇÚCAR MASCAVO"_cp, 12, 1234.5, *core::Date::fromYmd(2026, 12, 15), true, false);
  add("CAFÉ"_cp, -5, 0.01, core::Date(), false, false);
  add("PÃO"_cp, 0, 99999.99, *core::Date::fromYmd(1999, 1, 1), true, true);
  ws.close();

  // Python reads the file after the workspace has closed it: H is the header, F a field, L a live
  // record, D a deleted one. Dates print in ISO form and a missing one as None.
  const std::string py = script("read.py", R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')
print('H', t.header.dbversion, t.header.numrecords, t.header.language_driver)
for f in t.fields: print('F', f.name, f.type, f.length, f.decimal_count)
def f(v): return v.isoformat() if hasattr(v, 'isoformat') else str(v)
for r in t: print('L|' + '|'.join(f(v) for v in r.values()))
for r in t.deleted: print('D|' + '|'.join(f(v) for v in r.values()))
)");
  // The header counts 3 records because the deleted PÃO is still in the file. 1234.50 prints as
  // 1234.5, being a number to Python.
  const std::string expected =
      "H 3 3 2\n"
      "F NOME C 12 0\nF QTDE N 6 0\nF PRECO N 9 2\nF DATA D 8 0\nF OK L 1 0\n"
      "L|AÇÚCAR MASCA|12|1234.5|2026-12-15|True\n"
      "L|CAFÉ|-5|0.01|None|False\n"
      "D|PÃO|0|99999.99|1999-01-01|True\n";
  // Standard error joins the output, so a Python traceback shows up in the failed comparison.
  EXPECT_EQ(commandOutput(std::string(kPython) + " " + py + " " + table + " 2>&1"), expected);
}

TEST_F(InteropTest, EngineReadsWhatPythonDbfWrites) {
  if (!pythonHas("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  const std::string table = path("py.dbf");
  // The third record is marked deleted, not removed, and leaves its date and logical unset.
  const std::string py = script("write.py", R"(import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'NOME C(20); QTDE N(6,0); PRECO N(8,2); DATA D; OK L', dbf_type='db3', codepage='cp850')
t.open(dbf.READ_WRITE)
t.append(('AÇÚCAR', 5, 3.25, datetime.date(2026, 1, 31), True))
t.append(('CAFÉ', -2, 0.5, None, False))
t.append(('APAGADO', 1, 1, None, None))
dbf.delete(t[2])
t.close()
print('ok')
)");
  ASSERT_EQ(commandOutput(std::string(kPython) + " -W ignore " + py + " " + table + " 2>&1"), "ok\n");
  Workspace ws;
  ws.use(table, OpenMode::Shared);
  ASSERT_TRUE(ws.used());
  EXPECT_EQ(ws.reccount(), 3);
  // Fields count from 1: number 3 is PRECO, N(8,2).
  EXPECT_EQ(ws.fieldSpec(3).decimals, 2);
  // Character fields come back padded to their width, here 20, hence the trim.
  EXPECT_EQ(core::trimRight(ws.str("NOME")), "AÇÚCAR"_cp);
  EXPECT_EQ(ws.num("QTDE"), 5);
  EXPECT_EQ(ws.num("PRECO"), 3.25);
  EXPECT_EQ(ws.date("DATA"), *core::Date::fromYmd(2026, 1, 31));
  EXPECT_TRUE(ws.logical("OK"));
  EXPECT_FALSE(ws.deleted());
  ws.skip();
  EXPECT_EQ(core::trimRight(ws.str("NOME")), "CAFÉ"_cp);
  EXPECT_EQ(ws.num("QTDE"), -2);
  EXPECT_TRUE(ws.date("DATA").empty());
  EXPECT_FALSE(ws.logical("OK"));
  ws.skip();
  EXPECT_TRUE(ws.deleted());
  // The engine now adds a record to a file that another writer made, and that writer's library
  // must still be able to read it.
  ws.append();
  ws.put("NOME", "NOVO");
  ws.unlock();
  ws.close();

  // Python counts from 0, so t[3] is the fourth record; the length 4 includes the deleted one.
  const std::string check = script("check.py", R"(import sys, dbf
t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)
print(len(t), t[3].nome.strip())
)");
  EXPECT_EQ(commandOutput(std::string(kPython) + " -W ignore " + check + " " + table + " 2>&1"), "4 NOVO\n");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine::testing
