/*
 * Edits one device entry of the INI table: the member strings hold the state, UpdateData moves it
 * to and from the controls, and OnOK writes it under the sysObjectID as key. Handlers that change
 * a member save the controls first, so that text typed meanwhile is not lost. The icon name has no
 * editable control; it lives in m_strIcon alone, and the label shows its picture.
 */
#include "manager/settings/CDiscoverConfDlg.h"

#include "common/files/PrivateProfile.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* kSection = "DISCOVER";

std::string IniPath() {
    return platform::ProgramPath("config\\orvale.ini");
}

// Selects strText, adding it when the list lacks it, so an entry naming a file outside the listed
// folder keeps its value on save. With the items "" and "a.trv" and the text "b.trv", findText
// gives -1, the item is appended and n becomes 3 - 1 = 2.
void SelectOrAdd(QComboBox* pList, const QString& strText) {
    int n = pList->findText(strText);
    if (n < 0 && !strText.isEmpty()) {
        pList->addItem(strText);
        n = pList->count() - 1;
    }
    pList->setCurrentIndex(n);
}

} // namespace

CDiscoverConfDlg::CDiscoverConfDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("自動認識設定"));
    m_pSysOid = new QLineEdit(this);
    auto* pPick = new QPushButton(QStringLiteral("<<"), this);
    m_pIcon = new QLabel(this);
    m_pIcon->setFixedSize(36, 36);
    auto* pChange = new QPushButton(QStringLiteral("変更"), this);
    m_pPanel = new QComboBox(this);
    m_pTraffic = new QComboBox(this);
    for (QComboBox* pList : {m_pPanel, m_pTraffic})
        pList->setMinimumWidth(180);
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    connect(pPick, &QPushButton::clicked, this, [this] { OnPickOid(); });
    connect(pChange, &QPushButton::clicked, this, [this] { OnChangeIcon(); });

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("sysObjectID"), this), 0, 0);
    pLayout->addWidget(m_pSysOid, 0, 1);
    pLayout->addWidget(pPick, 0, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("アイコン"), this), 1, 0);
    pLayout->addWidget(m_pIcon, 1, 1);
    pLayout->addWidget(pChange, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("パネル"), this), 2, 0);
    pLayout->addWidget(m_pPanel, 2, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("グラフ"), this), 3, 0);
    pLayout->addWidget(m_pTraffic, 3, 1, 1, 2);
    pLayout->addWidget(pButtons, 4, 0, 1, 3);
}

int CDiscoverConfDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CDiscoverConfDlg::OnInitDialog() {
    // Without this a second DoModal would append the same files again.
    m_pPanel->clear();
    m_pTraffic->clear();
    // An empty entry lets the user choose no file.
    m_pPanel->addItem(QString());
    m_pTraffic->addItem(QString());
    m_pPanel->addItems(settings::ProgramFolderFiles("panel", "*.trv"));
    m_pTraffic->addItems(settings::ProgramFolderFiles("traffic", "*.trf"));
    // Has to follow the filling of both lists, because the selection is found by its text.
    UpdateData(false);
}

// Saving leaves m_strIcon alone, since OnChangeIcon has already stored it.
void CDiscoverConfDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strSysOid = m_pSysOid->text();
        m_strPanel = m_pPanel->currentText();
        m_strTraffic = m_pTraffic->currentText();
        return;
    }
    m_pSysOid->setText(m_strSysOid);
    SelectOrAdd(m_pPanel, m_strPanel);
    SelectOrAdd(m_pTraffic, m_strTraffic);
    ShowIcon();
}

// Without a screen host the pixmap stays null and the label is emptied, so no earlier picture
// remains beside a new name.
void CDiscoverConfDlg::ShowIcon() {
    CScreenHost* pApp = GetScreenHost();
    const QPixmap image =
        pApp ? pApp->GetLargeImage(pApp->GetIconIndex(m_strIcon.toStdString())) : QPixmap();
    if (image.isNull())
        m_pIcon->clear();
    else
        m_pIcon->setPixmap(image.scaled(32, 32));
}

// Saving first hands the typed OID to the picker and keeps the panel and graph choices, which the
// final UpdateData(false) writes back into the lists. A cancelled or empty pick changes no
// control.
void CDiscoverConfDlg::OnPickOid() {
    UpdateData(true);
    QString strName = m_strSysOid;
    if (!settings::PickMibObject(this, strName) || strName.isEmpty())
        return;
    m_strSysOid = strName;
    UpdateData(false);
}

void CDiscoverConfDlg::OnChangeIcon() {
    UpdateData(true);
    const QString strChosen = settings::ChooseSymbol(this, "ｼﾝﾎﾞﾙ選択", m_strIcon);
    if (strChosen.isEmpty() || strChosen == m_strIcon)
        return;
    m_strIcon = strChosen;
    ShowIcon();
}

// The fields are joined by single blanks, and "AUTO" keeps the middle one filled so that the graph
// stays third: "HUB", "" and "a.trf" give "HUB AUTO a.trf". An empty graph leaves a trailing
// blank.
QString CDiscoverConfDlg::EntryValue(const QString& strIcon, const QString& strPanel,
                                     const QString& strTraffic) {
    const QString strPanelFile = strPanel.isEmpty() ? QStringLiteral("AUTO") : strPanel;
    return strIcon + ' ' + strPanelFile + ' ' + strTraffic;
}

bool CDiscoverConfDlg::OnOK() {
    UpdateData(true);
    const std::string strKey = m_strSysOid.toStdString();
    // A missing key reads as the default "", so the question appears just for a key that already
    // has a value. Declining returns before the write and leaves the stored entry as it was.
    const std::string strOld = files::GetPrivateProfileString(kSection, strKey, "", IniPath());
    if (!strOld.empty() &&
        VirelMessageBox(this,
                        QStringLiteral("既にこのsysObjectIDは登録されています。\n上書きしますか？"),
                        MB_YESNO) != IDYES)
        return false;
    files::WritePrivateProfileString(
        kSection, strKey, EntryValue(m_strIcon, m_strPanel, m_strTraffic).toStdString(), IniPath());
    return true;
}
