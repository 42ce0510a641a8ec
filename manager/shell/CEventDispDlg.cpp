/*
 * Shows one logged event and walks from it to its neighbours in the document's event list. DoModal
 * needs the document and the base event set first; it copies the event, fills the fields and runs
 * the dialog. Stepping moves both a pointer and a copy: the pointer marks the place in the list,
 * the copy feeds the fields. As the list can drop entries meanwhile, the pointer is checked
 * against the list before a neighbour is sought from it.
 */
#include "manager/shell/CEventDispDlg.h"

#include "common/text/TextUtil.h"
#include "common/viewergui/RunDialog.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using text::Q;

namespace {

// Shared by all dialogs; empty until SetRuleRegistrar is called.
CEventDispDlg::RuleRegistrar g_ruleRegistrar;

constexpr int kOlder = 0;
constexpr int kNewer = 1;

QLineEdit* ReadOnlyField(QWidget* pParent, const char* pszId) {
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(QString::fromLatin1(pszId));
    pEdit->setReadOnly(true);
    return pEdit;
}

} // namespace

// The order of the times does not matter, since the larger minus the smaller is used. 93784
// seconds give 1日02時間03分04秒: one day (86400), two hours (7200), three minutes (180) and four
// seconds.
std::string CEventDispDlg::FormatDistance(int64_t tFrom, int64_t tTo) {
    int64_t d = tTo > tFrom ? tTo - tFrom : tFrom - tTo;
    char text[64];
    std::snprintf(text, sizeof(text), "%lld日%02d時間%02d分%02d秒",
                  static_cast<long long>(d / 86400), static_cast<int>(d % 86400 / 3600),
                  static_cast<int>(d % 3600 / 60), static_cast<int>(d % 60));
    return text;
}

