#pragma once
// Connects the screens of the MIB tools, the logs and the node settings to the manager: their
// hosts, the dialogs they borrow from each other, and the application and canvas commands that
// open them. The program calls this once before start-up.
class CVIRELApp;

void InstallVirelScreens(CVIRELApp& app);
// Takes the hosts out again (before the application goes).
void UninstallVirelScreens();
