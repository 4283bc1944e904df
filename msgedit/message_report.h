#pragma once

#include "model/report.h"

namespace zorvan::msgedit {

// MESSAGES.LST: a block of 30 labelled lines per message area, every value from
// column 41.
const engine::ReportLayout& MessageReportLayout();

}  // namespace zorvan::msgedit
