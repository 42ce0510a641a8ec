/*
 * Lists the polling definitions held by the screen host and lets the user add, edit, delete and
 * import them. The host's catalog maps a definition to "name<tab>group", and the rows are a view
 * of it: the handlers change the catalog at once, so closing the dialog has nothing left to save
 * or undo. Adding, editing and importing then rebuild the whole list through FillList. Column 2
 * holds the definition, which is how a row leads back to its catalog entry.
 */
#include "manager/settings/CPmListDlg.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/settings/CPollMethodDlg.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/PollingDefinitionText.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using text::Q;
using text::Std;

namespace {

// Name and group of a catalog value "name\tgroup".
void SplitValue(const std::string& strValue, QString& strName, QString& strGroup) {
    // The first tab separates. Without one, substr takes the whole text as the name and the group
    // is empty.
    const size_t tab = strValue.find('\t');
    strName = Q(strValue.substr(0, tab));
    strGroup = tab == std::string::npos ? QString() : Q(strValue.substr(tab + 1));
}

} // namespace

CPmListDlg::CPmListDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ポーリング方式一覧"));
    m_pList = new QTreeWidget(this);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setMinimumSize(560, 320);
    m_pAdd = new QPushButton(QStringLiteral("追加"), this);
    m_pEdit = new QPushButton(QStringLiteral("編集"), this);
    m_pDelete = new QPushButton(QStringLiteral("削除"), this);
    m_pLoad = new QPushButton(QStringLiteral("ファイルから"), this);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pLoad, &QPushButton::clicked, this, [this] { OnLoadFile(); });
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
    // A click on a column title sorts the rows on screen; the catalog is not affected.
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { SortListColumn(*m_pList, nColumn, 0); });

    auto* pButtons = new QHBoxLayout();
    for (QPushButton* p : {m_pAdd, m_pEdit, m_pDelete, m_pLoad})
        pButtons->addWidget(p);
    pButtons->addStretch();
    pButtons->addWidget(pClose);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    pLayout->addLayout(pButtons);
}

// Fills the list before the dialog is run, so it shows the catalog as it is at this call.
int CPmListDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CPmListDlg::OnInitDialog() {
    if (CScreenHost* pApp = GetScreenHost())
        InitListView(*m_pList, {"グループ", "ポーリング", "定義"});
    FillList();
}

// Rebuilds all rows from the catalog. The old items are deleted, so a row pointer taken before
// this call must not be used after it, and the selection is gone. Without a screen host the list
// ends up empty.
void CPmListDlg::FillList() {
    m_pList->clear();
    CScreenHost* pApp = GetScreenHost();
    if (!pApp)
        return;
    for (const auto& [definition, value] : pApp->GetPollingCatalog()) {
        QString strName, strGroup;
        SplitValue(value, strName, strGroup);
        auto* pItem = new QTreeWidgetItem();
        const QString strDef = Q(definition);
        pItem->setText(0, strGroup);
        pItem->setText(1, strName);
        pItem->setText(2, strDef);
        pItem->setIcon(0, pApp->GetSmallIcon(Std(settings::MethodImageName(strDef, true))));
        m_pList->addTopLevelItem(pItem);
    }
    // Sorting by group comes after filling, since the catalog supplies its entries by definition.
    SortListColumn(*m_pList, 0, 0x80);
    AutoSizeColumns(*m_pList);
}

// Goes by position on screen, not by the order of clicking: with rows 4 and 2 selected it returns
// row 2. Null if nothing is selected.
QTreeWidgetItem* CPmListDlg::FirstSelected() const {
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        if (m_pList->topLevelItem(i)->isSelected())
            return m_pList->topLevelItem(i);
    }
    return nullptr;
}

void CPmListDlg::OnAdd() {
    CScreenHost* pApp = GetScreenHost();
    if (!pApp)
        return;
    CPollMethodDlg dlg(this);
    // A selected row merely prefills the editor, so that a similar definition can be made from it.
    // Confirming it unchanged ends in the message about a duplicate.
    if (QTreeWidgetItem* pItem = FirstSelected()) {
        dlg.m_strDefinition = pItem->text(2);
        dlg.m_strName = pItem->text(1);
        dlg.m_strGroup = pItem->text(0);
    }
    if (dlg.DoModal() != IDOK)
        return;
    QString strDef = dlg.m_strDefinition.trimmed();
    QString strName = dlg.m_strName.trimmed();
    const QString strGroup = dlg.m_strGroup.trimmed();
    if (strDef.isEmpty())
        return;
    // Tabs go before the lookup, so that the text checked for a duplicate is exactly the key
    // stored below.
    strDef.remove(QLatin1Char('\t'));
    if (pApp->GetPollingCatalog().count(Std(strDef))) {
        VirelMessageBox(this, QStringLiteral("既に登録されているポーリングです。"));
        return;
    }
    // A tab in the name would shift the split in SplitValue: "A<tab>B" with group G would read
    // back as name A and group "B<tab>G". With the blank it stays "A B" and G.
    strName.replace(QLatin1Char('\t'), QLatin1Char(' '));
    pApp->GetPollingCatalog()[Std(strDef)] = Std(strName) + "\t" + Std(strGroup);
    // The group is entered along with the definition, so that both tables know it.
    pApp->GetPollingGroups()[Std(strGroup)] = "ON";
    FillList();
}

