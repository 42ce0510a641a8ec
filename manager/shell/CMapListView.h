#pragma once
// The map canvas: one icon with its name for every NODE, WAN and SUBNET object and one for
// every tap of a BUS or RING, placed at their map positions over the painted background
// (colour, bitmap, tap segments, lines, state squares). It also drives the monitoring engine:
// the tick runs 500 ms after the map is shown and again 200 ms after each run has returned,
// followed by the received traps and at most one name and one address lookup.
//
// Items carry names and tap ids, never pointers into the map: the document is asked again
// whenever an item is used. State changes (hint 112) only repaint, and only the items the
// document names as changed and the lines whose ends changed; every other update rebuilds.
// Labels are laid out when the items are built or the font changes, and a paint draws only the
// items within the area it repaints.
#include "common/dib/CDib.h"
#include "manager/model/CDocView.h"
#include "manager/shell/CMapItem.h"
#include "manager/shell/CShellView.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CGridSetupDlg;
class CIfIndexSelect;
class CMapLookups;
class CVIRELDoc;
class CNodeNetwork;
class QDialog;
class QMenu;

class CMapListView : public QAbstractScrollArea, public CDocView, public CShellView {
public:
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kNextDelayMs = 200;

    CMapListView(CVIRELDoc& doc, QWidget* pParent = nullptr);
    ~CMapListView() override;

    // CDocView
    void OnUpdate(int32_t nHint) override;
    bool IsMapListView() const override { return true; }
    void SelectMapObject(const std::string& strName, bool bFlag) override;
    // CShellView
    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    bool OnUpdateCommand(int nId, bool& bEnabled) const override;
    bool HasCommand(int nId) const override;
    // Greys the items of a popup that nothing runs or the canvas's rules forbid now; the
    // popup's own greying stays.
    void ApplyCommandStates(QMenu& menu) const;

    // ---- Items.
    const std::vector<tagMapItem>& GetItems() const { return m_items; }
    // Index of the item under a client point (topmost first), -1 for none.
    int HitTest(const QPoint& ptClient) const;
    // The map point at the client's top-left corner.
    QPoint GetOrigin() const;
    int GetFocusItem() const { return m_nFocus; }
    void SetItemSelected(int nItem, bool bSelected);
    void ClearSelection();
    // The object last selected through SelectMapObject (for the tree view's tests).
    const std::string& GetSelectedName() const { return m_strSelected; }
    long GetRebuildCount() const { return m_nRebuilds; }
    long GetPaintCount() const { return m_nPaints; }
    // The tip text of an item ("IP=...\nMAC=...\nNIC=...\n通知=..."), empty when it names no
    // object. Fills the object's MAC address from the ARP table when it has none.
    std::string GetInfoTip(int nItem);

    // The popup for a right click at a client point (nullptr: none is shown there). Its items
    // go to the main frame's command routing.
    QMenu* CreateContextMenu(const QPoint& ptClient);

    // ---- Anchor point: where pasted and new objects go.
    QPoint GetAnchor() const { return m_anchor; }
    void SetAnchor(const QPoint& pt) { m_anchor = pt; }

    // ---- Editing.
    bool IsLocked() const;
    void OnDelete();
    void OnSelectAll();
    void OnCopy();
    void OnCut();
    // False when nothing was copied (locked map, nothing selected, too many, clipboard).
    bool CopyToClipboard();
    void PasteFromClipboard();
    void OnCopyMapImage();
    void OnAddTap();
    void OnDeleteTap();
    void OnConnectLine();
    void OnDisconnectLine();
    void OnGridAlign();
    // The line and grid dialogs run through these (IDOK or IDCANCEL); tests answer them.
    using LineDialogRunner = std::function<int(CIfIndexSelect&)>;
    using GridDialogRunner = std::function<int(CGridSetupDlg&)>;
    void SetLineDialogRunner(LineDialogRunner runner) { m_lineDialog = std::move(runner); }
    void SetGridDialogRunner(GridDialogRunner runner) { m_gridDialog = std::move(runner); }
    // ---- Node commands: re-poll, pause, the node tools and the screens the program installs
    // (CVIRELApp::SetCanvasRunner). False when the id is none of them.
    bool OnNodeCommand(int nId);
    // The focused item's text (empty for none or a marker) and its node (object items only).
    std::string FocusedText() const;
    CNodeNetwork* FocusedNode() const;
    static bool HasCanvasCommand(int nId);
    // ---- Object commands: new WAN, BUS, RING and subnet at the anchor point, the objects'
    // properties, acknowledge, the map properties and the double click.
    bool OnObjectCommand(int nId);
    void OnNewObject(int nId);
    void OnWanProperties();
    void OnTapProperties();
    void OnSubnetProperties();
    void OnAcknowledge();
    void OnOpenItem();
    // Their dialogs run through this when set (IDOK or IDCANCEL); tests answer them.
    using ObjectDialogRunner = std::function<int(QDialog&)>;
    void SetObjectDialogRunner(ObjectDialogRunner runner) { m_objectDialog = std::move(runner); }
    bool IsLinePickPending() const { return m_bPickPending; }
    bool IsDragging() const { return m_bDragging; }

