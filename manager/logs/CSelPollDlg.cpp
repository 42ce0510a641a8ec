/*
 * Shows the nodes' pollings as tickable rows and applies edits, deletions, level changes and log
 * clearing straight to the document's objects. The ticks drive most actions, while editing uses
 * the highlighted row. FillList() rebuilds the rows from the document, so handlers that refill
 * call CollectTicked() first to carry the ticks across in m_idMap. The document is marked modified
 * when settings change or pollings are deleted.
 */
#include "manager/logs/CSelPollDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/logs/CPLogDlg.h"
#include "manager/logs/PollingRows.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

bool CSelPollDlg::s_bSortDescending = false;

CSelPollDlg::CSelPollDlg(QWidget* pParent, CVIRELDoc* pDoc)
    : QDialog(pParent), m_pDoc(pDoc), m_graph(CPLogDlg::GraphMaker()) {
    setWindowTitle(QStringLiteral("ポーリング一覧"));
}

CSelPollDlg::~CSelPollDlg() = default;

int CSelPollDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

void CSelPollDlg::OnInitDialog() {
    // Guards against a second layout and doubled signal connections if this runs again, for
    // example by a direct call followed by DoModal().
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    if (!m_pDoc)
        m_pDoc = &LogsDocument();
    auto* pLayout = new QVBoxLayout(this);
    m_pList = AddPollingList(this, pLayout);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { OnColumnClick(nColumn); });

    auto* pRow = new QHBoxLayout();
    m_pLogOnly = new QCheckBox(QStringLiteral("ログ記録のみ"), this);
    m_pLogOnly->setObjectName(QStringLiteral("1370"));
    m_pLogOnly->setChecked(m_bLogOnly);
    connect(m_pLogOnly, &QCheckBox::clicked, this, [this] {
        // Ticks live in the rows that FillList() destroys, so they have to be saved before the
        // refill.
        CollectTicked();
        FillList();
    });
    pRow->addWidget(m_pLogOnly);
    auto button = [&](int nId, const char* text, auto slot) {
        auto* p = new QPushButton(QString::fromUtf8(text), this);
        p->setObjectName(QString::number(nId));
        // Auto-default buttons in a dialog react to Enter, which could start an action such as
        // deletion by accident.
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this, slot);
        pRow->addWidget(p);
        return p;
    };
    QPushButton* pEdit = button(1299, "編集", [this] { OnEdit(); });
    QPushButton* pDelete = button(1287, "削除", [this] { OnDelete(); });
    button(1302, "ログ削除", [this] { OnClearLog(); });
    QPushButton* pGraph = button(1252, "グラフ", [this] { OnGraph(); });
    button(1108, "更新", [this] {
        CollectTicked();
        FillList();
    });
    button(1112, "CSV出力", [this] { OnExportCsv(); });
    m_pLevel = new QComboBox(this);
    m_pLevel->setObjectName(QStringLiteral("1062"));
    for (const char* text : {"OFF", "LOW", "HIGH", "一括"})
        m_pLevel->addItem(QString::fromUtf8(text));
    // The member must reach the combo before FillList() runs, since ReadControls() copies the
    // combo back over it. A text that matches no entry leaves the combo on its first one: "MID"
    // would stay at "OFF", and m_strLevel then becomes "OFF" too.
    m_pLevel->setCurrentText(QString::fromStdString(m_strLevel));
    pRow->addWidget(m_pLevel);
    button(1110, "設定", [this] { OnSetLevel(); });
    pRow->addStretch();
    QPushButton* pOk = button(1, "選択", [this] { OnOK(); });
    QPushButton* pCancel = button(2, "取消", [this] { reject(); });
    pLayout->addLayout(pRow);
    if (m_bSelectMode) {
        pDelete->hide();
        pEdit->hide();
        pGraph->hide();
        pOk->setDefault(true);
    } else {
        pOk->hide();
        pCancel->setText(QStringLiteral("閉じる"));
    }
    resize(900, 420);
    FillList();
}

void CSelPollDlg::ReadControls() {
    if (m_pLogOnly)
        m_bLogOnly = m_pLogOnly->isChecked();
    if (m_pLevel)
        m_strLevel = m_pLevel->currentText().toStdString();
}

// Rebuilds the rows under the current filter and ticks those whose id is in m_idMap. A ticked
// polling that the filter hides keeps its id there only until the next CollectTicked(), which sees
// just the listed rows.
void CSelPollDlg::FillList() {
    ReadControls();
    m_pList->clear();
    for (const auto& [name, pObject] : m_pDoc->m_objectMap) {
        if (!pObject->IsNode())
            continue;
        for (const auto& p : pObject->m_pollings) {
            if (m_bLogOnly && p->m_logList.empty())
                continue;
            // Set before the row is built from the polling, so that the row gets the node's
            // present name.
            p->m_strNodeName = pObject->m_strName;
            auto* pRow = new CPollingRow(*p, false);
            if (m_idMap.count(p->m_strId))
                pRow->setCheckState(0, Qt::Checked);
            m_pList->addTopLevelItem(pRow);
        }
    }
    // A refill sorts by the first column again, whichever header was clicked last; only the
    // direction is kept.
    m_pList->sortItems(0, s_bSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    AutoSizeColumns(*m_pList);
}

int CSelPollDlg::CollectTicked() {
    m_idMap.clear();
    int n = 0;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        auto* pRow = static_cast<CPollingRow*>(m_pList->topLevelItem(i));
        if (pRow->checkState(0) == Qt::Checked) {
            m_idMap[pRow->PollingId()] = pRow->PollingId();
            ++n;
        }
    }
    return n;
}