void CPmListDlg::OnEdit() {
    CScreenHost* pApp = GetScreenHost();
    QTreeWidgetItem* pItem = FirstSelected();
    if (!pApp || !pItem)
        return;
    // The old key is taken from the row before the editor opens; it is needed later to find the
    // entry being replaced.
    const QString strOld = pItem->text(2).trimmed();
    CPollMethodDlg dlg(this);
    dlg.m_strDefinition = pItem->text(2);
    dlg.m_strName = pItem->text(1);
    dlg.m_strGroup = pItem->text(0);
    if (dlg.DoModal() != IDOK)
        return;
    QString strDef = dlg.m_strDefinition.trimmed();
    QString strName = dlg.m_strName.trimmed();
    const QString strGroup = dlg.m_strGroup.trimmed();
    if (strDef.isEmpty())
        return;
    strDef.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // An unchanged definition skips the lookup, as it would find itself, and its entry is just
    // overwritten below. A changed one is a new key, so the old entry has to be erased or both
    // would be listed.
    if (strDef != strOld) {
        // A definition that is already listed is refused without a word.
        if (pApp->GetPollingCatalog().count(Std(strDef)))
            return;
        pApp->GetPollingCatalog().erase(Std(strOld));
    }
    strName.replace(QLatin1Char('\t'), QLatin1Char(' '));
    pApp->GetPollingCatalog()[Std(strDef)] = Std(strName) + "\t" + Std(strGroup);
    pApp->GetPollingGroups()[Std(strGroup)] = "ON";
    FillList();
}

void CPmListDlg::OnDelete() {
    CScreenHost* pApp = GetScreenHost();
    QTreeWidgetItem* pItem = FirstSelected();
    if (!pApp || !pItem)
        return;
    // The entry is erased first because its key is read from the row. Deleting the item takes it
    // out of the tree, so no refill is needed.
    pApp->GetPollingCatalog().erase(Std(pItem->text(2).trimmed()));
    delete pItem;
}

void CPmListDlg::OnLoadFile() {
    const QString strPath = settings::OpenFileName(
        this, QStringLiteral("ポーリング方式読み込み"), QStringLiteral("txt"),
        QStringLiteral("polling.txt"), QStringLiteral("Text Files (*.txt)"));
    // An empty path means that no file was chosen.
    if (!strPath.isEmpty())
        LoadFromFile(strPath);
}

// Merges a CP932 text file into the catalog, one definition per line. Entries missing from the
// file stay, and one with the same definition is overwritten, so the last line wins. Returns false
// without changing anything if there is no screen host or the file does not open.
bool CPmListDlg::LoadFromFile(const QString& strPath) {
    CScreenHost* pApp = GetScreenHost();
    QFile file(strPath);
    if (!pApp || !file.open(QIODevice::ReadOnly))
        return false;
    const std::string text = charset::Cp932ToUtf8(file.readAll().toStdString());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line end runs to the end of the text; pos then passes the size and
        // the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first blank or tab ends the definition. "TCP:80 Web<tab>Net" gives the key "TCP:80"
        // and the value "Web<tab>Net". A line starting with a blank has an empty definition and is
        // skipped below.
        const size_t cut = line.find_first_of(" \t");
        if (cut == std::string::npos)
            continue;
        const QString strDef = Q(line.substr(0, cut)).trimmed();
        const QString strValue = Q(line.substr(cut + 1)).trimmed();
        if (strDef.isEmpty() || strValue.isEmpty())
            continue;
        // Lines beginning with anything else are passed over silently, so headings or notes in the
        // file do no harm. The comparison is case-sensitive.
        if (!strDef.startsWith(QLatin1String("PING")) &&
            !strDef.startsWith(QLatin1String("MIBGET")) &&
            !strDef.startsWith(QLatin1String("EXEC")) && !strDef.startsWith(QLatin1String("TCP")))
            continue;
        // Split at the first tab, as in SplitValue, so the group entered here is the one the list
        // shows. Without a tab the definition is still stored, with no group.
        const qsizetype tab = strValue.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            pApp->GetPollingGroups()[Std(strValue.mid(tab + 1))] = "ON";
        pApp->GetPollingCatalog()[Std(strDef)] = Std(strValue);
    }
    FillList();
    return true;
}
