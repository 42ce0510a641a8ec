// A graph definition file of the traffic viewer, read for one index.
#include "common/viewer/CGraphDefinition.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    viewer::tagViewerGraph graph;
    viewer::ReadViewerGraph(FuzzView(data, size), "1", graph);
    return 0;
}
