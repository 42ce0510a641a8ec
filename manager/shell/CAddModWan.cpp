/*
 * Edits a WAN symbol in a dialog and writes it to the map document. Values go from the public
 * members through DoModal into the widgets and come back through ReadFields, which each handler
 * that needs the texts calls first. OnChangeName ties the OK and icon buttons to a non-empty name.
 * OnOK adds or modifies as m_bAdd says and closes only on success.
 */
#include "manager/shell/CAddModWan.h"

#include "common/viewergui/RunDialog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/DialogButtons.h"
#include "manager/shell/SymbolDialogRows.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CAddModWan::CAddModWan(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("WAN"));
    auto* pForm = new QFormLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1010"));
    pForm->addRow(QStringLiteral("名称"), m_pName);
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("1016"));
    pForm->addRow(QStringLiteral("アドレス"), m_pAddress);
    AddIconRow(this, pForm, m_pIcon, m_pChange);
    pForm->addRow(MakeSetCancelButtons(
        this, [this] { OnOK(); }, &m_pOk));
    connect(m_pChange, &QPushButton::clicked, this, &CAddModWan::OnChangeIcon);
    connect(m_pName, &QLineEdit::textEdited, this, &CAddModWan::OnChangeName);
}

int CAddModWan::DoModal() {
    if (!m_pDoc && GetVirelApp())
        m_pDoc = &GetVirelApp()->GetDocument();
    m_pName->setText(QString::fromStdString(m_strName));
    m_pAddress->setText(QString::fromStdString(m_strAddress));
    // Setting the text from code does not fire textEdited, so the state OnChangeName would give is
    // set here by hand.
    if (m_strName.empty()) {
        m_pOk->setEnabled(false);
        m_pChange->setEnabled(false);
    } else {
        // Kept because typing changes m_strName, while ModifySymbol needs the name the symbol has
        // in the document.
        m_strOldName = m_strName;
    }
    ShowIcon();
    return RunDialog(*this);
}

void CAddModWan::ReadFields() {
    m_strName = m_pName->text().toStdString();
    m_strAddress = m_pAddress->text().toStdString();
}

void CAddModWan::ShowIcon() {
    ShowSymbolIcon(m_pIcon, m_strIcon);
}

void CAddModWan::OnChangeName() {
    ReadFields();
    m_pOk->setEnabled(!m_strName.empty());
    m_pChange->setEnabled(!m_strName.empty());
}

void CAddModWan::OnChangeIcon() {
    // A cancelled choice leaves the shown icon alone; a new one waits in m_strIcon until OnOK.
    if (ChooseSymbolIcon(this, "ＷＡＮシンボル選択", m_strIcon))
        ShowIcon();
}

void CAddModWan::OnOK() {
    ReadFields();
    if (RefuseForbiddenName(this, m_strName))
        return;
    // The empty name is tested again because OnOK is public and can be called without the button.
    if (m_strName.empty() || !m_pDoc)
        return;
    if (m_bAdd) {
        // The address text goes in the last argument, where the subnet dialog passes its map file.
        if (!m_pDoc->AddSymbol("WAN", m_strName, m_x, m_y, m_strIcon, m_strAddress)) {
            VirelMessageBox(this, QStringLiteral("重複した名前が使用されています。"));
            return;
        }
        m_pDoc->AddEventLog(0, 1, m_strName, "WAN追加");
    } else if (!m_pDoc->ModifySymbol(m_strOldName, m_strName, m_strIcon, m_strAddress)) {
        VirelMessageBox(this, QStringLiteral("シンボル更新に失敗しました。"));
        return;
    }
    accept();
}
