#!/bin/sh
# Takes the chart screenshots in docs/ from live runs: the RMON reports against the test probe
# (snmpd with rmonprobe.py behind pass_persist, in the test's network namespace) and the
# interface screen against a local snmpd. Needs a build in build/ (configured with
# -DORVALE_SHARED_DIR=<folder holding mibs/> when the checkout has none beside it) and root
# for the namespace.
# Usage: tools/chart-shots.sh [build folder]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
export QT_QPA_PLATFORM=offscreen ORVALE_CHART_SHOTS="$top/docs/charts"
"$build/tests/manager/rmon/rmon_report_probe_test" \
    --gtest_filter='RmonReportProbe.EveryReportKindShowsWhatSnmpwalkShows'
"$build/tests/manager/mibtools/mibtools_if_screen_test" \
    --gtest_filter='IfMibDlgTest.TheListHoldsWhatSnmpwalkShowsWithStateIcons'
ls -l "$ORVALE_CHART_SHOTS"
