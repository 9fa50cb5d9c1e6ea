#include "reports/report_catalogue.h"

#include "registers/register_pattern.h"
#include "reports/goods_reports.h"
#include "reports/inventory_reports.h"

namespace reports {

void registerReports() {
  registers::setReport("IMPGERAL", IMPGERAL);
  registers::setReport("FICHAMERC", FICHAMERC);
}

}  // namespace reports
