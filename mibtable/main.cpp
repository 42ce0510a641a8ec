// ZANKO, the MIB table viewer.
#include "common/viewergui/ViewerStartup.h"
#include "mibtable/ZANKOApp.h"

int main(int argc, char** argv) {
    return viewergui::RunViewer<CZANKOApp>(argc, argv);
}
