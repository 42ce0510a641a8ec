#pragma once
// The modal "PING" dialog (dialog 135): ICMP echo to one node, one request at a time, as a
// standard ping, a line-speed estimate from six echoes of growing size, or a traceroute by
// growing TTL. The engine is polled by a 100 ms timer (timer 117), so the screen never waits.
#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

#include "manager/netsvc/CAsyncPing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class CPingSetup : public QDialog {
public:
    enum : int { MODE_STANDARD = 0, MODE_LINESPEED = 1, MODE_TRACEROUTE = 2 };
    static constexpr int kTimerId = 117;
    static constexpr int kTimerMs = 100;

    explicit CPingSetup(QWidget* pParent = nullptr);
    ~CPingSetup() override;

    int DoModal();
    void OnInitDialog();
    // "実行": false when the fields do not allow a run (nothing is shown then).
    bool OnRun();
    void OnTimer();
    bool IsRunning() const { return m_bRunning; }

    // The line-speed lines of the result text ("\n" before each) and of the event text (no
    // separator) from the extremes of the run; a is the number of answers.
    static void LineSpeedTexts(unsigned dwLargest, int nLargestSize, unsigned dwSmallest,
                               int nSmallestSize, int nAnswers, std::string& strResult,
                               std::string& strEvent);
    // "■" per full 100 ms.
    static std::string Bar(int nMs);

    // Members set by the opener.
    std::string m_strNodeName;
    std::string m_strAddress;
    std::string m_strCount = "5";
    std::string m_strTimeout = "1";
    std::string m_strSize = "32";
    int m_nMode = MODE_STANDARD;

    // The summary shown under the list (UTF-8, "\n" line ends) and the event text logged.
    std::string m_strResult;
    std::string m_strEvent;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QComboBox* m_pCount = nullptr;
    QComboBox* m_pTimeout = nullptr;
    QComboBox* m_pSize = nullptr;
    QComboBox* m_pMode = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTreeWidget* m_pList = nullptr;
    QLabel* m_pResult = nullptr;
    QPushButton* m_pRun = nullptr;

private:
    void SendRequest();
    void HandleEntry(const tagPingEntry* pEntry);
    void AddRow(const char* pszIcon, const std::string& strWhat, int nMs, bool bBar);
    void Finish();

    CAsyncPing m_ping;
    QTimer m_timer;
    bool m_bRunning = false;
    bool m_bRefused = false; // the engine refused the last request: it ends as a failure
    int m_nCount = 0;        // n
    int m_nIndex = 0;        // i
    int m_nSize = 0;         // s
    int m_nTtl = 128;
    int m_nTimeout = 0; // t, seconds
    int m_nAnswers = 0; // a
    int m_nAverage = 0;
    unsigned m_dwLargest = 0;
    int m_nLargestSize = 0;
    unsigned m_dwSmallest = 99999999;
    int m_nSmallestSize = 0;
    int m_nRunMode = MODE_STANDARD;
    std::string m_strRunAddress;
    std::string m_strSizeText;
};
