#pragma once
// The application object of the report tests: offscreen widgets, "C" number formats and UTC
// local time, so times and numbers in lists and labels read the same everywhere.
void StartRmonReportTestApp();
