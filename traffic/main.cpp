// traffic, the traffic graph viewer.
#include "common/viewergui/ViewerStartup.h"
#include "traffic/CTrafficApp.h"

int main(int argc, char** argv) {
    return viewergui::RunViewer<CTrafficApp>(argc, argv);
}
