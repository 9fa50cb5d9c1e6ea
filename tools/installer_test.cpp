/*
 * Runs the installer against a temporary folder and reads the result back through the engine,
 * through libjpeg and, where it is present, through a Python reader. The fixture fixes today's
 * date, collects engine errors and offers run(), which installs, and records(), which returns a
 * whole table as text. The tests cover an empty shop, files already in place, the links between
 * the sample tables, the command line, the source of the wallpaper and a folder that cannot be
 * made.
 */
#include "tools/installer.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "core/clock.h"
#include "core/cp850.h"
#include "engine/error_hook.h"
#include "engine/host_path.h"
#include "engine/workspace.h"
#include "store/catalogue.h"
#include "testing/python_reader.h"
#include "testing/temp_folder.h"
#include "tools/data_folder.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using engine::OpenMode;
using engine::Workspace;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstallerTest : public ::testing::Test {
 protected:
  // The sample dates count from core::clock(), so the fixed date makes them the same on each run.
  // The hook answers Default and records the error, so that a test can require errors_ to be
  // empty.
  void SetUp() override {
    shop_ = folder_.file("loja");
    core::setClock(&clock_);
    engine::setErrorHook([this](const engine::ErrorInfo& info) {
      errors_.push_back(info.description + " " + info.fileName);
      return engine::ErrorAnswer::Default;
    });
  }
  // The clock pointer and the hook's captured this both refer to this fixture, so they must be
  // reset before the object goes away.
  void TearDown() override {
    engine::setErrorHook({});
    core::setClock(nullptr);
  }

  // Emptying the streams lets a test run twice and look at the second output alone. The three
  // values are folder, demo and help; dataFolder stays empty, so the wallpaper is drawn and an
  // installation on the machine cannot influence the test.
  int run(bool demo) {
    out_.str("");
    err_.str("");
    return install({shop_, demo, false}, out_, err_);
  }

  // Opens a table of the installed shop in its own area of ws.
  void open(Workspace& ws, int area) {
    ws.select(area);
    ws.use((fs::path(shop_) / engine::hostPath(store::tableDef(area).path)).string(), OpenMode::Shared);
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(ws.used()) << store::tableDef(area).alias;
  }

  // Every record of an area: field name -> trimmed value as shown.
  std::vector<std::map<std::string, std::string>> records(int area) {
    Workspace ws;
    open(ws, area);
    std::vector<std::map<std::string, std::string>> out;
    for (ws.goTop(); !ws.eof(); ws.skip()) {
      std::map<std::string, std::string> r;
      for (int i = 1; i <= ws.fieldCount(); ++i)
        r[ws.fieldName(i)] = std::string(core::trim(ws.fieldGet(i).natural()));
      // Not a field: the record number under a key of its own, so that a test can compare it with
      // CODIGO.
      r["#"] = std::to_string(ws.recno());
      out.push_back(r);
    }
    return out;
  }

  core::ManualClock clock_{*core::Date::fromYmd(2026, 12, 15)};
  core::testing::TempFolder folder_{"estoque-instalar", core::testing::TempFolder::Storage::Memory};
  std::string shop_;
  std::ostringstream out_, err_;
  std::vector<std::string> errors_;
};

