// Test fixture of the printing: the shop's screen fixture (testing/shop_fixture.h), a fixed
// clock, and the printer mapped to a folder inside the shop ("dir:impressos"), as `make run`
// maps it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "print_run/print_output.h"
#include "printing/printer.h"
#include "testing/printed_files.h"
#include "testing/shop_fixture.h"

namespace print::testing {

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
