/*
 * Lets the user pick one polling definition from the application's catalog and give it a level,
 * interval, log mode and index. The catalog maps a definition to its name and group, joined by a
 * tab. FillMethodList turns the entries of the chosen group into rows, and the add, edit and
 * delete buttons write to the shared catalog directly before the list is refilled or shortened.
 * OnOK takes definition and name from the selected row and puts the index in place of $i. Column 2
 * holds the catalog key, so its text must stay exactly that key.
 */
#include "manager/settings/CAddModPollList.h"

#include "common/text/TextUtil.h"
#include "manager/settings/CPollMethodDlg.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/PollingDefinitionText.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

using text::Std;

namespace {

// Offered after the real groups. FillMethodList looks for this text in m_strGroup to switch the
// filter off.
const QString kAllGroups = QStringLiteral("全グループ");

} // namespace

CAddModPollList::CAddModPollList(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ポーリング追加"));
    m_pLevel = settings::MakeLevelList(this);
    m_pInterval = settings::MakeNumberEdit(this);
    m_pIndex = new QLineEdit(this);
    m_pLogMode = settings::MakeLogModeList(this);
    m_pGroup = new QComboBox(this);
    m_pList = new QTreeWidget(this);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(560, 280);
    m_pAdd = new QPushButton(QStringLiteral("方式追加"), this);
    m_pEdit = new QPushButton(QStringLiteral("方式編集"), this);
    m_pDelete = new QPushButton(QStringLiteral("方式削除"), this);
    m_pOk = new QPushButton(QStringLiteral("設定"), this);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    m_pOk->setDefault(true);

    // The activated signal comes only from a choice by the user, so setting the index in
    // OnInitDialog does not fill the list; that method calls FillMethodList itself.
    connect(m_pGroup, &QComboBox::activated, this, [this] { FillMethodList(); });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { SortListColumn(*m_pList, nColumn, 0); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAddMethod(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEditMethod(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDeleteMethod(); });
    // The dialog closes only when OnOK accepts the input; after a refusal it stays open for
    // correction.
    connect(m_pOk, &QPushButton::clicked, this, [this] {
        if (OnOK())
            accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* pGrid = new QGridLayout();
    pGrid->addWidget(new QLabel(QStringLiteral("監視レベル"), this), 0, 0);
    pGrid->addWidget(m_pLevel, 0, 1);
    pGrid->addWidget(new QLabel(QStringLiteral("間隔"), this), 0, 2);
    pGrid->addWidget(m_pInterval, 0, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("秒"), this), 0, 4);
    pGrid->addWidget(new QLabel(QStringLiteral("ログ保存"), this), 1, 0);
    pGrid->addWidget(m_pLogMode, 1, 1);
    pGrid->addWidget(new QLabel(QStringLiteral("インデックス"), this), 1, 2);
    pGrid->addWidget(m_pIndex, 1, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("グループ"), this), 2, 0);
    pGrid->addWidget(m_pGroup, 2, 1, 1, 3);
    auto* pMethods = new QHBoxLayout();
    for (QPushButton* p : {m_pAdd, m_pEdit, m_pDelete})
        pMethods->addWidget(p);
    pMethods->addStretch();
    pMethods->addWidget(m_pOk);
    pMethods->addWidget(pCancel);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(m_pList);
    pLayout->addLayout(pMethods);
}

int CAddModPollList::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CAddModPollList::OnInitDialog() {
    m_pGroup->clear();
    if (CScreenHost* pApp = GetScreenHost()) {
        for (const auto& [name, value] : pApp->GetPollingGroups())
            m_pGroup->addItem(QString::fromStdString(name));
        InitListView(*m_pList, {"グループ", "ポーリング  ", "ポーリング定義 "});
    }
    // Added even without a host, so the drop-down is never empty. Being last, it is the entry that
    // count() - 1 selects as the starting choice.
    m_pGroup->addItem(kAllGroups);
    m_pGroup->setCurrentIndex(m_pGroup->count() - 1);
    // Must come before FillMethodList, which begins by reading the controls into the members; in
    // the other order the opener's values would be overwritten by controls not yet filled.
    UpdateData(false);
    FillMethodList();
}

void CAddModPollList::UpdateData(bool bSave) {
    if (bSave) {
        ReadControls();
        return;
    }
    settings::SelectText(m_pLevel, m_strLevel);
    m_pInterval->setText(QString::number(m_nInterval));
    m_pIndex->setText(m_strIndex);
    // Only 0 to 2 are used as an index. A value such as 7 shows no choice, and the next
    // ReadControls then stores -1.
    m_pLogMode->setCurrentIndex(m_nLogMode >= 0 && m_nLogMode <= 2 ? m_nLogMode : -1);
    // With no group given, the drop-down keeps its present entry, which on opening is the one for
    // all groups.
    if (!m_strGroup.isEmpty())
        settings::SelectText(m_pGroup, m_strGroup);
}

bool CAddModPollList::ReadControls() {
    // The other fields first: a bad interval must not leave them unread.
    m_strLevel = settings::SelectedText(m_pLevel);
    m_strIndex = m_pIndex->text();
    m_nLogMode = m_pLogMode->currentIndex();
    m_strGroup = settings::SelectedText(m_pGroup);
    // Stored only once accepted, so a refused text leaves the previous interval in the member.
    int nInterval = 0;
    if (!settings::ReadNumber(this, m_pInterval, nInterval))
        return false;
    m_nInterval = nInterval;
    return true;
}

void CAddModPollList::FillMethodList() {
    // The group is read even when the interval is refused, so the rows follow the drop-down.
    ReadControls();
    // Refilling is no selection by the user: "設定" stays as it is.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    CScreenHost* pApp = GetScreenHost();
    if (pApp) {
        // The filter compares text, so a group also lists the groups whose names begin with it.
        const bool bAll = m_strGroup.contains(kAllGroups);
        // The tab ties the match to the start of the group. For the group Net, a value of "ping",
        // tab, "Net" is found, while "Net", tab, "Other" is not, because there Net is the name. An
        // empty group leaves a lone tab, which matches each value that has a group part.
        const std::string strFilter = "\t" + Std(m_strGroup);
        for (const auto& [definition, value] : pApp->GetPollingCatalog()) {
            if (!bAll && value.find(strFilter) == std::string::npos)
                continue;
            // A value without a tab is a name with no group: column 0 stays empty, and substr(0,
            // npos) puts the whole value into column 1. The filter above lets such an entry
            // through only when all groups are shown.
            const size_t tab = value.find('\t');
            auto* pItem = new QTreeWidgetItem();
            const QString strDef = QString::fromStdString(definition);
            pItem->setText(0, tab == std::string::npos
                                  ? QString()
                                  : QString::fromStdString(value.substr(tab + 1)));
            pItem->setText(1, QString::fromStdString(value.substr(0, tab)));
            pItem->setText(2, strDef);
            pItem->setIcon(0, pApp->GetSmallIcon(Std(settings::MethodImageName(strDef, false))));
            m_pList->addTopLevelItem(pItem);
        }
        AutoSizeColumns(*m_pList);
        SortListColumn(*m_pList, 0, 0x80);
    }
    // The blocked list reported no selection change, so the buttons are updated by hand. The new
    // rows start unselected, which disables edit and delete.
    UpdateMethodButtons();
    // Enabled after each fill, so that OK without a row says what is missing.
    m_pOk->setEnabled(true);
}

// Goes by row order; since the list allows a single selection, the first hit is the only one.
// Returns null when nothing is selected, and the callers have to test for it.
QTreeWidgetItem* CAddModPollList::FirstSelected() const {
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        if (m_pList->topLevelItem(i)->isSelected())
            return m_pList->topLevelItem(i);
    }
    return nullptr;
}