TEST_F(InstallerTest, CreatesTheTenEmptyTablesWithTheirLayoutAndTheWallpaper) {
  ASSERT_EQ(run(false), 0) << err_.str();
  EXPECT_EQ(out_.str().find("já existe"), std::string::npos) << out_.str();
  for (const store::TableDef& t : store::catalogue()) {
    SCOPED_TRACE(t.alias);
    Workspace ws;
    open(ws, t.area);
    EXPECT_EQ(ws.reccount(), 0);
    ASSERT_EQ(ws.fieldCount(), static_cast<int>(t.fields.size()));
    for (int i = 1; i <= ws.fieldCount(); ++i) {
      const engine::FieldSpec& want = t.fields[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(ws.fieldSpec(i).name, want.name);
      EXPECT_EQ(ws.fieldSpec(i).type, want.type);
      EXPECT_EQ(ws.fieldSpec(i).width, want.width);
      EXPECT_EQ(ws.fieldSpec(i).decimals, want.decimals);
    }
  }
  // The wallpaper decodes as a 640x480 colour JPEG.
  std::FILE* f = std::fopen((fs::path(shop_) / "fundo1.jpg").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  jpeg_start_decompress(&cinfo);
  EXPECT_EQ(cinfo.output_width, 640u);
  EXPECT_EQ(cinfo.output_height, 480u);
  EXPECT_EQ(cinfo.output_components, 3);
  std::vector<JSAMPLE> row(cinfo.output_width * 3);
  JSAMPROW rows[] = {row.data()};
  while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
  // libjpeg needs all rows to have been read by now, which is why the loop above decodes the
  // picture although no pixel is compared.
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(InstallerTest, NeverOverwritesAndSaysWhatItKept) {
  fs::create_directories(fs::path(shop_) / "dados");
  const fs::path client = fs::path(shop_) / "dados" / "cliente.dbf";
  const fs::path wallpaper = fs::path(shop_) / "fundo1.jpg";
  // Plain text and no table, so anything written to it would show. The temporary stream closes at
  // the end of the statement, which puts the text on disk before the installer runs.
  std::ofstream(client) << "our own clients";
  std::ofstream(wallpaper) << "our own picture";
  ASSERT_EQ(run(true), 0) << err_.str();
  // Position 0 shows that these two lines come first and together, so no other table was reported
  // as kept.
  EXPECT_EQ(out_.str().find("Tabela mantida (já existe): dados/cliente.dbf\n"
                            "Imagem mantida (já existe): fundo1.jpg\n"),
            0u)
      << out_.str();
  EXPECT_EQ(readFile(client), "our own clients");
  EXPECT_EQ(readFile(wallpaper), "our own picture");
  EXPECT_EQ(records(store::kEstoque).size(), 40u) << "the tables created now still get the demo";

  // The second run finds each file in place: ten tables and the wallpaper make 11 kept lines. The
  // goods must not change, as filling them again would append another 40 records.
  const std::string goodsBefore = readFile(fs::path(shop_) / "dados" / "estoque.dbf");
  ASSERT_EQ(run(true), 0);
  int keptLines = 0;
  std::istringstream lines(out_.str());
  for (std::string line; std::getline(lines, line);)
    if (line.find("mantida (já existe)") != std::string::npos) ++keptLines;
  EXPECT_EQ(keptLines, 11);
  EXPECT_EQ(readFile(fs::path(shop_) / "dados" / "estoque.dbf"), goodsBefore);
}

TEST_F(InstallerTest, DemoShopIsConsistentLikeOneTheProgramWouldHaveWritten) {
  ASSERT_EQ(run(true), 0) << err_.str();
  EXPECT_TRUE(errors_.empty());
  const auto goods = records(store::kEstoque);
  const auto clients = records(store::kCliente);
  const auto suppliers = records(store::kFornec);
  const auto employees = records(store::kFuncion);
  EXPECT_EQ(goods.size(), 40u);
  for (const auto* table : {&goods, &clients, &suppliers, &employees}) {
    ASSERT_FALSE(table->empty());
    // Holds only while the tables are filled from empty and in array order.
    for (const auto& r : *table) EXPECT_EQ(r.at("CODIGO"), r.at("#")) << r.at("NOME");
  }
  // Indexes a table by one field. The values point into t and are good only while that table
  // lives; for units and groups only the keys are used.
  auto values = [](const std::vector<std::map<std::string, std::string>>& t, const char* f) {
    std::map<std::string, const std::map<std::string, std::string>*> m;
    for (const auto& r : t) m[r.at(f)] = &r;
    return m;
  };
  const auto goodsByName = values(goods, "NOME");
  const auto clientByCode = values(clients, "CODIGO");
  const auto supplierCodes = values(suppliers, "CODIGO");
  const auto employeeCodes = values(employees, "CODIGO");
  const auto units = values(records(store::kUnidade), "UNIDADE");
  const auto groups = values(records(store::kGrupos), "GRUPO");

  int perishable = 0;
  for (const auto& g : goods) {
    EXPECT_TRUE(units.count(g.at("UM"))) << g.at("NOME");
    EXPECT_TRUE(groups.count(g.at("GRUPO"))) << g.at("NOME");
    EXPECT_TRUE(supplierCodes.count(g.at("FORNECEDOR"))) << g.at("NOME");
    EXPECT_EQ(g.at("NOME"), core::upper(g.at("NOME")));
    if (g.at("PERECIVEL") == "S") {
      ++perishable;
      auto expiry = core::Date::parseDisplay(g.at("VENCIMENTO"));
      ASSERT_TRUE(expiry && !expiry->empty()) << g.at("NOME");
      // The bread is the closest case: 9 days after 15 December is the 24th, and a week before
      // that the 17th, still not earlier than today.
      EXPECT_GE(expiry->plusDays(-7), clock_.today()) << "quiet start-up: " << g.at("NOME");
    } else {
      EXPECT_EQ(g.at("PERECIVEL"), "N");
      EXPECT_EQ(g.at("VENCIMENTO"), "");
    }
  }
  EXPECT_GE(perishable, 2);

  const std::regex cep(R"(\d\d\.\d\d\d-\d\d\d)"), cpf(R"(\d\d\d\.\d\d\d\.\d\d\d-\d\d)"),
      fone(R"(\d\d \d\d\d-\d\d\d\d)");
  for (const auto* people : {&clients, &employees})
    for (const auto& p : *people) {
      EXPECT_TRUE(std::regex_match(p.at("CEP"), cep)) << p.at("CEP");
      EXPECT_TRUE(std::regex_match(p.at("CPF"), cpf)) << p.at("CPF");
      EXPECT_TRUE(std::regex_match(p.at("FONE"), fone)) << p.at("FONE");
    }

  int unpaidBooked = 0;
  for (const auto& s : records(store::kSaida)) {
    ASSERT_TRUE(goodsByName.count(s.at("MERCADORIA"))) << s.at("MERCADORIA");
    // The goods are found by name and then compared by code, so a sale line whose name and number
    // come from different goods is caught.
    EXPECT_EQ(goodsByName.at(s.at("MERCADORIA"))->at("CODIGO"), s.at("MERCACOD"));
    ASSERT_TRUE(clientByCode.count(s.at("CODIGO")));
    const auto& client = *clientByCode.at(s.at("CODIGO"));
    EXPECT_EQ(client.at("NOME"), s.at("CLIENTE"));
    EXPECT_TRUE(employeeCodes.count(s.at("FUNCOD")));
    EXPECT_EQ(s.at("NUMERO").size(), 8u);
    auto moved = core::Date::parseDisplay(s.at("DATAMOV"));
    ASSERT_TRUE(moved && !moved->empty());
    // The settled note is the one that could break this, its date being the sale date moved
    // forward by 12 days: 25 November becomes 7 December.
    EXPECT_LE(*moved, clock_.today());
    // A true BAIXA reads back as T. The unpaid note that is not booked yet is left out here, as
    // its client carries no DEVE mark.
    if (s.at("BAIXA") == "T" && s.at("PAGA") == "N") {
      ++unpaidBooked;
      EXPECT_EQ(client.at("DEVE"), "S") << client.at("NOME");
    }
  }
  EXPECT_GT(unpaidBooked, 0);
  for (const auto& e : records(store::kEntradas)) {
    EXPECT_TRUE(goodsByName.count(e.at("MERCADORIA"))) << e.at("MERCADORIA");
    EXPECT_TRUE(supplierCodes.count(e.at("EMPRESACOD")));
  }
  EXPECT_TRUE(records(store::kOrc).empty());

  const auto config = records(store::kConfig);
  ASSERT_EQ(config.size(), 1u);
  using namespace core::literals;
  EXPECT_EQ(config[0].at("CAB"), std::string("MERCADINHO BOA ESPERANÇA LTDA"_cp));
  EXPECT_FALSE(config[0].at("CAB1").empty());
  EXPECT_FALSE(config[0].at("CAB2").empty());
}

TEST_F(InstallerTest, AnIndependentDbaseReaderReadsTheDemoGoods) {
  if (!engine::testing::pythonHas("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  ASSERT_EQ(run(true), 0);
  const fs::path script = folder_.path() / "read.py";
  // rows[4] is the fifth record, the crystal sugar: its accents show that the text is code page
  // 850, and 30 and 18.49 that the numbers are readable outside the engine.
  std::ofstream(script) << "import sys, dbfread\n"
                           "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
                           "rows = list(t)\n"
                           "print(len(rows), rows[4]['NOME'], rows[4]['QTDE'], rows[4]['XPRECO'])\n";
  const std::string estoque = (fs::path(shop_) / "dados" / "estoque.dbf").string();
  EXPECT_EQ(engine::testing::commandOutput(std::string(engine::testing::kPython) + " " + script.string() + " " + estoque),
            "40 AÇÚCAR CRISTAL 5KG 30 18.49\n");
}

TEST(InstallerArguments, UsageErrorsHelpAndVersionCreateNothing) {
  struct Case { std::vector<const char*> args; int code; std::string out = ""; };
  const Case cases[] = {
      {{}, kUsageError},
      {{"--demo"}, kUsageError},
      {{"a", "b"}, kUsageError},
      {{"--force", "a"}, kUsageError},
      {{"-d", "a"}, kUsageError},
      {{"--help"}, 0, kUsage},
      {{"--version"}, 0, "estoque-instalar " ESTOQUE_VERSION},
      {{"a", "--version"}, 0, "estoque-instalar " ESTOQUE_VERSION},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"estoque-instalar"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_EQ(runInstaller(static_cast<int>(argv.size()), argv.data(), out, err), c.code);
    if (c.code == kUsageError) {
      EXPECT_NE(err.str().find(kUsage), std::string::npos) << err.str();
      EXPECT_TRUE(out.str().empty());
    } else {
      // The help text goes on after the usage line, so only the part up to the first line break is
      // compared.
      EXPECT_EQ(out.str().substr(0, out.str().find('\n')), c.out);
    }
  }
  // The arguments are relative names, so a folder made by mistake would appear in the current
  // directory.
  EXPECT_FALSE(fs::exists("a") || fs::exists("b"));
}

TEST(InstallerArguments, FolderAndDemoInAnyOrder) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"loja", "--demo"}, std::vector<std::string>{"--demo", "loja"}}) {
    std::string error;
    auto o = parseInstallArguments(args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->folder, "loja");
    EXPECT_TRUE(o->demo);
  }
  std::string error;
  auto plain = parseInstallArguments({"loja"}, error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->demo);
}

// The installation's wallpaper is what a new shop gets; the picture is drawn only without one.
TEST_F(InstallerTest, TheWallpaperComesFromTheInstallationsDataFolder) {
  const fs::path data = folder_.path() / "share" / "estoque";
  fs::create_directories(data);
  std::ofstream(data / "fundo1.jpg", std::ios::binary) << "a picture the shop chose";
  EXPECT_EQ(install({.folder = shop_, .dataFolder = data.string()}, out_, err_), 0) << err_.str();
  EXPECT_EQ(readFile(fs::path(shop_) / "fundo1.jpg"), "a picture the shop chose");

  // The data folder stays but has no picture now. A new shop is needed because the first one would
  // keep its wallpaper.
  fs::remove(data / "fundo1.jpg");
  shop_ = folder_.file("outra");
  EXPECT_EQ(install({.folder = shop_, .dataFolder = data.string()}, out_, err_), 0) << err_.str();
  EXPECT_EQ(readFile(fs::path(shop_) / "fundo1.jpg").substr(0, 2), "\xFF\xD8") << "a JPEG drawn here";
}

TEST(InstallerDataFolder, IsShareEstoqueBesideTheCommandsFolder) {
  EXPECT_EQ(dataFolderBeside("/usr/bin/estoque-instalar"), fs::path("/usr/share/estoque"));
  EXPECT_EQ(dataFolderBeside("/opt/loja/bin/estoque-instalar"), fs::path("/opt/loja/share/estoque"));
  // This test program sits in the build tree's tools/, as the installer does.
  EXPECT_EQ(installedDataFolder(), fs::canonical("/proc/self/exe").parent_path().parent_path() / "share" / "estoque");
}

TEST_F(InstallerTest, AFolderThatCannotBeMadeIsReported) {
  // A regular file in the place of a parent folder makes the creation fail whatever rights the
  // user has.
  std::ofstream(folder_.path() / "arquivo") << "x";
  shop_ = (folder_.path() / "arquivo" / "loja").string();
  EXPECT_EQ(run(false), 1);
  EXPECT_NE(err_.str().find("não foi possível criar"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace tools
