#pragma once
// The push button of a panel BUTTON line: runs its command line with the connection macros
// filled in, started detached and without a shell.
#include <QPushButton>

class CBtnItem;
struct CTrovisSettings;

class CBtnWnd : public QPushButton {
    Q_OBJECT
public:
    CBtnWnd(const CBtnItem& item, const CTrovisSettings& settings, QWidget* pParent);

    void OnClicked();

private:
    const CBtnItem& m_item;
    const CTrovisSettings& m_settings;
};
