// Test fixture of the printing: the shop's screen fixture (testing/shop_fixture.h), a fixed
// clock, and the printer mapped to a folder inside the shop ("dir:impressos"), as `make run`
// maps it. Also the golden-file check.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

#include "core/clock.h"
#include "reports/print/print_output.h"
#include "reports/print/printer.h"
#include "testing/shop_fixture.h"

namespace print::testing {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bytes with their control characters spelled out, one printed line per text line.
inline std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') out += "<CR>";
    else if (c == '\n') out += "<LF>\n";
    else if (c == '\f') out += "<FF>";
    else if (c < 32 || c >= 128) { char b[8]; std::snprintf(b, sizeof b, "<%02X>", c); out += b; }
    else out += static_cast<char>(c);
  }
  return out;
}

// Compares printed bytes with the golden file `name` of the source tree's folder `folder`. With
// ESTOQUE_REGENERATE_GOLDEN=1 the file is written from the bytes instead (read it before
// committing it: a golden file is only as good as the person who checked it once).
// The golden file `name` of the source tree's folder `folder` (ESTOQUE_SOURCE_DIR, which ctest
// sets); empty, with a failure noted, when the variable is missing.
inline std::filesystem::path goldenFile(const std::string& folder, const std::string& name) {
  const char* source = std::getenv("ESTOQUE_SOURCE_DIR");
  if (source == nullptr) {
    ADD_FAILURE() << "ESTOQUE_SOURCE_DIR names the source tree (ctest sets it)";
    return {};
  }
  return std::filesystem::path(source) / folder / "golden" / name;
}

inline void expectGolden(const std::string& bytes, const std::string& folder, const std::string& name) {
  const std::filesystem::path file = goldenFile(folder, name);
  if (file.empty()) return;
  if (const char* regenerate = std::getenv("ESTOQUE_REGENERATE_GOLDEN"); regenerate && std::string(regenerate) == "1") {
    std::ofstream(file, std::ios::binary) << bytes;
    ADD_FAILURE() << "regenerated " << file << "; read it, then run again without ESTOQUE_REGENERATE_GOLDEN";
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const std::string expected = readFile(file);
  if (bytes == expected) return;
  std::size_t at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
  ADD_FAILURE() << name << " differs from byte " << at << "\n--- expected\n" << visible(expected) << "\n--- printed\n"
                << visible(bytes);
}

// The jobs in a printed folder, in printing order (file names sort by number).
inline std::vector<std::filesystem::path> jobsIn(const std::string& dir) {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The bytes of the only job printed so far into the folder.
inline std::string onlyJobIn(const std::string& dir) {
  const auto list = jobsIn(dir);
  EXPECT_EQ(list.size(), 1u);
  return list.empty() ? std::string() : readFile(list.front());
}

// The model shop's print header, written into the settings record as the header form would.
inline void setPrintHeader(const std::string& cab = "MERCADINHO MODELO LTDA",
                           const std::string& cab1 = "Rua Direita, 100 - Centro",
                           const std::string& cab2 = "Lavrena - MG") {
  auto& w = engine::db();
  w.select(store::kConfig);
  w.goTop();
  EXPECT_TRUE(w.rlock());
  w.put("CAB", core::Value(cab));
  w.put("CAB1", core::Value(cab1));
  w.put("CAB2", core::Value(cab2));
  w.unlock();
}

// Printing into the shop's job folder ("dir:impressos", as `make run` maps it) while it lives:
// made once the test is inside its shop folder, dropped before the folder goes. Every print
// must have left the output on the screen by then.
class JobFolder {
 public:
  JobFolder() : printer_(printerFor("dir:impressos")) {
    resetPrintOutput();
    use();
  }
  ~JobFolder() {
    EXPECT_EQ(device(), Device::Screen) << "every run leaves the output on the screen";
    setPrinter(nullptr);
  }
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;

  // Maps the printer to the folder again after a test printed elsewhere.
  void use() const { setPrinter(printer_.get()); }
  std::vector<std::filesystem::path> jobs() const { return jobsIn("impressos"); }
  std::string onlyJob() const { return onlyJobIn("impressos"); }

 private:
  std::unique_ptr<Printer> printer_;
};

class PrintTest : public testkit::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    term.clock().setToday(*core::Date::fromYmd(2024, 3, 5));  // the terminal's virtual clock is the program's
    resetPrintOutput();
    usePrinter("dir:impressos");
  }

  void TearDown() override {
    EXPECT_EQ(device(), Device::Screen) << "every run leaves the output on the screen";
    setPrinter(nullptr);
    ShopTest::TearDown();
  }

  void usePrinter(std::string_view mapping) {
    printer_ = printerFor(mapping);
    setPrinter(printer_.get());
  }

  std::vector<std::filesystem::path> jobs(const std::string& dir = "impressos") const { return jobsIn(dir); }
  std::string onlyJob() const { return onlyJobIn("impressos"); }

  std::unique_ptr<Printer> printer_;
};

}  // namespace print::testing
