/*
 * Shows one port item as a widget and carries out its menu commands. The item holds the data and
 * reports state changes through a callback that repaints the widget. Enabling or disabling starts
 * a SET on the item, and a timer then asks for its result until there is one, which goes to the
 * document's event list. The two viewers are started as separate processes from argument lists
 * built elsewhere.
 */
#include "panel/Port.h"

#include "panel/PanelItems.h"
#include "panel/PanelPainter.h"
#include "panel/PortLaunch.h"
#include "panel/TROVISDoc.h"
#include "panel/res/TrovisResource.h"
#include "platform/CommandLine.h"
#include "platform/ProgramFolder.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

// Item and document are held by reference and must outlive the widget; the destructor still writes
// to the item.
CPort::CPort(CPortItem& item, CTROVISDoc& doc, QWidget* pParent)
    : QWidget(pParent), m_item(item), m_doc(doc) {
    setWindowTitle(QStringLiteral("Port"));
    setObjectName(QString::number(item.m_nId));
    // The item has one callback slot, so a second widget on the same item would take over the
    // repainting.
    m_item.m_onStateChanged = [this] { update(); };
    m_timer.setInterval(trovisres::kPortTimerMs);
    connect(&m_timer, &QTimer::timeout, this, &CPort::OnTimer);
}

CPort::~CPort() {
    // The callback captures this widget, so it must be gone before the item can change state
    // again.
    m_item.m_onStateChanged = nullptr;
}

void CPort::paintEvent(QPaintEvent*) {
    QPainter p(this);
    panelpaint::PaintPort(p, m_item.m_strKind, m_item.m_nRotation, m_item.m_nState, width(),
                          height());
}

// The caller gets a new menu owned by pOwner. The marks and greyed entries are a snapshot of the
// item, so a menu is built for each click.
QMenu* CPort::BuildMenu(QWidget* pOwner) {
    auto* menu = new QMenu(pOwner);
    QMenu* control = menu->addMenu(QString::fromUtf8(trovisres::kPortMenuControl));
    // An action group is exclusive by default, so checking one of the two commands unchecks the
    // other.
    auto* group = new QActionGroup(menu);
    QAction* enable = control->addAction(QString::fromUtf8(trovisres::kPortMenuEnable));
    QAction* disable = control->addAction(QString::fromUtf8(trovisres::kPortMenuDisable));
    enable->setData(trovisres::ID_PORT_ENABLE);
    disable->setData(trovisres::ID_PORT_DISABLE);
    for (QAction* a : {enable, disable}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    (m_item.m_nLastValue != 0 ? enable : disable)->setChecked(true);
    QAction* info = menu->addAction(QString::fromUtf8(trovisres::kPortMenuInfo));
    info->setData(trovisres::ID_PORT_INFO);
    info->setEnabled(!m_item.m_strInfoFile.empty());
    QAction* traffic = menu->addAction(QString::fromUtf8(trovisres::kPortMenuTraffic));
    traffic->setData(trovisres::ID_PORT_TRAFFIC);
    traffic->setEnabled(!m_item.m_strTrafficFile.empty());
    connect(enable, &QAction::triggered, this, &CPort::OnPortEnable);
    connect(disable, &QAction::triggered, this, &CPort::OnPortDisable);
    connect(info, &QAction::triggered, this, &CPort::OnShowInfo);
    connect(traffic, &QAction::triggered, this, &CPort::OnShowTraffic);
    return menu;
}

void CPort::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::RightButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    QMenu* menu = BuildMenu(this);
    // popup() returns while the menu is still open, so the menu lives on the heap and deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(e->position().toPoint()));
}

void CPort::StartSet(bool bEnable) {
    // The timer runs only when the item reports that a SET was started.
    if (m_item.StartSet(bEnable, m_doc.m_settings))
        m_timer.start();
}

void CPort::OnPortEnable() {
    StartSet(true);
}

void CPort::OnPortDisable() {
    StartSet(false);
}

void CPort::OnTimer() {
    std::string text;
    int level = 0;
    // No result yet: the timer keeps running and asks again at the next tick.
    if (!m_item.CollectSetResult(text, level))
        return;
    m_timer.stop();
    m_doc.AddEvent("ポート制御", text, level);
}

void CPort::OnShowTraffic() {
    tagLaunch launch;
    if (BuildTrafficLaunch(m_item, m_doc.m_settings, platform::GetProgramFolder(), launch))
        platform::StartDetached(launch.argv, nullptr, launch.env);
}

void CPort::OnShowInfo() {
    tagLaunch launch;
    if (BuildInfoLaunch(m_item, m_doc.m_settings, platform::GetProgramFolder(), launch))
        platform::StartDetached(launch.argv, nullptr, launch.env);
}
