/*
 * Hands the report functions to the registers, each under a string that spells the function's own
 * name. The names are plain strings, so a misspelled one still compiles; a new report needs its
 * own line here and the header that declares it.
 */
#include "reports/report_catalogue.h"

#include "registers/register_pattern.h"
#include "reports/goods_reports.h"
#include "reports/inventory_reports.h"
#include "reports/movement_reports.h"
#include "reports/people_reports.h"

namespace reports {

void registerReports() {
  registers::setReport("IMPGERAL", IMPGERAL);
  registers::setReport("FICHAMERC", FICHAMERC);
  registers::setReport("FGERAL", FGERAL);
  registers::setReport("FSELEC", FSELEC);
  registers::setReport("FATIVO", FATIVO);
  registers::setReport("FINATIVO", FINATIVO);
  registers::setReport("CLIG", CLIG);
  registers::setReport("FICHACLI", FICHACLI);
  registers::setReport("INACLIG", INACLIG);
  registers::setReport("CLICON", CLICON);
  registers::setReport("FUNG", FUNG);
  registers::setReport("FICHAFUN", FICHAFUN);
  registers::setReport("COMISIONA", COMISIONA);
}

}  // namespace reports
