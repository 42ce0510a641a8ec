/*
 * Keeps a map from icon id to a record with a Qt tray icon, its menu and its texts, and reports
 * clicks to the owner through one callback. AddIcon makes the record and wires its signals,
 * ShowIcon puts the icon on the tray, and only after that does ShowBalloon display anything. A
 * lookup of an unknown id ends in false, null or an empty text. Texts are cut to their byte limits
 * before they are stored, so the getters return the cut form.
 */
#include "manager/shell/CSysTrayIcon.h"

#include "manager/shell/ByteLimit.h"

#include <QMenu>
#include <QSystemTrayIcon>

CSysTrayIcon::CSysTrayIcon() = default;

// Goes through RemoveIcon so that each icon is hidden before it is destroyed. begin() is taken
// anew each round because the erase invalidates the old iterator.
CSysTrayIcon::~CSysTrayIcon() {
    while (!m_records.empty())
        RemoveIcon(m_records.begin()->first);
}

void CSysTrayIcon::SetOwner(std::function<void(int)> sendCommand, int nCommandId) {
    m_sendCommand = std::move(sendCommand);
    m_nCommandId = nCommandId;
}

bool CSysTrayIcon::IsTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

CSysTrayIcon::tagRecord* CSysTrayIcon::Find(int nId) {
    auto it = m_records.find(nId);
    return it == m_records.end() ? nullptr : &it->second;
}

const CSysTrayIcon::tagRecord* CSysTrayIcon::Find(int nId) const {
    auto it = m_records.find(nId);
    return it == m_records.end() ? nullptr : &it->second;
}

bool CSysTrayIcon::AddIcon(const QIcon& icon, int nId, const std::string& strTip) {
    // Checked before m_records[nId] below, which would otherwise hand back the existing record and
    // have its icon replaced.
    if (icon.isNull() || Find(nId))
        return false;
    tagRecord& record = m_records[nId];
    record.pIcon = std::make_unique<QSystemTrayIcon>(icon);
    record.strTip = CutToCp932Bytes(strTip, kTipBytes);
    // Some trays (the D-Bus ones) report a click as Trigger and never a double click: either
    // brings the window back, so that a window hidden to the tray is never lost.
    QObject::connect(record.pIcon.get(), &QSystemTrayIcon::activated, this,
                     [this, nId](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick ||
                             reason == QSystemTrayIcon::Trigger)
                             OnLButtonDblClk(nId);
                     });
    record.pMenu = std::make_unique<QMenu>();
    QObject::connect(record.pMenu->addAction(QString::fromUtf8("表示")), &QAction::triggered, this,
                     [this, nId] { OnLButtonDblClk(nId); });
    // setContextMenu does not take ownership, so the record has to keep the menu alive.
    record.pIcon->setContextMenu(record.pMenu.get());
    return true;
}

bool CSysTrayIcon::ShowIcon(int nId) {
    tagRecord* pRecord = Find(nId);
    if (!pRecord)
        return false;
    // AddIcon only stores the tip; the icon itself first gets it here.
    pRecord->pIcon->setToolTip(QString::fromStdString(pRecord->strTip));
    if (IsTrayAvailable())
        pRecord->pIcon->show();
    // Set even without a tray: it notes that ShowIcon was called, and ShowBalloon tests for the
    // tray again itself.
    pRecord->bShown = true;
    return true;
}

bool CSysTrayIcon::SetTip(int nId, const std::string& strTip) {
    tagRecord* pRecord = Find(nId);
    if (!pRecord)
        return false;
    // Set on every monitoring tick: the icon is told only of a new text.
    std::string strCut = CutToCp932Bytes(strTip, kTipBytes);
    // The cut text is compared, so a change beyond the first 127 bytes counts as none.
    if (strCut == pRecord->strTip)
        return true;
    pRecord->strTip = std::move(strCut);
    pRecord->pIcon->setToolTip(QString::fromStdString(pRecord->strTip));
    return true;
}

bool CSysTrayIcon::ShowBalloon(int nId, const std::string& strTitle, const std::string& strText,
                               int nInfoFlags, int nSeconds) {
    tagRecord* pRecord = Find(nId);
    if (!pRecord)
        return false;
    const std::string title = CutToCp932Bytes(strTitle, kTitleBytes);
    const std::string text = CutToCp932Bytes(strText, kTextBytes);
    // Recorded whether or not the balloon can be displayed.
    pRecord->strLastBalloon = text;
    const QSystemTrayIcon::MessageIcon icon = nInfoFlags == 3   ? QSystemTrayIcon::Critical
                                              : nInfoFlags == 2 ? QSystemTrayIcon::Warning
                                              : nInfoFlags == 1 ? QSystemTrayIcon::Information
                                                                : QSystemTrayIcon::NoIcon;
    // showMessage takes milliseconds: 10 seconds become 10000.
    if (pRecord->bShown && IsTrayAvailable())
        pRecord->pIcon->showMessage(QString::fromStdString(title), QString::fromStdString(text),
                                    icon, nSeconds * 1000);
    return true;
}

bool CSysTrayIcon::RemoveIcon(int nId) {
    auto it = m_records.find(nId);
    if (it == m_records.end())
        return false;
    it->second.pIcon->hide();
    m_records.erase(it);
    return true;
}

QSystemTrayIcon* CSysTrayIcon::GetSystemIcon(int nId) const {
    const tagRecord* pRecord = Find(nId);
    return pRecord ? pRecord->pIcon.get() : nullptr;
}

std::string CSysTrayIcon::GetTip(int nId) const {
    const tagRecord* pRecord = Find(nId);
    return pRecord ? pRecord->strTip : std::string();
}

std::string CSysTrayIcon::GetLastBalloonText(int nId) const {
    const tagRecord* pRecord = Find(nId);
    return pRecord ? pRecord->strLastBalloon : std::string();
}

// The icon id is ignored here, so all icons send the same command. Before SetOwner a click does
// nothing.
void CSysTrayIcon::OnLButtonDblClk(int /*nId*/) {
    if (m_sendCommand)
        m_sendCommand(m_nCommandId);
}
