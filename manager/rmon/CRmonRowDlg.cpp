/*
 * Provides the common frame of the row dialogs: a body layout for the derived class, the two
 * buttons, and a map from id to widget. DoModal fills the controls once and runs the dialog. The
 * OK button calls the virtual OnOK, which closes the dialog only if UpdateData accepts the input.
 */
#include "manager/rmon/CRmonRowDlg.h"

#include "common/viewergui/ViewerMessageBox.h"
#include "manager/res/VirelResource.h"
#include "manager/rmon/CRmonDlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CRmonRowDlg::CRmonRowDlg(QWidget* pParent) : QDialog(pParent) {
    auto* pLayout = new QVBoxLayout(this);
    m_pBody = new QVBoxLayout;
    pLayout->addLayout(m_pBody);
    auto* pButtons = new QHBoxLayout;
    auto* pOk = new QPushButton(QStringLiteral("設定"), this);
    pOk->setDefault(true);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    pButtons->addStretch(1);
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    AddControl(IDOK, pOk);
    AddControl(IDCANCEL, pCancel);
    connect(pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

int CRmonRowDlg::DoModal() {
    // Initialisation waits for the first DoModal because the derived constructor has to add its
    // controls and the caller has to set the members first. A second run keeps what the controls
    // hold.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    return CRmonDlg::RunRowDialog(*this);
}

QWidget* CRmonRowDlg::Control(int nId) const {
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

void CRmonRowDlg::OnOK() {
    if (UpdateData(true))
        accept();
}

int CRmonRowDlg::Message(const QString& strText) const {
    return ViewerMessageBox(const_cast<CRmonRowDlg*>(this), strText, MB_OK,
                            QString::fromUtf8(kAppTitle));
}

bool CRmonRowDlg::ReadUnsigned(int nId, unsigned& nValue, unsigned nMin, unsigned nMax) {
    auto* pEdit = Control<QLineEdit>(nId);
    bool bOk = false;
    // Reading 64 bits lets 4294967296 be refused instead of wrapping to 0. Empty text and a
    // missing control leave bOk false and are refused too.
    const qulonglong n = pEdit ? pEdit->text().trimmed().toULongLong(&bOk) : 0;
    if (!bOk || n > 0xffffffffull) {
        Message(QStringLiteral("整数を入力してください。"));
    } else if (n < nMin || n > nMax) {
        Message(QStringLiteral("%1 から %2 までの整数を入力してください。").arg(nMin).arg(nMax));
        bOk = false;
    } else {
        // The caller's variable is written only here, so a refused value leaves it as it was.
        nValue = static_cast<unsigned>(n);
        return true;
    }
    if (pEdit) {
        pEdit->setFocus();
        pEdit->selectAll();
    }
    return false;
}
