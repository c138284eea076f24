// The report table as the tests and fuzz targets check stops against it.
#pragma once

namespace zelkova {

// True for every number of the report table (given as the digits a report shows).
bool IsReportNumber(int digits);

}  // namespace zelkova
