/*
 * Edits one interface watch in a form whose values travel between the public members and the
 * controls. DoModal fills the controls from the members and then runs the dialog; OK and the two
 * variable pickers go the other way, through ReadControls, before they do anything else. OnOK
 * insists on the operational variable with its two values and puts defaults into an empty address
 * and empty administrative fields. A picker or a refused OK has already written typed values into
 * the members, so they are a result only after IDOK.
 */
#include "manager/settings/CAddModIFList.h"

#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and wires the controls but shows no values. Those arrive when DoModal calls OnInitDialog,
// which leaves the opener free to set the members in between.
CAddModIFList::CAddModIFList(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Ｉ/Ｆ設定"));
    m_pLevel = settings::MakeLevelList(this);
    m_pInterval = settings::MakeNumberEdit(this);
    m_pAddress = new QLineEdit(this);
    m_pType = new QLineEdit(this);
    m_pDescription = new QLineEdit(this);
    m_pOperVar = new QLineEdit(this);
    m_pOperNormal = new QLineEdit(this);
    m_pOperAbnormal = new QLineEdit(this);
    m_pAdminVar = new QLineEdit(this);
    m_pAdminNormal = new QLineEdit(this);
    m_pAdminAbnormal = new QLineEdit(this);
    auto* pOperPick = new QPushButton(QStringLiteral("<<"), this);
    auto* pAdminPick = new QPushButton(QStringLiteral("<<"), this);
    connect(pOperPick, &QPushButton::clicked, this, [this] { OnSelectVariable(true); });
    connect(pAdminPick, &QPushButton::clicked, this, [this] { OnSelectVariable(false); });

    auto* pGrid = new QGridLayout();
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    pGrid->addWidget(label("監視レベル"), 0, 0);
    pGrid->addWidget(m_pLevel, 0, 1);
    pGrid->addWidget(label("間隔"), 0, 2);
    pGrid->addWidget(m_pInterval, 0, 3);
    pGrid->addWidget(label("秒"), 0, 4);
    pGrid->addWidget(label("IPアドレス"), 1, 0);
    pGrid->addWidget(m_pAddress, 1, 1, 1, 4);
    pGrid->addWidget(label("I/F種別"), 2, 0);
    pGrid->addWidget(m_pType, 2, 1, 1, 4);
    pGrid->addWidget(label("I/F説明"), 3, 0);
    pGrid->addWidget(m_pDescription, 3, 1, 1, 4);
    pGrid->addWidget(label("動作状態"), 4, 0);
    pGrid->addWidget(m_pOperVar, 4, 1, 1, 3);
    pGrid->addWidget(pOperPick, 4, 4);
    pGrid->addWidget(label("正常値"), 5, 0);
    pGrid->addWidget(m_pOperNormal, 5, 1);
    pGrid->addWidget(label("異常値"), 5, 2);
    pGrid->addWidget(m_pOperAbnormal, 5, 3);
    pGrid->addWidget(label("制御状態"), 6, 0);
    pGrid->addWidget(m_pAdminVar, 6, 1, 1, 3);
    pGrid->addWidget(pAdminPick, 6, 4);
    pGrid->addWidget(label("正常値"), 7, 0);
    pGrid->addWidget(m_pAdminNormal, 7, 1);
    pGrid->addWidget(label("異常値"), 7, 2);
    pGrid->addWidget(m_pAdminAbnormal, 7, 3);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
}

int CAddModIFList::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CAddModIFList::OnInitDialog() {
    UpdateData(false);
}

void CAddModIFList::UpdateData(bool bSave) {
    // The result of ReadControls is dropped here. Code that has to stop on a refused interval
    // calls ReadControls itself, as OnOK and OnSelectVariable do.
    if (bSave) {
        ReadControls();
        return;
    }
    settings::SelectText(m_pLevel, m_strLevel);
    m_pInterval->setText(QString::number(m_nInterval));
    m_pAddress->setText(m_strAddress);
    m_pType->setText(m_strType);
    m_pDescription->setText(m_strDescription);
    m_pOperVar->setText(m_strOperVar);
    m_pOperNormal->setText(m_strOperNormal);
    m_pOperAbnormal->setText(m_strOperAbnormal);
    m_pAdminVar->setText(m_strAdminVar);
    m_pAdminNormal->setText(m_strAdminNormal);
    m_pAdminAbnormal->setText(m_strAdminAbnormal);
}

bool CAddModIFList::ReadControls() {
    // The other fields first: a bad interval must not leave them unread.
    m_strLevel = settings::SelectedText(m_pLevel);
    m_strAddress = m_pAddress->text();
    m_strType = m_pType->text();
    m_strDescription = m_pDescription->text();
    m_strOperVar = m_pOperVar->text();
    m_strOperNormal = m_pOperNormal->text();
    m_strOperAbnormal = m_pOperAbnormal->text();
    m_strAdminVar = m_pAdminVar->text();
    m_strAdminNormal = m_pAdminNormal->text();
    m_strAdminAbnormal = m_pAdminAbnormal->text();
    // The number goes into a local first, so m_nInterval keeps its previous value when ReadNumber
    // refuses the text.
    int nInterval = 0;
    if (!settings::ReadNumber(this, m_pInterval, nInterval))
        return false;
    m_nInterval = nInterval;
    return true;
}

void CAddModIFList::OnSelectVariable(bool bOper) {
    // Read first, so that what was typed meanwhile is not lost when the controls are refilled;
    // with a refused interval the user corrects it before picking.
    if (!ReadControls())
        return;
    // A false return or an empty name leaves both variables as they were; the typed values stay in
    // the members either way.
    QString strName;
    if (!settings::PickMibObject(this, strName) || strName.isEmpty())
        return;
    (bOper ? m_strOperVar : m_strAdminVar) = strName;
    UpdateData(false);
}

bool CAddModIFList::OnOK() {
    if (!ReadControls())
        return false;
    // The administrative fields are missing from this test because they get defaults below. The
    // texts are compared as typed, without trimming, so a single blank counts as filled in.
    if (m_strOperVar.isEmpty() || m_strOperAbnormal.isEmpty() || m_strOperNormal.isEmpty()) {
        VirelMessageBox(this, QStringLiteral("必須項目が空欄です。"));
        return false;
    }
    if (m_strAdminAbnormal.isEmpty())
        m_strAdminAbnormal = QStringLiteral("2");
    if (m_strAdminNormal.isEmpty())
        m_strAdminNormal = QStringLiteral("1");
    if (m_strAddress.isEmpty())
        m_strAddress = QStringLiteral("0.0.0.0");
    if (m_strAdminVar.isEmpty())
        m_strAdminVar = QStringLiteral("NONE");
    // Puts the defaults into the controls too, so that both sides agree; otherwise a later
    // ReadControls would bring the blanks back into the members.
    UpdateData(false);
    return true;
}
