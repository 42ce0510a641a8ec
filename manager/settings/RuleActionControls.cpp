/*
 * Finishes a rule editor by stacking its grid above the two buttons and wiring them through
 * ConnectDialogButtons.
 */
#include "manager/settings/RuleActionControls.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include <utility>

namespace settings {

void LayOutRuleEditor(QDialog* pDialog, QGridLayout* pGrid, std::function<bool()> check) {
    auto* pButtons = new QDialogButtonBox(pDialog);
    // The roles, not the captions, make the box emit accepted or rejected, which the wiring below
    // relies on.
    pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ConnectDialogButtons(pDialog, pButtons, std::move(check));
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
}

} // namespace settings
