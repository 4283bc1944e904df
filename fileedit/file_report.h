#pragma once

#include "model/report.h"

namespace zorvan::fileedit {

// FILECFG.LST: a block of 16 labelled lines per file area, every value from column
// 53, the areas numbered by their place in the file from 1.
const engine::ReportLayout& FileReportLayout();

}  // namespace zorvan::fileedit