void CSelPollDlg::OnColumnClick(int nColumn) {
    // The direction flips on each click, even on a different column: starting from false, the
    // first click sorts descending and the next one ascending.
    s_bSortDescending = !s_bSortDescending;
    m_pList->sortItems(nColumn, s_bSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CSelPollDlg::OnOK() {
    // The count is only a notice: with nine rows ticked the message appears, yet the dialog still
    // accepts and m_idMap keeps their ids.
    if (m_bSelectMode && CollectTicked() > 8)
        VirelMessageBox(this, QStringLiteral("8件以上の選択はグラフ表示されません。"), MB_OK);
    accept();
}

// Calls f on the polling behind each ticked row, looked up anew in the document; a row whose
// polling is no longer found is skipped. f must not add or remove rows, as the loop walks them by
// index.
template <typename F> void CSelPollDlg::ForTicked(F f) {
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = m_pList->topLevelItem(i);
        if (pRow->checkState(0) != Qt::Checked)
            continue;
        if (CPolling* p = FindRowPolling(*m_pDoc, *pRow))
            f(*p);
    }
}

void CSelPollDlg::OnEdit() {
    const auto selected = m_pList->selectedItems();
    if (selected.isEmpty())
        return;
    if (CPolling* p = FindRowPolling(*m_pDoc, *selected.front())) {
        // The editor works on a copy, so cancelling, or returning an empty definition, leaves the
        // polling as it was.
        tagPollingSettings s{p->m_strDefinition, p->m_strDescription, p->m_strLevel, p->m_nLogMode,
                             p->m_nInterval};
        if (RunPollingEditor(this, s) && !s.strDefinition.empty()) {
            p->m_strDescription = s.strDescription;
            p->m_nLogMode = s.nLogMode;
            p->m_nInterval = s.nInterval;
            p->m_strDefinition = s.strDefinition;
            p->SetLevel(s.strLevel);
            m_pDoc->SetModifiedFlag();
        }
    }
    CollectTicked();
    FillList();
}

void CSelPollDlg::OnDelete() {
    if (VirelMessageBox(this, QStringLiteral("チェックしたポーリングを削除しますか？"), MB_YESNO) !=
        IDYES)
        return;
    bool bDeleted = false;
    for (int i = 0; i < m_pList->topLevelItemCount();) {
        auto* pRow = static_cast<CPollingRow*>(m_pList->topLevelItem(i));
        bool bGone = false;
        if (pRow->checkState(0) == Qt::Checked) {
            // A ticked row goes only if its node and polling are both found. Otherwise it stays
            // and the index moves on, so the loop ends: each restart has one row fewer.
            if (CNodeNetwork* pNode = m_pDoc->FindObject(pRow->NodeName())) {
                auto& list = pNode->m_pollings;
                auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) {
                    return p->m_strId == pRow->PollingId();
                });
                if (it != list.end()) {
                    list.erase(it);
                    delete pRow;
                    bGone = bDeleted = true;
                }
            }
        }
        // Start again from the top after a deletion, as rows moved up.
        i = bGone ? 0 : i + 1;
    }
    if (bDeleted)
        m_pDoc->SetModifiedFlag();
}

CPLogDlg* CSelPollDlg::OnGraph() {
    std::vector<std::string> ids;
    ForTicked([&](CPolling& p) {
        // Pollings without log entries are left out: three ticked rows, one with an empty log,
        // give two ids, in the order the rows are shown.
        if (!p.m_logList.empty())
            ids.push_back(p.m_strId);
    });
    return qobject_cast<CPLogDlg*>(m_graph.Open(this, m_pDoc, std::move(ids)));
}

void CSelPollDlg::OnSetLevel() {
    ReadControls();
    bool bChanged = false;
    // An entry containing this text opens the bulk editor; any other entry is itself the level to
    // set.
    if (m_strLevel.find("一括") == std::string::npos) {
        if (VirelMessageBox(this,
                            QStringLiteral("チェックしたポーリングの監視レベルを変更しますか？"),
                            MB_YESNO) != IDYES)
            return;
        ForTicked([&](CPolling& p) {
            p.SetLevel(m_strLevel);
            bChanged = true;
        });
    } else {
        tagBulkPollingSettings s;
        if (!RunBulkPollingEditor(this, s))
            return;
        ForTicked([&](CPolling& p) {
            // The three flags are independent, so ticked pollings keep each value whose flag is
            // off. With no flag set or no row ticked, bChanged stays false and the document is not
            // marked.
            if (s.bChangeInterval) {
                p.m_nInterval = s.nInterval;
                bChanged = true;
            }
            if (s.bChangeLevel) {
                p.SetLevel(s.strLevel);
                bChanged = true;
            }
            if (s.bChangeLogMode) {
                p.m_nLogMode = s.nLogMode;
                bChanged = true;
            }
        });
    }
    if (bChanged)
        m_pDoc->SetModifiedFlag();
    CollectTicked();
    FillList();
}

void CSelPollDlg::OnClearLog() {
    ReadControls();
    if (VirelMessageBox(this, QStringLiteral("チェックしたポーリングのログを削除しますか？"),
                        MB_YESNO) == IDYES)
        ForTicked([](CPolling& p) { p.m_logList.clear(); });
    CollectTicked();
    // With the log-only filter on, the pollings just cleared drop out of the list here.
    FillList();
}

void CSelPollDlg::OnExportCsv() {
    // The list widget itself is passed on, so the export starts from the rows as filtered and
    // sorted now. Without a screen host the button does nothing.
    if (CScreenHost* pApp = GetScreenHost())
        pApp->SaveListAsCsv("ポーリング一覧", "POLLLIST.CSV", *m_pList);
}
