// Test fixtures of the reports: the registers' small shop on a fixed day (5 March 2024), with
// or without the print header set, the printer mapped to a job folder inside the shop,
// the reports registered, and helpers to script keys and read the printed jobs.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print_run/print_output.h"
#include "printing/printer.h"
#include "reports/report_catalogue.h"
#include "store/catalogue.h"
#include "testing/print_fixture.h"
#include "testing/shop_fixture.h"

namespace reports::testing {

using testkit::Fields;
using testkit::num;

// The shop on its fixed day with the reports registered, printing into its job folder. The
// print header stays blank: ReportTest fills it.
class PrintingShopTest : public testkit::ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    printing_.emplace();
    today = *core::Date::fromYmd(2024, 3, 5);
    term.clock().setToday(today);
    registerReports();
  }
  void TearDown() override {
    printing_.reset();
    ShopTest::TearDown();
  }

  std::vector<std::filesystem::path> jobs() const { return printing_->jobs(); }
  std::string onlyJob() const { return printing_->onlyJob(); }

  core::Date today;
  std::optional<print::testing::JobFolder> printing_;
};

class ReportTest : public PrintingShopTest {
 protected:
  void SetUp() override {
    PrintingShopTest::SetUp();
    print::testing::setPrintHeader();
  }

  core::Date day(int d, int m = 3) const { return *core::Date::fromYmd(2024, m, d); }

  // A record with CODIGO = its record number, as the registers code them.
  long addCoded(int area, Fields fields) {
    engine::db().select(area);
    fields["CODIGO"] = num(static_cast<double>(engine::db().reccount() + 1));
    return add(area, fields);
  }
  void erase(int area, long recno) {
    auto& w = engine::db();
    w.select(area);
    w.go(recno);
    ASSERT_TRUE(w.rlock());
    w.deleteRecord();
    w.unlock();
  }
  void typeText(const std::string& text) {
    for (char c : text) term.key(static_cast<unsigned char>(c));
  }
};

}  // namespace reports::testing
