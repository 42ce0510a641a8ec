/*
 * Shows a form for a grid number and a flag. DoModal fills the widgets from the two public fields
 * before the dialog runs, and OnOK copies the widgets back, so the caller sets the fields first
 * and reads them afterwards.
 */
#include "manager/shell/CGridSetupDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/shell/DialogButtons.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cstdlib>

CGridSetupDlg::CGridSetupDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("グリッドﾞ設定"));
    auto* pLayout = new QFormLayout(this);
    m_pGrid = new QComboBox(this);
    m_pGrid->setObjectName(QStringLiteral("1177"));
    m_pGrid->setEditable(true);
    // Without this, pressing Enter would append the typed text to the list, even a number that is
    // refused.
    m_pGrid->setInsertPolicy(QComboBox::NoInsert);
    // "16" would be refused by the range check, so the list offers only what is accepted.
    m_pGrid->addItems({QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("100")});
    m_pGrid->lineEdit()->setMaxLength(32);
    pLayout->addRow(QStringLiteral("グリッド値"), m_pGrid);
    m_pExcludeRing = new QCheckBox(QStringLiteral("RINGを除外する。"), this);
    m_pExcludeRing->setObjectName(QStringLiteral("1179"));
    pLayout->addRow(m_pExcludeRing);
    pLayout->addRow(MakeSetCancelButtons(this, [this] { OnOK(); }));
}

int CGridSetupDlg::DoModal() {
    m_pGrid->setEditText(QString::fromStdString(m_strGrid));
    m_pExcludeRing->setChecked(m_bExcludeRing);
    return RunDialog(*this);
}

void CGridSetupDlg::OnOK() {
    m_strGrid = m_pGrid->currentText().toStdString();
    m_bExcludeRing = m_pExcludeRing->isChecked();
    // Leading digits only, as the stored text is read elsewhere.
    const int nGrid = std::atoi(m_strGrid.c_str());
    // "64abc" reads as 64 and passes; "abc" or an empty field reads as 0 and the dialog stays open
    // without a message.
    if (nGrid >= kMinGrid && nGrid <= kMaxGrid)
        accept();
}