void CAddModPollList::UpdateMethodButtons() {
    const bool bOne = m_pList->selectedItems().size() == 1;
    m_pDelete->setEnabled(bOne);
    m_pEdit->setEnabled(bOne);
}

void CAddModPollList::OnSelectionChanged() {
    UpdateMethodButtons();
    // A lost selection disables this button, whereas a refill enables it with no row selected.
    // OnOK therefore has to check for a row itself.
    m_pOk->setEnabled(m_pList->selectedItems().size() == 1);
}

void CAddModPollList::OnAddMethod() {
    CScreenHost* pApp = GetScreenHost();
    // A refused interval ends the action here, before the method dialog opens.
    if (!pApp || !ReadControls())
        return;
    CPollMethodDlg dlg(this);
    dlg.m_strDefinition = QStringLiteral("MIBGET:");
    dlg.m_strGroup = QStringLiteral("ユーザ定義");
    // Cancelling, or an empty definition or name, leaves catalog and groups untouched.
    if (dlg.DoModal() != IDOK || dlg.m_strDefinition.isEmpty() || dlg.m_strName.isEmpty())
        return;
    const std::string strDef = Std(dlg.m_strDefinition);
    // The definition is the key: without this test the assignment below would silently replace the
    // name and group of the existing entry.
    if (pApp->GetPollingCatalog().count(strDef)) {
        VirelMessageBox(this, QStringLiteral("既に登録されているポーリングです。"));
        return;
    }
    // Name, tab, group is the layout that FillMethodList splits at the first tab.
    pApp->GetPollingCatalog()[strDef] = Std(dlg.m_strName) + "\t" + Std(dlg.m_strGroup);
    // A new group is offered at once, as the method list does.
    pApp->GetPollingGroups()[Std(dlg.m_strGroup)] = "ON";
    FillMethodList();
}

