#pragma once
// Rows and steps the symbol dialogs (subnet, WAN, bus/ring) share.
#include <string>

class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

// Adds the "アイコン" row: the 32x32 icon (id 1011) and its "変更" button (id 1015).
void AddIconRow(QWidget* pParent, QFormLayout* pForm, QLabel*& pIcon, QPushButton*& pChange);

// Shows the symbol's large image; nothing without the application.
void ShowSymbolIcon(QLabel* pIcon, const std::string& strIcon);

// Lets the user pick a symbol under this title; true when strIcon changed.
bool ChooseSymbolIcon(QWidget* pParent, const std::string& strTitle, std::string& strIcon);

// Tells the user when the name holds a forbidden character; true when it is refused.
bool RefuseForbiddenName(QWidget* pParent, const std::string& strName);
