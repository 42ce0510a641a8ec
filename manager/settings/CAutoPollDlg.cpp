/*
 * Offers the host's polling groups as checkable rows and turns the ticks back into a map keyed by
 * group name. DoModal builds the rows before it runs the dialog, and the accept button goes
 * through OnOK, which reads the rows once. The row text is the link between the two steps: what
 * OnInitDialog writes into column 0 is what OnOK stores as the key.
 */
#include "manager/settings/CAutoPollDlg.h"

#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CAutoPollDlg::CAutoPollDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("自動ポーリング設定"));
    m_pList = new QTreeWidget(this);
    m_pList->setMinimumSize(320, 240);
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton(QStringLiteral("実行"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    pLayout->addWidget(pButtons);
}

int CAutoPollDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CAutoPollDlg::OnInitDialog() {
    CScreenHost* pApp = GetScreenHost();
    if (!pApp)
        return;
    InitListView(*m_pList, {"追加するグループにチェック"});
    // Next slot for a preselected group. Inserting here instead of at 0 keeps these groups in
    // their incoming order: A, 基本1, B, 基本2 is listed as 基本1, 基本2, A, B.
    int nTop = 0;
    for (const auto& [name, value] : pApp->GetPollingGroups()) {
        auto* pItem = new QTreeWidgetItem();
        pItem->setText(0, QString::fromStdString(name));
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        // The basic groups are what most nodes want: offered first and ticked.
        if (name.find("基本") != std::string::npos) {
            pItem->setIcon(0, pApp->GetSmallIcon("NORMAL"));
            pItem->setCheckState(0, Qt::Checked);
            m_pList->insertTopLevelItem(nTop++, pItem);
        } else {
            pItem->setIcon(0, pApp->GetSmallIcon("TAP"));
            pItem->setCheckState(0, Qt::Unchecked);
            m_pList->addTopLevelItem(pItem);
        }
    }
    AutoSizeColumns(*m_pList);
}

bool CAutoPollDlg::OnOK() {
    // Clearing first drops the ticks of an earlier run. An unticked group is simply absent from
    // the map, and an empty selection is accepted too.
    m_mapGroups.clear();
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = m_pList->topLevelItem(i);
        if (pItem->checkState(0) == Qt::Checked)
            m_mapGroups[pItem->text(0).toStdString()] = "ON";
    }
    return true;
}
