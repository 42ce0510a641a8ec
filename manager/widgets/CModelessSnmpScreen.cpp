/*
 * Runs a window that owns itself: the constructor sets delete-on-close and wires the timer, and
 * Create lets the derived screen fill itself before it is shown. Every way of closing ends in
 * close(), which destroys the object, so it must be allocated with new.
 */
#include "manager/widgets/CModelessSnmpScreen.h"

#include "manager/widgets/CSnmpScreenHost.h"

CModelessSnmpScreen::CModelessSnmpScreen() : QDialog(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_progress.setInterval(kProgressTimerMs);
    connect(&m_progress, &QTimer::timeout, this, [this] { OnProgressTimer(); });
}

CModelessSnmpScreen::~CModelessSnmpScreen() = default;

bool CModelessSnmpScreen::Create() {
    OnInitDialog();
    show();
    return isVisible();
}

void CModelessSnmpScreen::OnOK() {
    close();
}

void CModelessSnmpScreen::done(int r) {
    QDialog::done(r);
    close();
}

void CModelessSnmpScreen::StartProgressTimer() {
    m_progress.start();
}

void CModelessSnmpScreen::StopProgressTimer() {
    m_progress.stop();
}

void CModelessSnmpScreen::LogEvent(const std::string& strText) const {
    LogSnmpScreenEvent(m_strNode.toStdString(), strText);
}

// Skips one sign, then reads digits up to the first other character, so "-5x" gives -5.
int CModelessSnmpScreen::DecimalValue(const QString& strText) {
    QString s = strText.trimmed();
    int n = 0;
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    const bool bNegative = i > 0 && s[0] == QLatin1Char('-');
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) {
        // Stops before n * 10 could overflow an int: "12345678901" yields 123456789.
        if (n > 100000000)
            break;
        n = n * 10 + (s[i].unicode() - '0');
    }
    return bNegative ? -n : n;
}
