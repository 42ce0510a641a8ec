/*
 * Shows the address of the update page, or a notice when no server is configured, and passes the
 * address to a replaceable opener. DoModal builds the content, opens the page and then waits for
 * the dialog to close.
 */
#include "manager/shell/CCheckUpdateDlg.h"

#include "manager/netsvc/CUpdateCheck.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/UserProfile.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

bool OpenWithDesktop(const std::string& strUrl) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(strUrl)));
}

CCheckUpdateDlg::UrlOpener g_opener = &OpenWithDesktop;

} // namespace

void CCheckUpdateDlg::SetUrlOpener(UrlOpener opener) {
    // Null restores the desktop opener, so g_opener can be called without a check.
    g_opener = opener ? opener : &OpenWithDesktop;
}

std::string CCheckUpdateDlg::UpdatePageUrl() {
    const std::string server = CUpdateCheck::ConfiguredServer(platform::CUserProfile("VIREL"));
    if (server.empty())
        return {};
    return "http://" + server + "/" + CUpdateCheck::kObject;
}

CCheckUpdateDlg::CCheckUpdateDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("更新版の確認"));
}

// Builds the layout on each call, so use a fresh dialog object every time.
int CCheckUpdateDlg::DoModal() {
    auto* pLayout = new QVBoxLayout(this);
    const std::string url = UpdatePageUrl();
    auto* pText = new QLabel(this);
    pText->setObjectName(QStringLiteral("page"));
    pText->setTextFormat(Qt::PlainText);
    pText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without a server there is no page to show: say so rather than show an empty box.
    pText->setText(url.empty()
                       ? QStringLiteral("更新確認サーバ（Setup の UPDATESERVER）が設定されて"
                                        "いないため、更新版を確認できません。")
                       : QString::fromStdString(url));
    pLayout->addWidget(pText);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // The page is opened before exec, which blocks until the user closes the dialog.
    if (!url.empty())
        g_opener(url);
    exec();
    // Closing is the sole way out, so the result carries no choice.
    return IDCANCEL;
}