// Type 3 puts each tab-separated part on its own line and relabels two known names. Type 4 splits
// off the first two words: "14 daemon link down" becomes 優先度: 14, 機能: daemon and then the message
// "link down". Other types keep their text. All of them then pass through the same line-end
// conversion.
std::string CEventDispDlg::MakeEventText(const CEventLog& entry) {
    std::string text;
    if (entry.m_nType == 3) {
        const std::string trimmed = text::Trim(entry.m_strText, text::kBlankLine);
        size_t start = 0;
        for (;;) {
            const size_t tab = trimmed.find('\t', start);
            if (tab == std::string::npos) {
                text += text::Trim(trimmed.substr(start), text::kBlankLine);
                break;
            }
            text += trimmed.substr(start, tab - start) + "\n";
            start = tab + 1;
        }
        text = text::ReplaceAll(text, "sysUpTime.0",
                                "タイムスタンプ（エージェント起動からの経過時間(1/100秒単位))");
        text = text::ReplaceAll(text, "snmpTrapOID.0", "TRAP種別");
    } else if (entry.m_nType == 4) {
        const std::string& s = entry.m_strText;
        const size_t first = s.find_first_of(" \t");
        // A single word has nothing to split, so it is shown without a label.
        if (first == std::string::npos) {
            text = s;
        } else {
            text = "優先度: " + s.substr(0, first) + "\n";
            const std::string rest = s.substr(first + 1);
            const size_t second = rest.find_first_of(" \t");
            if (second == std::string::npos)
                text += rest;
            else
                text +=
                    "機能: " + rest.substr(0, second) + "\nメッセージ:\n" + rest.substr(second + 1);
        }
    } else {
        text = entry.m_strText;
    }
    std::string out;
    for (char c : text) {
        // Dropping CR first keeps an existing CR LF from doubling: its LF alone produces the new
        // pair. Tabs left over in any type also become line breaks.
        if (c == '\r')
            continue;
        if (c == '\n' || c == '\t')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

void CEventDispDlg::SetRuleRegistrar(RuleRegistrar registrar) {
    g_ruleRegistrar = std::move(registrar);
}

CEventDispDlg::CEventDispDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("イベントログ詳細"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pTime = ReadOnlyField(this, "1234");
    m_pDistance = ReadOnlyField(this, "1236");
    m_pLevel = ReadOnlyField(this, "1242");
    m_pType = ReadOnlyField(this, "1012");
    m_pNode = ReadOnlyField(this, "1071");
    m_pAddress = ReadOnlyField(this, "1100");
    pForm->addRow(QStringLiteral("発生日時"), m_pTime);
    pForm->addRow(QStringLiteral("基準イベントとの差"), m_pDistance);
    pForm->addRow(QStringLiteral("状態"), m_pLevel);
    pForm->addRow(QStringLiteral("種別"), m_pType);
    pForm->addRow(QStringLiteral("関連ノード"), m_pNode);
    pForm->addRow(QStringLiteral("関連ノードIP"), m_pAddress);
    pLayout->addLayout(pForm);
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("1244"));
    m_pText->setReadOnly(true);
    m_pText->setMinimumSize(480, 160);
    pLayout->addWidget(new QLabel(QStringLiteral("イベント内容"), this));
    pLayout->addWidget(m_pText);
    m_pSameNode =
        new QCheckBox(QStringLiteral("前後のイベント検索は、同じ関連ノードについて行う。"), this);
    m_pSameNode->setObjectName(QStringLiteral("1240"));
    pLayout->addWidget(m_pSameNode);
    auto* pButtons = new QHBoxLayout;
    m_pPrevious = new QPushButton(QStringLiteral("前のイベント"), this);
    m_pPrevious->setObjectName(QStringLiteral("1238"));
    m_pNext = new QPushButton(QStringLiteral("次のイベント"), this);
    m_pNext->setObjectName(QStringLiteral("1249"));
    m_pRegister = new QPushButton(QStringLiteral("通知登録"), this);
    m_pRegister->setObjectName(QStringLiteral("1254"));
    // Decided once, at construction: a registrar installed later does not enable the button of a
    // dialog already built.
    m_pRegister->setEnabled(static_cast<bool>(g_ruleRegistrar));
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    pClose->setObjectName(QStringLiteral("1"));
    pClose->setDefault(true);
    pButtons->addWidget(m_pPrevious);
    pButtons->addWidget(m_pNext);
    pButtons->addStretch();
    pButtons->addWidget(m_pRegister);
    pButtons->addWidget(pClose);
    pLayout->addLayout(pButtons);
    connect(m_pPrevious, &QPushButton::clicked, this, &CEventDispDlg::OnPrevious);
    connect(m_pNext, &QPushButton::clicked, this, &CEventDispDlg::OnNext);
    connect(m_pRegister, &QPushButton::clicked, this, [this] {
        // Passes the copy, so the event can be registered even after the list has dropped it.
        if (g_ruleRegistrar && m_pDoc)
            g_ruleRegistrar(this, *m_pDoc, m_current);
    });
    connect(m_pSameNode, &QCheckBox::toggled, this, &CEventDispDlg::OnSameNode);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The entry is kept by address until DoModal copies it, so it must be alive at the call.
void CEventDispDlg::Run(CVIRELDoc& doc, const CEventLog& entry) {
    CEventDispDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_pBaseEvent = &entry;
    dlg.DoModal();
}

int CEventDispDlg::DoModal() {
    if (!m_pDoc || !m_pBaseEvent)
        return IDCANCEL;
    // From here on the fields read only the copies; the pointers serve for identity and for
    // finding neighbours.
    m_base = *m_pBaseEvent;
    m_pCurrent = m_pBaseEvent;
    m_current = m_base;
    FillFields();
    return RunDialog(*this);
}

// Compares addresses without reading through pEntry, so it may be asked about an entry that has
// been deleted. The cost is one pass over the event list.
bool CEventDispDlg::IsLive(const CEventLog* pEntry) const {
    if (!pEntry || !m_pDoc)
        return false;
    for (const auto& p : m_pDoc->m_eventList)
        if (p.get() == pEntry)
            return true;
    return false;
}

void CEventDispDlg::FillFields() {
    m_pNode->setText(Q(m_current.m_strNode));
    // An event without a node, or whose node is not found in the document, shows an empty address.
    const CNodeNetwork* pObject =
        m_current.m_strNode.empty() ? nullptr : m_pDoc->FindObject(m_current.m_strNode);
    m_pAddress->setText(pObject ? Q(pObject->m_strAddress) : QString());
    m_pType->setText(Q(m_current.GetTypeName()));
    // The base event has no distance to itself, so the field stays blank; stepping back to it
    // blanks the field again.
    m_pDistance->setText(m_pCurrent == m_pBaseEvent
                             ? QString()
                             : Q(FormatDistance(m_base.m_tTime, m_current.m_tTime)));
    m_pTime->setText(Q(CEventLog::FormatTime(m_current.m_tTime)));
    QString text = Q(MakeEventText(m_current));
    // The edit control needs only the LF of each CR LF pair.
    text.remove(QLatin1Char('\r'));
    m_pText->setPlainText(text);
    UpdateButtons();
    m_pLevel->setText(Q(m_current.GetLevelName()));
}

void CEventDispDlg::UpdateButtons() {
    const bool bSameNode = m_pSameNode->isChecked();
    const bool bLive = IsLive(m_pCurrent);
    // IsLive must come first: FindNeighbourEvent is then never handed a pointer that has left the
    // list.
    m_pPrevious->setEnabled(bLive && m_pDoc->FindNeighbourEvent(kOlder, bSameNode, m_pCurrent));
    m_pNext->setEnabled(bLive && m_pDoc->FindNeighbourEvent(kNewer, bSameNode, m_pCurrent));
}

void CEventDispDlg::Step(int nDirection) {
    // The entry may have gone since the buttons were last set. The shown copy stays on screen and
    // both step buttons go grey.
    if (!IsLive(m_pCurrent)) {
        UpdateButtons();
        return;
    }
    const CEventLog* pNext =
        m_pDoc->FindNeighbourEvent(nDirection, m_pSameNode->isChecked(), m_pCurrent);
    // Without a neighbour the current event stays; the refill below still brings the buttons up to
    // date.
    if (pNext) {
        m_pCurrent = pNext;
        m_current = *pNext;
    }
    FillFields();
}

void CEventDispDlg::OnPrevious() {
    Step(kOlder);
}

void CEventDispDlg::OnNext() {
    Step(kNewer);
}

void CEventDispDlg::OnSameNode() {
    UpdateButtons();
}
