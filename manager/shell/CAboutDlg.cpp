/*
 * Shows a modal box with the icon, the version and edition texts and a close button. The
 * constructor sets only the title; DoModal builds the widgets, so a caller can change the public
 * strings in between. Use one object for one showing, because each DoModal call creates the layout
 * and widgets anew.
 */
#include "manager/shell/CAboutDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/res/AppIcon.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("バージョン情報"));
}

int CAboutDlg::DoModal() {
    auto* pLayout = new QGridLayout(this);
    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(VirelAppIcon().pixmap(32, 32));
    auto* pVersion = new QLabel(QString::fromStdString(m_strVersion), this);
    pVersion->setObjectName(QStringLiteral("1358"));
    // QLabel detects rich text by itself; the plain format shows the string literally even if it
    // holds tags.
    pVersion->setTextFormat(Qt::PlainText);
    auto* pEdition = new QLabel(QString::fromStdString(m_strEdition), this);
    pEdition->setObjectName(QStringLiteral("1186"));
    pEdition->setTextFormat(Qt::PlainText);
    pEdition->setAlignment(Qt::AlignCenter);
    auto* pMaker = new QLabel(QStringLiteral("KALMO"), this);
    auto* pButtons = new QDialogButtonBox(this);
    // The accept role makes the button box emit accepted on a click, which the connection below
    // needs to close the dialog.
    QPushButton* pClose =
        pButtons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::AcceptRole);
    pClose->setObjectName(QStringLiteral("1"));
    pClose->setDefault(true);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    pLayout->addWidget(pIcon, 0, 0, 2, 1);
    pLayout->addWidget(pVersion, 0, 1);
    pLayout->addWidget(pEdition, 1, 1);
    pLayout->addWidget(pMaker, 2, 1);
    pLayout->addWidget(pButtons, 3, 0, 1, 2);
    return RunDialog(*this);
}
