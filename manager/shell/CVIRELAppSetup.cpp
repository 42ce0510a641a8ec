// The "Setup" settings command and the user tools of the node menus.
#include "common/text/TextUtil.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CSyssetupDlg.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QMenu>

// Fills the dialog from the stored settings and writes them back only after OK, so a cancel leaves
// the profile as it was. The line size and the log limit are also kept in locals, because the code
// after OK compares them with the new values.
void CVIRELApp::OnSystemSettings() {
    CSyssetupDlg dlg(m_pMainWnd.get());
    const std::string strLineSize = setup::GetLineSize();
    const int nPlogLimit = setup::GetPollingLogLimit();
    dlg.m_strLineSize = QString::fromStdString(strLineSize);
    dlg.m_bMinTray = setup::GetMinTray() != 0;
    dlg.m_bDelMsg = setup::GetDelMsg() != 0;
    dlg.m_bCloseMsg = setup::GetCloseMsg() != 0;
    dlg.m_nPlogLimit = nPlogLimit;
    dlg.m_bSavePlog = setup::GetSavePollingLog() != 0;
    dlg.m_bNoUnknownRp = setup::GetNoUnknownRePoll() != 0;
    dlg.m_strTelnet = QString::fromStdString(setup::GetTelnet());
    dlg.m_strFtp = QString::fromStdString(setup::GetFtp());
    // A stored tool is "name TAB command", split at the first TAB. A value without a TAB leaves
    // both fields as the dialog's constructor set them.
    for (int i = 0; i < 3; ++i) {
        const std::string strValue = setup::GetConCmd(i + 1);
        const size_t tab = strValue.find('\t');
        if (tab != std::string::npos) {
            dlg.m_strToolName[i] = QString::fromStdString(strValue.substr(0, tab));
            dlg.m_strToolCommand[i] = QString::fromStdString(strValue.substr(tab + 1));
        }
    }
    if (dlg.DoModal() != IDOK)
        return;

    setup::WriteInt("CLOSEMSG", dlg.m_bCloseMsg ? 1 : 0);
    setup::WriteInt("SAVE_PLOG", dlg.m_bSavePlog ? 1 : 0);
    setup::WriteInt("PLOG_LIMIT", dlg.m_nPlogLimit);
    // The new limit is already in the profile when the document is told, and an unchanged limit
    // causes no call.
    if (dlg.m_nPlogLimit != nPlogLimit)
        m_doc.ApplyPollingLogLimit();
    setup::WriteInt("MINTRAY", dlg.m_bMinTray ? 1 : 0);
    setup::WriteInt("DELMSG", dlg.m_bDelMsg ? 1 : 0);
    setup::WriteInt("NOUNKNOWNRP", dlg.m_bNoUnknownRp ? 1 : 0);
    setup::WriteString("TELNET", dlg.m_strTelnet.toStdString());
    setup::WriteString("FTP", dlg.m_strFtp.toStdString());
    setup::WriteString("LSIZE", dlg.m_strLineSize.toStdString());
    // Compared as text, so going from "3" to "03" also updates the views.
    if (dlg.m_strLineSize.toStdString() != strLineSize)
        m_doc.UpdateAllViews(0);
    for (int i = 0; i < 3; ++i) {
        // An entry without a name or a command loses its TAB: it is no tool.
        const std::string strValue = text::Trim(dlg.m_strToolName[i].toStdString() + "\t" +
                                                    dlg.m_strToolCommand[i].toStdString(),
                                                text::kBlankTab);
        // "Ping" with an empty command is joined to "Ping" plus a TAB and trimmed to "Ping", which
        // AppendUserTools then skips.
        setup::WriteString("CON_CMD" + std::to_string(i + 1), strValue);
    }
}

void CVIRELApp::AppendUserTools(QMenu& menu, const std::function<void(int)>& onCommand) {
    bool bFirst = true;
    for (int n = 1; n <= 3; ++n) {
        const std::string strValue = setup::GetConCmd(n);
        const size_t tab = strValue.find('\t');
        if (tab == std::string::npos)
            continue;
        // The separator waits for the first real tool, so a menu without tools does not end in a
        // bare line.
        if (bFirst)
            menu.addSeparator();
        bFirst = false;
        QAction* pAction = menu.addAction(QString::fromStdString(strValue.substr(0, tab)));
        // The id follows the slot, not the position in the menu: with only slot 3 filled, the
        // single action carries ID_USER_TOOL_BASE + 3.
        const int nId = ID_USER_TOOL_BASE + n;
        pAction->setData(nId);
        QObject::connect(pAction, &QAction::triggered, &menu, [onCommand, nId] {
            if (onCommand)
                onCommand(nId);
        });
    }
}

// Returns the whole "name TAB command" text. Empty means the slot holds no tool or n is outside 1
// to 3.
std::string CVIRELApp::GetUserTool(int n) {
    const std::string strValue = setup::GetConCmd(n);
    return strValue.find('\t') == std::string::npos ? std::string() : strValue;
}
