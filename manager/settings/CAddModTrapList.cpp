/*
 * Edits one trap rule: the trap it applies to, the action to take and the expression that judges
 * the trap's contents. On opening, SplitParams runs before the members are shown, and the trap
 * list is then filled from the loaded MIB tree; on OK the controls are read back before
 * BuildParams runs. The enabled state of the controls follows m_strAction and not the drop-down,
 * so the members have to be current whenever EnableControls is called.
 */
#include "manager/settings/CAddModTrapList.h"

#include "common/text/TextUtil.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/RuleActionControls.h"
#include "manager/settings/RuleProgramFile.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

using text::Q;

CAddModTrapList::CAddModTrapList(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("TRAPの設定"));
    m_pLevel = settings::MakeLevelList(this);
    m_pTrapOid = new QComboBox(this);
    // Editable, so that a trap missing from the loaded MIB tree can be typed in. NoInsert keeps
    // such text from becoming a list entry when Enter is pressed.
    m_pTrapOid->setEditable(true);
    m_pTrapOid->setInsertPolicy(QComboBox::NoInsert);
    m_pAction = new QComboBox(this);
    m_pAction->addItems({"EXEC", "MAIL", "OFF"});
    m_pTarget = new QLineEdit(this);
    m_pTitle = new QLineEdit(this);
    m_pBody = new QPlainTextEdit(this);
    m_pRegex = new QLineEdit(this);
    auto* pOidPick = new QPushButton(QStringLiteral("<<"), this);
    m_pProgram = new QPushButton(QStringLiteral("<<"), this);
    connect(pOidPick, &QPushButton::clicked, this, [this] { OnSelectTrapOid(); });
    connect(m_pProgram, &QPushButton::clicked, this, [this] { OnSelectProgram(); });
    // The members are read first because EnableControls looks at m_strAction, which would still
    // hold the previous action.
    connect(m_pAction, &QComboBox::activated, this, [this] {
        UpdateData(true);
        EnableControls();
    });

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto* pGrid = new QGridLayout();
    pGrid->addWidget(label("監視レベル"), 0, 0);
    pGrid->addWidget(m_pLevel, 0, 1);
    pGrid->addWidget(label("TRAPの種類(snmpTrapOID)"), 1, 0, 1, 3);
    pGrid->addWidget(m_pTrapOid, 2, 0, 1, 2);
    pGrid->addWidget(pOidPick, 2, 2);
    pGrid->addWidget(label("アクション種別"), 3, 0);
    pGrid->addWidget(m_pAction, 3, 1);
    pGrid->addWidget(label("電子メール宛先／実行コマンド"), 4, 0, 1, 3);
    pGrid->addWidget(m_pTarget, 5, 0, 1, 2);
    pGrid->addWidget(m_pProgram, 5, 2);
    pGrid->addWidget(label("タイトル"), 6, 0);
    pGrid->addWidget(m_pTitle, 6, 1, 1, 2);
    pGrid->addWidget(label("本文"), 7, 0);
    pGrid->addWidget(m_pBody, 7, 1, 1, 2);
    pGrid->addWidget(label("TRAP情報判定(正規表現による判定）"), 8, 0, 1, 3);
    pGrid->addWidget(m_pRegex, 9, 0, 1, 3);

    settings::LayOutRuleEditor(this, pGrid, [this] { return OnOK(); });
}

// Walks the tree with its own stack instead of recursion. The result is empty when no tree is
// loaded, and a label that occurs on two nodes is listed twice.
QStringList CAddModTrapList::LoadedTrapNames() {
    QStringList names;
    tree* pHead = get_tree_head();
    if (!pHead)
        return names;
    // Below the head only: its sibling roots are not visited. A node comes before its children.
    std::vector<tree*> stack;
    // Pushes the children in reverse, because the stack hands back the last one first: A, B, C go
    // on as C, B, A and come off as A, B, C, each followed by its own subtree before the next
    // sibling.
    auto pushChildren = [&stack](tree* pNode) {
        std::vector<tree*> children;
        for (tree* p = pNode->child_list; p; p = p->next_peer)
            children.push_back(p);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    };
    pushChildren(pHead);
    while (!stack.empty()) {
        tree* pNode = stack.back();
        stack.pop_back();
        // The test decides only about the entry in the list; the children are visited whatever the
        // node's type.
        if ((pNode->type == TYPE_TRAPTYPE || pNode->type == TYPE_NOTIFTYPE) && pNode->label)
            names.append(QString::fromUtf8(pNode->label));
        pushChildren(pNode);
    }
    return names;
}

