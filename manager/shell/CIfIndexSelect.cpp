/*
 * Lets the operator pick one interface row of a node, together with a line width and style. The
 * caller fills the public fields and calls DoModal, which loads the widgets through OnInitDialog
 * before the dialog runs; OnOK writes the choices back to the same fields. With no node set, the
 * list is disabled and just the width and style can be changed. A node without interfaces is shown
 * as a single "ANY" row, so there is still something to choose.
 */
#include "manager/shell/CIfIndexSelect.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "common/viewergui/RunDialog.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/DialogButtons.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using text::Q;

namespace {

// Titles as stored, trailing blanks included; each column is 8 pixels per byte.
const char* const kColumns[] = {"状態 ",     "監視ﾚﾍﾞﾙ",   "ｲﾝﾃﾞｯｸｽ  ",         "IPｱﾄﾞﾚｽ    ",
                                "I/F種別  ", "I/F説明   ", "接続先            "};
// Zero-based position of the address title in kColumns; it has to move along if the columns are
// reordered.
constexpr int kAddressColumn = 3;
// This and the next constant are sort modes for SortListColumn, not column positions.
constexpr int kSortText = 0;
constexpr int kSortAddress = 3;

// A null key is looked up as an empty string, and without an application object the row gets an
// empty icon.
QIcon StateIcon(const char* pszKey) {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->GetSmallIcon(pszKey ? pszKey : "") : QIcon();
}

// The highest level among the pollings wins: HIGH ends the search at once, while LOW is only
// remembered because a HIGH may follow. LOW then HIGH gives "HIGH"; no pollings at all give "OFF".
std::string NodeLevel(const CNodeNetwork& node) {
    bool bLow = false;
    for (const auto& pPolling : node.m_pollings) {
        if (pPolling->m_strLevel == "HIGH")
            return "HIGH";
        if (pPolling->m_strLevel == "LOW")
            bLow = true;
    }
    return bLow ? "LOW" : "OFF";
}

} // namespace

CIfIndexSelect::CIfIndexSelect(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ライン設定"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1010"));
    m_pName->setReadOnly(true);
    pForm->addRow(QStringLiteral("ノード名"), m_pName);
    m_pWidth = new QComboBox(this);
    m_pWidth->setObjectName(QStringLiteral("1194"));
    // The position in this list is the stored value: index 0 is the default and 1 to 3 are the
    // widths, so a new entry has to go at the end.
    m_pWidth->addItems({QStringLiteral("デフォルト"), QStringLiteral("1"), QStringLiteral("2"),
                        QStringLiteral("3")});
    pForm->addRow(QStringLiteral("太さ"), m_pWidth);
    m_pStyle = new QComboBox(this);
    m_pStyle->setObjectName(QStringLiteral("1203"));
    m_pStyle->addItems({QStringLiteral("実線"), QStringLiteral("点線")});
    pForm->addRow(QStringLiteral("線種"), m_pStyle);
    pLayout->addLayout(pForm);
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("1084"));
    m_pList->setMinimumSize(560, 160);
    pLayout->addWidget(m_pList);
    pLayout->addWidget(MakeSetCancelButtons(this, [this] { OnOK(); }));
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CIfIndexSelect::OnColumnClick);
}

int CIfIndexSelect::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

void CIfIndexSelect::OnInitDialog() {
    m_pName->setText(Q(m_strNodeName));
    // A width outside 0 to 3 falls back to the default entry, and a style other than 1 to the
    // solid line.
    m_pWidth->setCurrentIndex(m_nWidth >= 0 && m_nWidth <= 3 ? m_nWidth : 0);
    m_pStyle->setCurrentIndex(m_nStyle == 1 ? 1 : 0);
    m_pList->clear();
    // The titles also over the empty list of a WAN, never the list's default "1".
    QStringList titles;
    for (const char* pszTitle : kColumns)
        titles << QString::fromUtf8(pszTitle);
    m_pList->setColumnCount(static_cast<int>(titles.size()));
    m_pList->setHeaderLabels(titles);
    // The length is counted in CP932 bytes, not UTF-8: "状態 " has 2 + 2 + 1 = 5 bytes and so gets
    // 40 pixels.
    for (int i = 0; i < m_pList->columnCount(); ++i)
        m_pList->setColumnWidth(i, 8 * static_cast<int>(charset::Cp932Length(kColumns[i])));
    // Returning here leaves the list empty; OnOK makes the same test and then keeps m_strIfIndex
    // as the caller set it.
    if (!m_pNode) {
        m_pList->setEnabled(false);
        return;
    }
    m_pList->setEnabled(true);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setIconSize(QSize(16, 16));

    const CNodeNetwork& node = *m_pNode;
    // Looks up what is connected to one interface, by node name and interface key; without a
    // document the column stays blank.
    auto peer = [&](const std::string& strIf) {
        return m_pDoc ? m_pDoc->GetPeerText(node.m_strName, strIf) : std::string();
    };
    for (const auto& pIf : node.m_interfaces) {
        auto* pItem = new QTreeWidgetItem(m_pList);
        pItem->setIcon(0, StateIcon(pIf->m_state.GetStateKey()));
        pItem->setText(0, QString::fromUtf8(pIf->m_state.GetStateName()));
        pItem->setText(1, Q(pIf->m_strLevel));
        pItem->setText(2, Q(pIf->m_strKey));
        pItem->setText(3, Q(pIf->m_strAddress));
        pItem->setText(4, Q(pIf->m_strType));
        pItem->setText(5, Q(pIf->m_strDescription));
        pItem->setText(6, Q(peer(pIf->m_strKey)));
    }
    // The stand-alone row takes its state, level and address from the node itself. Its "ANY" in
    // column 2 is what OnOK returns and what the peer lookup uses as the key.
    if (node.m_interfaces.empty()) {
        auto* pItem = new QTreeWidgetItem(m_pList);
        pItem->setIcon(0, StateIcon(node.GetStateKey()));
        pItem->setText(0, QString::fromUtf8(node.GetStateName()));
        pItem->setText(1, Q(NodeLevel(node)));
        pItem->setText(2, QStringLiteral("ANY"));
        pItem->setText(3, Q(node.m_strAddress));
        pItem->setText(5, QStringLiteral("I/F不明の接続先"));
        pItem->setText(6, Q(peer("ANY")));
    }
    AutoSizeColumns(*m_pList);
}

void CIfIndexSelect::OnColumnClick(int nColumn) {
    SortListColumn(*m_pList, nColumn, nColumn == kAddressColumn ? kSortAddress : kSortText);
}

void CIfIndexSelect::OnOK() {
    m_nWidth = m_pWidth->currentIndex();
    m_nStyle = m_pStyle->currentIndex();
    if (m_pNode) {
        const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
        QTreeWidgetItem* pItem = selected.isEmpty() ? nullptr : selected.front();
        if (!pItem) {
            // A single row needs no selection and is taken as it is. With two or more rows the
            // choice would be a guess, so the dialog asks and stays open.
            if (m_pList->topLevelItemCount() > 1) {
                VirelMessageBox(this, QStringLiteral("IFを選択してください。"));
                return;
            }
            pItem = m_pList->topLevelItem(0);
        }
        // The result is read from the displayed text, so column 2 must go on showing the plain
        // interface key.
        m_strIfIndex = pItem ? pItem->text(2).toStdString() : std::string();
    }
    accept();
}
