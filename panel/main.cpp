// TROVIS, the panel viewer.
#include "common/viewergui/ViewerStartup.h"
#include "panel/TROVISApp.h"

int main(int argc, char** argv) {
    return viewergui::RunViewer<CTROVISApp>(argc, argv);
}
