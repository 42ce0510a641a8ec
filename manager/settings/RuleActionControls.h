#pragma once
// The action rows the two notification rule editors share (action, e-mail address or command,
// title, body, search text) and their "設定"/"取消" buttons.
#include "common/text/TextUtil.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/logic/MailBodyText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

class QDialog;
class QGridLayout;

namespace settings {

struct CRuleActionControls {
    QComboBox* pAction;
    QLineEdit* pTarget;
    QLineEdit* pTitle;
    QPlainTextEdit* pBody;
    QLineEdit* pRegex;
};

// Reads the rows into the editor's fields (bSave) or shows the fields in them.
template <class Fields>
void ExchangeRuleAction(const CRuleActionControls& c, Fields& f, bool bSave) {
    if (bSave) {
        f.m_strAction = SelectedText(c.pAction).toStdString();
        f.m_strTarget = c.pTarget->text().toStdString();
        f.m_strTitle = c.pTitle->text().toStdString();
        f.m_strBody = BodyFromEdit(c.pBody->toPlainText());
        f.m_strRegex = c.pRegex->text().toStdString();
        return;
    }
    SelectText(c.pAction, text::Q(f.m_strAction));
    c.pTarget->setText(text::Q(f.m_strTarget));
    c.pTitle->setText(text::Q(f.m_strTitle));
    c.pBody->setPlainText(BodyToEdit(f.m_strBody));
    c.pRegex->setText(text::Q(f.m_strRegex));
}

// Puts the grid above "設定" and "取消"; "設定" closes the dialog only when check() agrees.
void LayOutRuleEditor(QDialog* pDialog, QGridLayout* pGrid, std::function<bool()> check);

} // namespace settings
