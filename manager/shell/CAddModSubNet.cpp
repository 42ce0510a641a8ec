#include "manager/shell/CAddModSubNet.h"

#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CSymbolSelSheet.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/MapNameCheck.h"
#include "manager/shell/VirelMessageBox.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAddModSubNet::CAddModSubNet(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("サブネット"));
    auto* pForm = new QFormLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1010"));
    pForm->addRow(QStringLiteral("名称"), m_pName);
    auto* pFileRow = new QHBoxLayout;
    m_pMapFile = new QLineEdit(this);
    m_pMapFile->setObjectName(QStringLiteral("1013"));
    m_pMapFile->setMinimumWidth(300);
    m_pBrowse = new QPushButton(QStringLiteral("<<"), this);
    m_pBrowse->setObjectName(QStringLiteral("1323"));
    pFileRow->addWidget(m_pMapFile);
    pFileRow->addWidget(m_pBrowse);
    pForm->addRow(QStringLiteral("MAPファイル"), pFileRow);
    auto* pIconRow = new QHBoxLayout;
    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName(QStringLiteral("1011"));
    m_pIcon->setFixedSize(32, 32);
    m_pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pChange = new QPushButton(QStringLiteral("変更"), this);
    m_pChange->setObjectName(QStringLiteral("1015"));
    pIconRow->addWidget(m_pIcon);
    pIconRow->addWidget(m_pChange);
    pIconRow->addStretch();
    pForm->addRow(QStringLiteral("アイコン"), pIconRow);
    auto* pButtons = new QDialogButtonBox(this);
    m_pOk = pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    m_pOk->setObjectName(QStringLiteral("1"));
    m_pOk->setDefault(true);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));
    pForm->addRow(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CAddModSubNet::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pChange, &QPushButton::clicked, this, &CAddModSubNet::OnChangeIcon);
    connect(m_pBrowse, &QPushButton::clicked, this, &CAddModSubNet::OnBrowseMapFile);
    m_chooser = [this] {
        QFileDialog dlg(this, QString(), QString(), QStringLiteral("*.vrm"));
        dlg.setDefaultSuffix(QStringLiteral("vrm"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setOption(QFileDialog::ReadOnly, false);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().front();
    };
}

int CAddModSubNet::DoModal() {
    if (!m_pDoc && GetVirelApp())
        m_pDoc = &GetVirelApp()->GetDocument();
    m_pName->setText(QString::fromStdString(m_strName));
    m_pMapFile->setText(QString::fromStdString(m_strMapFile));
    if (!m_strName.empty())
        m_strOldName = m_strName;
    ShowIcon();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CAddModSubNet::ReadFields() {
    m_strName = m_pName->text().toStdString();
    m_strMapFile = m_pMapFile->text().toStdString();
}

void CAddModSubNet::ShowIcon() {
    CVIRELApp* pApp = GetVirelApp();
    m_pIcon->setPixmap(pApp ? pApp->GetLargeImage(pApp->GetIconIndex(m_strIcon)) : QPixmap());
}

void CAddModSubNet::OnBrowseMapFile() {
    const QString path = m_chooser ? m_chooser() : QString();
    if (path.isEmpty())
        return;
    ReadFields();
    // Paths have one form here; the chosen one is kept as it is.
    m_strMapFile = path.toStdString();
    m_pMapFile->setText(path);
}

void CAddModSubNet::OnChangeIcon() {
    CSymbolSelSheet sheet("シンボル選択", this, 3);
    if (sheet.DoModal() != IDOK)
        return;
    const std::string strSymbol = sheet.GetSelectedSymbol();
    if (!strSymbol.empty() && strSymbol != m_strIcon) {
        m_strIcon = strSymbol;
        ShowIcon();
    }
}

void CAddModSubNet::OnOK() {
    ReadFields();
    if (HasForbiddenNameChar(m_strName)) {
        VirelMessageBox(this, QString::fromUtf8(kForbiddenNameMessage));
        return;
    }
    if (m_strName.empty() || m_strMapFile.empty() || !m_pDoc)
        return;
    if (m_bAdd) {
        if (!m_pDoc->AddSymbol("SUBNET", m_strName, m_x, m_y, m_strIcon, m_strMapFile)) {
            VirelMessageBox(this, QStringLiteral("重複した名前が使用されています。"));
            return;
        }
        m_pDoc->AddEventLog(0, 1, m_strName, "サブネット追加");
    } else if (!m_pDoc->ModifySymbol(m_strOldName, m_strName, m_strIcon, m_strMapFile)) {
        VirelMessageBox(this, QStringLiteral("シンボルの更新に失敗しました。"));
        return;
    }
    accept();
}