int CAddModTrapList::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CAddModTrapList::OnInitDialog() {
    SplitParams();
    UpdateData(false);
    m_pTrapOid->clear();
    m_pTrapOid->addItem(QStringLiteral("ANY"));
    m_pTrapOid->addItems(LoadedTrapNames());
    // Needed after the refill: adding ANY to the empty combo box makes it current and replaces the
    // text that UpdateData had shown. The rule's own name is restored from m_strTrapOid.
    SelectTrapOid();
    EnableControls();
}

void CAddModTrapList::SelectTrapOid() {
    // The whole name must match: a stored OID that only begins a longer listed name stays as
    // it is, instead of turning into that name on OK.
    const QString strOid = Q(m_strTrapOid);
    int n = m_pTrapOid->findText(strOid, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unlisted name is appended so that it can be the current entry. Choosing it again finds
    // the entry added before, so it is not added twice.
    if (n < 0) {
        m_pTrapOid->addItem(strOid);
        n = m_pTrapOid->count() - 1;
    }
    m_pTrapOid->setCurrentIndex(n);
}

void CAddModTrapList::UpdateData(bool bSave) {
    settings::ExchangeRuleAction({m_pAction, m_pTarget, m_pTitle, m_pBody, m_pRegex}, *this, bSave);
    if (bSave) {
        m_strLevel = settings::SelectedText(m_pLevel).toStdString();
        m_strTrapOid = m_pTrapOid->currentText().toStdString();
        return;
    }
    settings::SelectText(m_pLevel, Q(m_strLevel));
    // On an editable combo box this sets the text only and does not move the current entry;
    // SelectTrapOid takes care of that.
    m_pTrapOid->setCurrentText(Q(m_strTrapOid));
}

// EXEC leaves the target and the program button usable, MAIL the target, title and body, and OFF
// none of them. Any other text in m_strAction leaves just the target.
void CAddModTrapList::EnableControls() {
    m_pTitle->setEnabled(m_strAction == "MAIL");
    m_pBody->setEnabled(m_strAction == "MAIL");
    m_pTarget->setEnabled(m_strAction != "OFF");
    m_pProgram->setEnabled(m_strAction == "EXEC");
}

void CAddModTrapList::OnSelectTrapOid() {
    // Read first, so that what was typed meanwhile survives the refill after the picker.
    UpdateData(true);
    // Passed by reference: it takes the present name to the picker and brings the choice back.
    QString strName = Q(m_strTrapOid);
    if (!settings::PickMibObject(this, strName) || strName.isEmpty())
        return;
    // A group node comes back as its label in square brackets.
    const qsizetype open = strName.indexOf(QLatin1Char('['));
    if (open >= 0)
        strName = strName.mid(open + 1);
    // Searched in the text already shortened: "[interfaces]" is "interfaces]" by now and ends as
    // "interfaces". A name without brackets passes both steps unchanged.
    const qsizetype close = strName.indexOf(QLatin1Char(']'));
    if (close >= 0)
        strName = strName.left(close);
    m_strTrapOid = strName.toStdString();
    UpdateData(false);
    SelectTrapOid();
}

void CAddModTrapList::OnSelectProgram() {
    // Gives ChooseProgramFile the command as it stands in the control, and keeps the other typed
    // fields from being overwritten with old values by the refill.
    UpdateData(true);
    if (settings::ChooseProgramFile(this, m_strTarget))
        UpdateData(false);
}

// Refuses nothing. BuildParams has to follow the read so that it works on what was just entered.
bool CAddModTrapList::OnOK() {
    UpdateData(true);
    BuildParams();
    return true;
}
