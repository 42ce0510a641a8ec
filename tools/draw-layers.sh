#!/usr/bin/env bash
# Draws the libraries and programs of the build and what each links (docs/layers.png), from
# CMake's own dependency graph. Needs cmake and graphviz's dot; the build itself needs neither.
#   bash tools/draw-layers.sh [OUTPUT.png]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$src/docs/layers.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only our libraries and the four programs: no tests, benches, fuzz targets, Qt or system libs.
cat > "$work/CMakeGraphVizOptions.cmake" <<'OPTS'
set(GRAPHVIZ_GRAPH_NAME "ORVALE")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^test_" "^bench_" "^snmp_.*bench$" "^Fuzz" "^orvale_" "^discovery_lab"
    "_autogen" "^program_folder$" "^fuzz_targets$" "^netsnmp$" "^shipfiles" "^make_program_files$")
OPTS
cmake -S "$src" -B "$work" -G Ninja -DORVALE_TESTS=OFF -DORVALE_BENCH=OFF -DORVALE_FUZZ=OFF \
      --graphviz="$work/layers.dot" > "$work/cmake.log"
# Programs at the top, platform at the foot; CMake's legend is dropped, and tred leaves out a
# link a library also has through another one, so each layer stands on the one below it.
python3 - "$work/layers.dot" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r'subgraph clusterLegend \{.*?\n\}\n', '', text, flags=re.S)
text = text.replace('{', '{\n  node [fontname = "sans"];', 1)
open(sys.argv[1], "w").write(text)
PY
tred "$work/layers.dot" > "$work/reduced.dot"
dot -Tpng -Gdpi=80 "$work/reduced.dot" -o "$out"
echo "$out"
