#pragma once
// The MIB browser "ＭＩＢブラウザ": requests MIB objects of one node (get, table or walk, with
// bulk requests on demand), shows the answer as a name/value list or a table, checks a walk's
// OID order, copies and dumps the list and turns a row into a polling of the node. A modeless
// screen: open it with new, set the members (CModelessSnmpScreen's and those below), Create().
#include "manager/mibtools/logic/MibBrowserDump.h"
#include "manager/widgets/CModelessSnmpScreen.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class CMibTree;
class CNodeNetwork;
class CVIRELDoc;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class CMibBrowser : public CModelessSnmpScreen {
public:
    // m_nReqMode
    enum { kReqNormal = 0, kReqTable = 1, kReqWalk = 2 };
    // Pictures of the image pane.
    enum { kPicRunning = 196, kPicEmpty = 197, kPicIdle = 200, kPicResult = 203 };
    // Progress ticks between two partial refreshes.
    static constexpr int kRefreshTicks = 20;

    CMibBrowser();
    ~CMibBrowser() override;

    // A browser for a node of the map with the node's effective access settings (its own,
    // or the map's defaults), request mode 0, created and shown. nullptr for an object that
    // is no node.
    static CMibBrowser* OpenForNode(const CVIRELDoc& doc, const CNodeNetwork& node);

    int m_nReqMode = kReqNormal;
    bool m_bBulk = false;

    // Commands.
    void OnExecute();
    void OnAdd();
    // What a picker run chose (its members as after IDOK).
    void ApplyPickerResult(const CMibTree& picker);
    void OnDelete();
    void OnOrderCheck();
    void OnCopy();
    void OnSave();
    void OnRegisterPolling();
    void OnResultClicked();
    void OnResultHeaderClicked(int nColumn);

    bool IsRunning() const { return m_bRunning; }
    QListWidget* ObjectList() const { return m_pObjects; }
    QTreeWidget* ResultList() const { return m_pResult; }
    QPushButton* ExecuteButton() const { return m_pExecute; }
    QPushButton* CloseButton() const { return m_pClose; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    QPushButton* OrderButton() const { return m_pOrder; }
    QPushButton* PollingButton() const { return m_pPolling; }
    QString StatusText() const;
    int Picture() const { return m_nPicture; }
    // The result list's titles and cells as the outputs take them.
    tagMibResultTable ResultTable() const;
    // Members to the controls (false) or back (true).
    void UpdateData(bool bSave);

protected:
    void OnInitDialog() override;
    void OnProgressTimer() override;

private:
    void UpdateButtons();
    void UpdateOrderButton();
    void SetupResultColumns();
    bool StartNormal(int nTimeout, int nRetry);
    bool StartWalk(int nTimeout, int nRetry);
    void RefreshStatus();
    void ShowResult();
    void FillNameValue(bool bComplete);
    void BuildTable();
    void Finish();
    void Stop();
    void SetIdleControls(const char* pCaption);
    void ShowPicture(int nPicture);
    void StartAnimation();
    void NextFrame();

    QLineEdit* m_pNode = nullptr;
    QLineEdit* m_pHost = nullptr;
    QComboBox* m_pMode = nullptr;
    QLineEdit* m_pCommunity = nullptr;
    QComboBox* m_pRetry = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QComboBox* m_pTimeout = nullptr;
    QListWidget* m_pObjects = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QButtonGroup* m_pReqGroup = nullptr;
    QCheckBox* m_pBulk = nullptr;
    QTreeWidget* m_pResult = nullptr;
    QPushButton* m_pExecute = nullptr;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pCopy = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pOrder = nullptr;
    QPushButton* m_pPolling = nullptr;
    QLabel* m_pImage = nullptr;
    QLabel* m_pStatus = nullptr;

    bool m_bRunning = false;
    int m_nTick = 0;
    QElapsedTimer m_start;
    int m_nPicture = kPicIdle;
    int m_nFrame = 0;
    QTimer m_animation;
};
