#include "reports/report_catalogue.h"

#include "registers/register_pattern.h"
#include "reports/goods_reports.h"

namespace reports {

void registerReports() {
  registers::setReport("IMPGERAL", IMPGERAL);
}

}  // namespace reports
