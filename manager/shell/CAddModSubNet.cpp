/*
 * Edits a sub-map symbol in a dialog and writes it to the map document. The caller fills the
 * public members, DoModal copies them to the widgets, and ReadFields copies name and path back
 * before a handler uses them. OnOK then adds or modifies the symbol as m_bAdd says and closes the
 * dialog only after the document has taken the change. The icon has no text field; it stays in
 * m_strIcon throughout.
 */
#include "manager/shell/CAddModSubNet.h"

#include "common/viewergui/RunDialog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/DialogButtons.h"
#include "manager/shell/SymbolDialogRows.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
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
    AddIconRow(this, pForm, m_pIcon, m_pChange);
    pForm->addRow(MakeSetCancelButtons(
        this, [this] { OnOK(); }, &m_pOk));
    connect(m_pChange, &QPushButton::clicked, this, &CAddModSubNet::OnChangeIcon);
    connect(m_pBrowse, &QPushButton::clicked, this, &CAddModSubNet::OnBrowseMapFile);
    // Held as a function object so that SetFileChooser can replace the window with a ready answer.
    // The start folder is asked for at each call, not once at construction.
    m_chooser = [this] {
        const CVIRELApp* pApp = GetVirelApp();
        QFileDialog dlg(this, QString(), pApp ? pApp->GetDialogFolder() : QString(),
                        QStringLiteral("*.vrm"));
        dlg.setDefaultSuffix(QStringLiteral("vrm"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setOption(QFileDialog::ReadOnly, false);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().front();
    };
}

int CAddModSubNet::DoModal() {
    // A document set by the caller goes first. With no application either, m_pDoc stays null and
    // OnOK returns without closing.
    if (!m_pDoc && GetVirelApp())
        m_pDoc = &GetVirelApp()->GetDocument();
    m_pName->setText(QString::fromStdString(m_strName));
    m_pMapFile->setText(QString::fromStdString(m_strMapFile));
    // ReadFields will overwrite m_strName with the edited text, so the name at opening is kept
    // aside; ModifySymbol needs it to tell which symbol is meant.
    if (!m_strName.empty())
        m_strOldName = m_strName;
    ShowIcon();
    return RunDialog(*this);
}

void CAddModSubNet::ReadFields() {
    m_strName = m_pName->text().toStdString();
    m_strMapFile = m_pMapFile->text().toStdString();
}

void CAddModSubNet::ShowIcon() {
    ShowSymbolIcon(m_pIcon, m_strIcon);
}

void CAddModSubNet::OnBrowseMapFile() {
    const QString path = m_chooser ? m_chooser() : QString();
    if (path.isEmpty())
        return;
    // This must come before the path is stored, since it also reads the old path text back into
    // m_strMapFile. It keeps a name typed so far.
    ReadFields();
    // Paths have one form here; the chosen one is kept as it is.
    m_strMapFile = path.toStdString();
    m_pMapFile->setText(path);
}

void CAddModSubNet::OnChangeIcon() {
    // The choice reaches the document only through OnOK.
    if (ChooseSymbolIcon(this, "シンボル選択", m_strIcon))
        ShowIcon();
}

void CAddModSubNet::OnOK() {
    ReadFields();
    if (RefuseForbiddenName(this, m_strName))
        return;
    // Returns without a message and leaves the dialog open for the missing entry.
    if (m_strName.empty() || m_strMapFile.empty() || !m_pDoc)
        return;
    if (m_bAdd) {
        // A false result is shown as a duplicate name and the dialog stays open, so the entries
        // are not lost. The event log line follows only a successful add; a change writes none
        // here.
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
