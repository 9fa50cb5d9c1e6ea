// The reports the registers' print pull-downs run, registered by name at start-up.
#pragma once

namespace reports {

void registerReports();

}  // namespace reports
