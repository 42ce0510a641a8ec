// The CSV export of the report lists, from the application's file dialog folder.
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/ListHelpers.h"

void CVIRELApp::SaveListAsCsv(std::string strTitle, std::string strFileName, QTreeWidget& list) {
    ::SaveListAsCsv(strTitle, strFileName, list, GetDialogFolder(), m_saveFileChooser);
}
