#pragma once
// Runs a dialog that is already filled in and turns its end into IDOK or IDCANCEL, the answer
// every DoModal of the programs gives.
class QDialog;

int RunDialog(QDialog& dlg);