void CAddModPollList::OnEditMethod() {
    CScreenHost* pApp = GetScreenHost();
    QTreeWidgetItem* pItem = FirstSelected();
    if (!pApp || !pItem || !ReadControls())
        return;
    // Kept as the key of the entry being edited, because the dialog may hand back a different
    // definition.
    const std::string strOld = Std(pItem->text(2));
    CPollMethodDlg dlg(this);
    dlg.m_strDefinition = pItem->text(2);
    dlg.m_strName = pItem->text(1);
    dlg.m_strGroup = pItem->text(0);
    if (dlg.DoModal() != IDOK || dlg.m_strDefinition.isEmpty() || dlg.m_strName.isEmpty())
        return;
    const std::string strDef = Std(dlg.m_strDefinition);
    // An unchanged definition skips the duplicate test, which would find the entry itself, and
    // just gets its new name and group. When A is changed to B, the test for B comes before A is
    // erased, so a refused edit leaves A in the catalog.
    if (strDef != strOld) {
        if (pApp->GetPollingCatalog().count(strDef)) {
            VirelMessageBox(this, QStringLiteral("既に登録されているポーリングです。"));
            return;
        }
        pApp->GetPollingCatalog().erase(strOld);
    }
    pApp->GetPollingCatalog()[strDef] = Std(dlg.m_strName) + "\t" + Std(dlg.m_strGroup);
    // A new group is offered at once, as the method list does.
    pApp->GetPollingGroups()[Std(dlg.m_strGroup)] = "ON";
    FillMethodList();
}

void CAddModPollList::OnDeleteMethod() {
    CScreenHost* pApp = GetScreenHost();
    QTreeWidgetItem* pItem = FirstSelected();
    if (!pApp || !pItem)
        return;
    if (VirelMessageBox(this, QStringLiteral("ポーリングを削除しますか?"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The key is read from the row, so this must happen before the row is deleted. The group stays
    // in the group list even when this was its last entry.
    pApp->GetPollingCatalog().erase(Std(pItem->text(2)));
    {
        // Deleting the selected row changes the selection. With the signal blocked
        // OnSelectionChanged does not run, so "設定" keeps its state and only edit and delete are
        // updated below.
        const QSignalBlocker block(m_pList);
        delete pItem;
    }
    UpdateMethodButtons();
}

bool CAddModPollList::OnOK() {
    QTreeWidgetItem* pItem = FirstSelected();
    if (!pItem) {
        VirelMessageBox(this, QStringLiteral("ポーリングが選択されていません！"));
        return false;
    }
    if (!ReadControls())
        return false;
    // The row's texts are copied before the index is put in, so the substitution changes the
    // members only; row and catalog keep their $i and can serve for another index.
    m_strDefinition = pItem->text(2);
    m_strName = pItem->text(1);
    // The definition alone decides whether an index is needed. With index 3, "x.$i" becomes "x.3"
    // at each place where $i occurs, in the name as well. Without $i in the definition, an index
    // that was typed is not used here and the name is left as it is.
    if (m_strDefinition.contains(QLatin1String("$i"))) {
        if (m_strIndex.isEmpty()) {
            VirelMessageBox(this, QStringLiteral("インデックスの指定が必要です。"));
            return false;
        }
        m_strDefinition.replace(QLatin1String("$i"), m_strIndex);
        m_strName.replace(QLatin1String("$i"), m_strIndex);
        UpdateData(false);
    }
    return true;
}
