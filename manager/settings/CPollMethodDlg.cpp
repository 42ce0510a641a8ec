/*
 * Edits one polling catalog entry through three members that the opener fills before DoModal and
 * reads back afterwards. The definition has two forms: OnInitDialog turns the stored form into the
 * one shown for editing, and OnOK turns it back. UpdateData moves the three texts between members
 * and controls in either direction, so whatever changes a member must call it with false to show
 * the result.
 */
#include "manager/settings/CPollMethodDlg.h"

#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/PollingDefinitionText.h"
#include "manager/widgets/CScreenHost.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPollMethodDlg::CPollMethodDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ポーリング方式設定"));
    m_pName = new QLineEdit(this);
    m_pDefinition = new QLineEdit(this);
    m_pDefinition->setMinimumWidth(360);
    m_pGroup = new QComboBox(this);
    m_pGroup->setEditable(true);
    m_pGroup->setInsertPolicy(QComboBox::NoInsert);
    auto* pSelect = new QPushButton(QStringLiteral("<<"), this);
    connect(pSelect, &QPushButton::clicked, this, [this] { OnSelectObject(); });

    auto* pForm = new QFormLayout();
    pForm->addRow(QStringLiteral("ポーリング"), m_pName);
    auto* pDef = new QHBoxLayout();
    pDef->addWidget(m_pDefinition);
    pDef->addWidget(pSelect);
    pForm->addRow(QStringLiteral("定義"), pDef);
    pForm->addRow(QStringLiteral("グループ"), m_pGroup);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
}

int CPollMethodDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CPollMethodDlg::OnInitDialog() {
    // Convert before UpdateData, which copies the member into the field; the other way round the
    // field would show the stored form.
    m_strDefinition = settings::DefinitionForEditing(m_strDefinition);
    UpdateData(false);
    QStringList groups;
    if (CScreenHost* pApp = GetScreenHost()) {
        for (const auto& [name, value] : pApp->GetPollingGroups())
            groups.append(QString::fromStdString(name));
    }
    // The names arrive in the order of the host's container, so they are sorted for the drop-down.
    // Without a host the list stays empty and a group can still be typed.
    groups.sort();
    m_pGroup->clear();
    m_pGroup->addItems(groups);
    const int n = m_pGroup->findText(m_strGroup);
    m_pGroup->setCurrentIndex(n);
    // clear() also wipes the edit text and addItems() selects the first entry of an empty list, so
    // the group set by UpdateData is gone by now. Setting the text again restores it, and also
    // covers a group the list lacks, where findText gave -1.
    m_pGroup->setEditText(m_strGroup);
}

void CPollMethodDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strName = m_pName->text();
        m_strDefinition = m_pDefinition->text();
        m_strGroup = m_pGroup->currentText();
        return;
    }
    m_pName->setText(m_strName);
    m_pDefinition->setText(m_strDefinition);
    m_pGroup->setEditText(m_strGroup);
}

void CPollMethodDlg::OnSelectObject() {
    // Fetch what the user has typed so far, since the keyword at the start of the definition
    // decides which picker opens. The match is case-sensitive and allows no leading blank; with
    // another keyword the button does nothing.
    UpdateData(true);
    QString strInsert;
    if (m_strDefinition.startsWith(QLatin1String("MIBGET"))) {
        QString strName;
        if (!settings::PickMibObject(this, strName) || strName.isEmpty())
            return;
        strInsert = strName;
    } else if (m_strDefinition.startsWith(QLatin1String("EXEC"))) {
        // Programs here carry no extension: the chooser offers the executable files.
        strInsert = settings::OpenProgramFileName(this, QString());
        if (strInsert.isEmpty())
            return;
    } else {
        return;
    }
    // The picker took the focus; the caret and selection of the field are still its own.
    m_pDefinition->insert(strInsert);
    m_strDefinition = m_pDefinition->text();
}

bool CPollMethodDlg::OnOK() {
    UpdateData(true);
    // Runs on the member, after the controls were read into it. The controls are then refreshed to
    // match, and the dialog closes whatever was entered, since the result is true in all cases.
    m_strDefinition = settings::DefinitionForStoring(m_strDefinition, true);
    UpdateData(false);
    return true;
}
