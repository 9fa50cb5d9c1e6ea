/*
 * Asks for two dates in a small window: the form writes into two local values bound to its fields,
 * and the loop reads it again until the start date is filled or Esc is pressed.
 */
#include "reports/period_form.h"

#include "core/clock.h"
#include "core/cp850.h"
#include "core/value.h"
#include "toolkit/form.h"
#include "toolkit/message_boxes.h"
#include "toolkit/windows.h"

using namespace core::literals;

namespace reports {

std::optional<Period> askPeriod(std::string_view invalid) {
  const core::Date today = core::clock().today();
  core::Value from(today), to(today);
  const toolkit::EnvRecord window = toolkit::WIN(5, 5, 8, 37);
  toolkit::Form form;
  form.say(7, 7, "De ");
  form.get(7, 10, toolkit::Binding::ofValue(from, "DATA1"));
  form.say(7, 21, " até "_cp);
  form.get(7, 26, toolkit::Binding::ofValue(to, "DATA2"));
  form.frameFields();
  for (;;) {
    form.read();
    // Esc is tested before the dates, so an empty start cannot trap the user.
    if (toolkit::Form::escaped()) break;
    if (!from.date().empty()) {
      toolkit::RSTENV(window);
      return Period{from.date(), to.date()};
    }
    toolkit::MSGBOX1(invalid);
  }
  toolkit::RSTENV(window);
  return std::nullopt;
}

}  // namespace reports
