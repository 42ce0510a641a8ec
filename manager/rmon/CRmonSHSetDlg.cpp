/*
 * Lets the user choose owner and data source for a statistics or history row, plus interval and
 * bucket count for history. The caller sets mode, owner and interface text before DoModal;
 * OnInitDialog then fills the source list from that text. UpdateData checks the numbers, and OnOK
 * adds the test that owner and source are present.
 */
#include "manager/rmon/CRmonSHSetDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>

#include <sstream>

namespace {

QLineEdit* DigitsEdit(QWidget* pParent) {
    auto* p = new QLineEdit(pParent);
    // The validator only keeps non-digits out while typing. Empty text still passes it, so the
    // range is checked later by ReadUnsigned.
    p->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), p));
    return p;
}

} // namespace

CRmonSHSetDlg::CRmonSHSetDlg(QWidget* pParent) : CRmonRowDlg(pParent) {
    setWindowTitle(QStringLiteral("RMON統計／履歴設定"));
    auto* pOwner = new QLineEdit(this);
    auto* pSource = new QListWidget(this);
    auto* pInterval = DigitsEdit(this);
    auto* pBuckets = DigitsEdit(this);
    AddControl(IDC_OWNER, pOwner);
    AddControl(IDC_SOURCE, pSource);
    AddControl(IDC_INTERVAL, pInterval);
    AddControl(IDC_BUCKETS, pBuckets);
    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("オーナ文字列"), pOwner);
    pForm->addRow(QStringLiteral("データソース"), pSource);
    auto withUnit = [this](QLineEdit* pEdit, const char* pszUnit) {
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(pEdit);
        pRow->addWidget(new QLabel(QString::fromUtf8(pszUnit), this));
        return pRow;
    };
    pForm->addRow(QStringLiteral("取得間隔"), withUnit(pInterval, "秒"));
    pForm->addRow(QStringLiteral("保存件数"), withUnit(pBuckets, "件"));
    Body()->addLayout(pForm);
}

void CRmonSHSetDlg::OnInitDialog() {
    UpdateData(false);
    const bool bHistory = m_nMode == 1;
    setWindowTitle(bHistory ? QStringLiteral("RMON履歴設定") : QStringLiteral("RMON統計設定"));
    // In statistics mode both fields are disabled but keep their values, because UpdateData still
    // reads them.
    Control(IDC_INTERVAL)->setEnabled(bHistory);
    Control(IDC_BUCKETS)->setEnabled(bHistory);
    auto* pSource = Control<QListWidget>(IDC_SOURCE);
    pSource->clear();
    std::istringstream in(m_strInterface);
    std::string line;
    while (std::getline(in, line)) {
        // The part before the first '=' of each line, trimmed, becomes a source: "ifIndex.2 = 2"
        // gives "ifIndex.2". Lines without '=' or with an empty name are skipped.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const QString name = QString::fromStdString(line.substr(0, eq)).trimmed();
        if (!name.isEmpty())
            pSource->addItem(name);
    }
}

bool CRmonSHSetDlg::UpdateData(bool bSave) {
    auto* pOwner = Control<QLineEdit>(IDC_OWNER);
    auto* pSource = Control<QListWidget>(IDC_SOURCE);
    if (!bSave) {
        pOwner->setText(m_strOwner);
        const auto found = pSource->findItems(m_strDataSource, Qt::MatchExactly);
        pSource->setCurrentItem(found.isEmpty() ? nullptr : found.front());
        Control<QLineEdit>(IDC_INTERVAL)->setText(QString::number(m_nInterval));
        Control<QLineEdit>(IDC_BUCKETS)->setText(QString::number(m_nBuckets));
        return true;
    }
    m_strOwner = pOwner->text();
    const QList<QListWidgetItem*> selected = pSource->selectedItems();
    m_strDataSource = selected.isEmpty() ? QString() : selected.front()->text();
    // The numbers go into locals first, so m_nInterval and m_nBuckets change only when both are in
    // range. The check runs in both modes; the defaults 1800 and 300 pass it. A bad interval ends
    // the test, so only one message appears.
    unsigned nInterval = 0;
    unsigned nBuckets = 0;
    if (!ReadUnsigned(IDC_INTERVAL, nInterval, 1, 100000) ||
        !ReadUnsigned(IDC_BUCKETS, nBuckets, 10, 10000))
        return false;
    m_nInterval = nInterval;
    m_nBuckets = nBuckets;
    return true;
}

void CRmonSHSetDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // Without an owner or a selected source the dialog stays open, although the members have
    // already been updated.
    if (!m_strDataSource.isEmpty() && !m_strOwner.isEmpty())
        accept();
}
