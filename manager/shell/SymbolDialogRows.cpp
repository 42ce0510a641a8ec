/*
 * Builds the icon row of a symbol dialog and runs its steps: show the icon, pick another one,
 * refuse a bad name. The dialog keeps the icon's name itself; ChooseSymbolIcon edits it in place,
 * and ShowSymbolIcon turns the name into a picture.
 */
#include "manager/shell/SymbolDialogRows.h"

#include "manager/shell/CSymbolSelSheet.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/MapNameCheck.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void AddIconRow(QWidget* pParent, QFormLayout* pForm, QLabel*& pIcon, QPushButton*& pChange) {
    auto* pIconRow = new QHBoxLayout;
    pIcon = new QLabel(pParent);
    pIcon->setObjectName(QStringLiteral("1011"));
    pIcon->setFixedSize(32, 32);
    pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pChange = new QPushButton(QStringLiteral("変更"), pParent);
    pChange->setObjectName(QStringLiteral("1015"));
    pIconRow->addWidget(pIcon);
    pIconRow->addWidget(pChange);
    pIconRow->addStretch();
    pForm->addRow(QStringLiteral("アイコン"), pIconRow);
}

void ShowSymbolIcon(QLabel* pIcon, const std::string& strIcon) {
    CVIRELApp* pApp = GetVirelApp();
    // An empty pixmap clears the label when there is no application to ask.
    pIcon->setPixmap(pApp ? pApp->GetLargeImage(pApp->GetIconIndex(strIcon)) : QPixmap());
}

bool ChooseSymbolIcon(QWidget* pParent, const std::string& strTitle, std::string& strIcon) {
    CSymbolSelSheet sheet(strTitle, pParent, 3);
    if (sheet.DoModal() != IDOK)
        return false;
    const std::string strSymbol = sheet.GetSelectedSymbol();
    // Picking nothing or the same symbol again counts as no change, just like cancelling, so
    // strIcon keeps its value.
    if (strSymbol.empty() || strSymbol == strIcon)
        return false;
    strIcon = strSymbol;
    return true;
}

bool RefuseForbiddenName(QWidget* pParent, const std::string& strName) {
    if (!HasForbiddenNameChar(strName))
        return false;
    VirelMessageBox(pParent, QString::fromUtf8(kForbiddenNameMessage));
    return true;
}
