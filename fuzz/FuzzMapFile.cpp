// The map file reader: settings, object blocks, lines and rules of a map from anywhere.
#include "fuzz/FuzzInput.h"
#include "manager/model/CVIRELDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVIRELDoc doc;
    doc.ReadMapFile(FuzzText(data, size), "");
    // What was read is written back: the writer must cope with whatever the reader kept.
    (void)doc.WriteMapFile();
    return 0;
}
