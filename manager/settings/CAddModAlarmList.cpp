/*
 * Dialog for editing one notification rule: node, level, action, texts and log pattern. DoModal
 * loads the parameters into members and widgets; afterwards UpdateData moves values between the
 * two, and EnableControls works from the members alone. Handlers therefore save the widgets first
 * and only then update the enabled state. OnOK saves, rebuilds the parameters and refuses a
 * pattern that does not compile.
 */
#include "manager/settings/CAddModAlarmList.h"

#include "common/text/TextUtil.h"
#include "manager/model/CRuleRegex.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/RuleActionControls.h"
#include "manager/settings/RuleProgramFile.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using text::Q;

namespace {
// Entry for a rule without a node. It is also stored in m_strNode, so after OnInitDialog that
// member is no longer empty.
const char kNoNode[] = "指定しない";

} // namespace

CAddModAlarmList::CAddModAlarmList(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("通知の設定"));
    m_pLevel = new QComboBox(this);
    m_pLevel->addItems({"HIGH", "LOW", "LOG", "OFF"});
    m_pNotifyRecovery = new QCheckBox(QStringLiteral("復帰時にも通知"), this);
    m_pAction = new QComboBox(this);
    m_pAction->addItems({"MAIL", "EXEC"});
    m_pTarget = new QLineEdit(this);
    m_pTitle = new QLineEdit(this);
    m_pBody = new QPlainTextEdit(this);
    m_pRegex = new QLineEdit(this);
    m_pNode = new QComboBox(this);
    m_pProgram = new QPushButton(QStringLiteral("<<"), this);
    connect(m_pProgram, &QPushButton::clicked, this, [this] { OnSelectProgram(); });
    // Qt sends activated only for a choice by the user, so filling the boxes from code does not
    // run these handlers. Saving comes first because EnableControls reads m_strLevel, not the box.
    connect(m_pLevel, &QComboBox::activated, this, [this] {
        UpdateData(true);
        EnableControls();
    });
    connect(m_pAction, &QComboBox::activated, this, [this] {
        UpdateData(true);
        EnableControls();
    });

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto* pGrid = new QGridLayout();
    pGrid->addWidget(label("ノード"), 0, 0);
    pGrid->addWidget(m_pNode, 0, 1, 1, 2);
    pGrid->addWidget(label("監視レベル"), 1, 0);
    pGrid->addWidget(m_pLevel, 1, 1);
    pGrid->addWidget(m_pNotifyRecovery, 1, 2);
    pGrid->addWidget(label("アクション種別"), 2, 0);
    pGrid->addWidget(m_pAction, 2, 1);
    pGrid->addWidget(label("電子メール宛先 /実行コマンド"), 3, 0, 1, 3);
    pGrid->addWidget(m_pTarget, 4, 0, 1, 2);
    pGrid->addWidget(m_pProgram, 4, 2);
    pGrid->addWidget(label("タイトル"), 5, 0);
    pGrid->addWidget(m_pTitle, 5, 1, 1, 2);
    pGrid->addWidget(label("本文"), 6, 0);
    pGrid->addWidget(m_pBody, 6, 1, 1, 2);
    pGrid->addWidget(label("LOG検索文字（正規表現による指定）"), 7, 0, 1, 3);
    pGrid->addWidget(m_pRegex, 8, 0, 1, 3);
    auto* pNote = label("※コマンド、タイトル、本文で、$TYPEは種別、$NODEはノード名、$MAC,$SYSLOC,"
                        "$SYSCON,$EVENTなどの変数が使用できます。\n本文で$LOGは、最新２０件の"
                        "ログに変換します。");
    // Plain text keeps the line break in the note and stops Qt from guessing at rich text.
    pNote->setTextFormat(Qt::PlainText);
    pNote->setWordWrap(true);
    pGrid->addWidget(pNote, 9, 0, 1, 3);

    // OnOK's result goes back through this callback, so a refused pattern is reported as false.
    settings::LayOutRuleEditor(this, pGrid, [this] { return OnOK(); });
}

int CAddModAlarmList::DoModal() {
    // Run on each call, before the dialog shows, so the widgets start from the current members.
    OnInitDialog();
    return settings::RunModal(*this);
}

void CAddModAlarmList::OnInitDialog() {
    SplitParams();
    // Comes after SplitParams, whose results it shows. The node box is filled separately below.
    UpdateData(false);
    m_pNode->clear();
    m_pNode->addItem(QString::fromUtf8(kNoNode));
    // The box holds at most two entries, no node and the rule's present node; other nodes cannot
    // be chosen here.
    if (m_strNode.empty()) {
        m_strNode = kNoNode;
        m_pNode->setCurrentIndex(0);
    } else {
        m_pNode->addItem(Q(m_strNode));
        m_pNode->setCurrentIndex(1);
    }
    EnableControls();
}

void CAddModAlarmList::UpdateData(bool bSave) {
    // Handles the fields shared with other rule editors in the direction given by bSave; level,
    // recovery and node are added below.
    settings::ExchangeRuleAction({m_pAction, m_pTarget, m_pTitle, m_pBody, m_pRegex}, *this, bSave);
    if (bSave) {
        m_strLevel = settings::SelectedText(m_pLevel).toStdString();
        m_bNotifyRecovery = m_pNotifyRecovery->isChecked() ? 1 : 0;
        if (m_pNode->count() > 0)
            m_strNode = settings::SelectedText(m_pNode).toStdString();
        return;
    }
    settings::SelectText(m_pLevel, Q(m_strLevel));
    m_pNotifyRecovery->setChecked(m_bNotifyRecovery != 0);
    // At the first OnInitDialog the box is still empty, and there is nothing to select until it
    // has been filled.
    if (m_pNode->count() > 0)
        settings::SelectText(m_pNode, Q(m_strNode));
}

void CAddModAlarmList::EnableControls() {
    // Title and body serve mail only, the program button any other action. The target field stays
    // enabled, as it holds either the recipient or the command.
    const bool bMail = m_strAction == "MAIL";
    m_pTitle->setEnabled(bMail);
    m_pBody->setEnabled(bMail);
    m_pProgram->setEnabled(!bMail);
    // The pattern applies to the LOG level, which in turn has no recovery notice.
    const bool bLog = m_strLevel == "LOG";
    m_pRegex->setEnabled(bLog);
    m_pNotifyRecovery->setEnabled(!bLog);
    // The caller's m_bNodeSelect decides whether the node (1) or the level (0) can be changed,
    // never both.
    m_pNode->setEnabled(m_bNodeSelect == 1);
    m_pLevel->setEnabled(m_bNodeSelect == 0);
}

void CAddModAlarmList::OnSelectProgram() {
    // Saves what has been typed so far, since the UpdateData(false) after a successful choice
    // rewrites all fields from the members.
    UpdateData(true);
    if (settings::ChooseProgramFile(this, m_strTarget))
        UpdateData(false);
}

bool CAddModAlarmList::OnOK() {
    // Members and parameters are updated before the pattern is checked, so they hold the new input
    // even when false is returned.
    UpdateData(true);
    BuildParams();
    // Checked whatever the level, also while the field is disabled: the rule would never fire.
    int nCode = 0;
    if (!rules::RegexCompiles(m_strRegex, &nCode)) {
        VirelMessageBox(this,
                        QStringLiteral("正規表現の指定が正しくありません。Code=%1").arg(nCode));
        return false;
    }
    return true;
}