    // ---- Drawing: the whole client area as the screen shows it.
    QImage RenderImage();
    CDib& GetBackgroundDib() { return m_background; }

    // ---- Engine.
    long GetTickCount() const { return m_nTicks; }
    void StopEngine() { m_timer.stop(); }
    bool IsEngineArmed() const { return m_timer.isActive(); }
    int GetEngineInterval() const { return m_timer.interval(); }
    // The received trap lines; by default the application's trap listener. Tests replace it.
    using LineSource = std::function<std::string()>;
    void SetTrapLineSource(LineSource source) { m_trapSource = std::move(source); }
    CMapLookups& GetLookups() { return *m_pLookups; }
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void Rebuild();
    void UpdateScrollRange();
    // rcDirty: the part of the client area to draw (client coordinates).
    void Paint(QPainter& painter, const QRect& rcClient, const QRect& rcDirty);
    void DrawItems(QPainter& painter, const QRect& rcDirty);
    void LayoutLabels();
    // Repaints what a state notice changed: the named objects' squares, the lines whose end
    // states moved. Without names, the whole client area.
    void RepaintStates();
    // The end states of every line, in the document's order.
    std::vector<std::pair<int32_t, int32_t>> LineStates() const;
    QRegion LineRegion(size_t nLine) const; // client coordinates
    void UpdateItem(int nItem);
    QRect LabelRect(const tagMapItem& item) const;
    QRect ItemRect(const tagMapItem& item) const; // map coordinates
    std::vector<int> SelectedItems() const;
    void EnsureVisible(int nItem);
    QPixmap ItemImage(const tagMapItem& item) const;

    // Moving.
    void BeginDrag(const QPoint& ptClient);
    void EndDrag(const QPoint& ptClient, bool bMove);
    // Picking the second end of a line.
    void OnClickPick();
    // The end of a line that an item stands for (tap: owner and tap name).
    bool ItemEnd(int nItem, std::string& strObject, std::string& strInterface) const;

    CVIRELDoc& m_doc;
    QTimer m_timer;
    long m_nTicks = 0;
    long m_nRebuilds = 0;
    long m_nPaints = 0;
    std::string m_strSelected;
    std::vector<tagMapItem> m_items;
    std::unordered_map<std::string, int> m_objectItems;    // object name -> its item
    std::vector<std::pair<int32_t, int32_t>> m_lineStates; // as last repainted
    int m_nLabelHeight = 0;
    int m_nFocus = -1;
    ObjectDialogRunner m_objectDialog;
    QPoint m_anchor;
    CDib m_background;
    std::string m_strBackgroundPath; // the file m_background holds
    std::unique_ptr<CMapLookups> m_pLookups;
    LineSource m_trapSource;

    // Mouse: the press, the drag and the rubber band of a selection.
    bool m_bPressed = false;
    int m_nPressItem = -1;
    QPoint m_ptPress;
    bool m_bDragging = false;
    int m_nDragItem = -1;
    QPoint m_ptDragStart;  // client
    QPoint m_ptDragOrigin; // scroll origin at the start
    QPoint m_ptGrab;       // start pointer in map coordinates minus the item's position
    QPoint m_ptDragNow;    // client
    std::vector<int> m_dragItems;
    QRect m_rcDragUnion; // map coordinates
    bool m_bBanding = false;
    QRect m_rcBand; // client

    // Line pick.
    bool m_bPickPending = false;
    bool m_bPickConnect = false;
    std::string m_strPickObject;
    std::string m_strPickInterface;
    int m_nPickWidth = 0;
    int m_nPickStyle = 0;
    LineDialogRunner m_lineDialog;
    GridDialogRunner m_gridDialog;
};
