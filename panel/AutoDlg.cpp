/*
 * Runs the building of an "AUTO" panel file behind a small modal dialog. DoModal starts the
 * builder and arms a timer; each tick lets the builder take one step, shows its status text and
 * then either closes the dialog or arms the timer again. If the first walk can't be sent, a
 * message box appears and the dialog is never shown.
 */
#include "panel/AutoDlg.h"

#include "common/viewergui/RunDialog.h"
#include "panel/TrovisMessageBox.h"
#include "panel/res/TrovisResource.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAutoDlg::CAutoDlg(const CTrovisSettings& settings, const std::string& strPanelPath,
                   QWidget* pParent)
    : QDialog(pParent), m_builder(settings, strPanelPath) {
    setWindowTitle(QString::fromUtf8(trovisres::kAutoCaption));
    m_pStatus = new QLabel(this);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setMinimumWidth(260);
    auto* cancel = new QPushButton(QString::fromUtf8(trovisres::kAutoCancel), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // Single shot, so the next tick is armed only after OnTimer is done, with the interval of the
    // stage then reached.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAutoDlg::OnTimer);
}

int CAutoDlg::DoModal() {
    if (m_builder.Start() != CAutoPanelBuilder::kRunning) {
        TrovisMessageBox(parentWidget(), QString::fromUtf8(trovisres::kAutoCannotSend),
                         MB_OK | MB_ICONSTOP);
        return IDCANCEL;
    }
    m_pStatus->setText(QString::fromStdString(m_builder.m_strStatus));
    m_timer.start(m_builder.TimerInterval());
    const int result = RunDialog(*this);
    // Cancel can close the dialog in the middle of a walk, so the timer and the channel are both
    // put to rest whatever the result.
    m_timer.stop();
    m_builder.m_snmp.Reset();
    return result;
}

void CAutoDlg::OnTimer() {
    const int r = m_builder.OnTimer();
    m_pStatus->setText(QString::fromStdString(m_builder.m_strStatus));
    if (r == CAutoPanelBuilder::kOk)
        accept();
    else if (r != CAutoPanelBuilder::kRunning)
        reject();
    else
        m_timer.start(m_builder.TimerInterval());
}
