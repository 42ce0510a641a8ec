// A panel file of the panel viewer.
#include "fuzz/FuzzInput.h"
#include "panel/TROVISDoc.h"
#include "panel/TrovisSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CTrovisSettings settings;
    CTROVISDoc doc(settings);
    doc.ReadPanelText(FuzzView(data, size));
    return 0;
}
