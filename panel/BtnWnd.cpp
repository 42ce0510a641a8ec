/*
 * Shows a panel button that builds its arguments anew on each click; item and settings are held by
 * reference, so both must outlive the window.
 */
#include "panel/BtnWnd.h"

#include "panel/BtnCommand.h"
#include "panel/PanelItems.h"
#include "platform/CommandLine.h"

CBtnWnd::CBtnWnd(const CBtnItem& item, const CTrovisSettings& settings, QWidget* pParent)
    : QPushButton(QString::fromStdString(item.m_strCaption), pParent), m_item(item),
      m_settings(settings) {
    connect(this, &QPushButton::clicked, this, &CBtnWnd::OnClicked);
}

void CBtnWnd::OnClicked() {
    std::vector<std::string> args;
    if (BuildButtonArgs(m_item.m_strCommand, m_settings, args))
        platform::StartDetached(args);
}
