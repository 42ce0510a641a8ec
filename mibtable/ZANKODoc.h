#pragma once
// The MIB table viewer's one document: the setting file that was read, the request channel, the
// last good result laid out as a table, and the dump file. Views register with it and are told
// to rebuild after a changed result. QtCore at most.
#include "common/snmp/CSnmpApi.h"
#include "common/viewer/CViewerDocument.h"
#include "mibtable/ZANKOSettings.h"
#include "mibtable/ZankoTable.h"

#include <functional>
#include <string>
#include <vector>

class CZANKODocView {
public:
    virtual ~CZANKODocView() = default;
    virtual void OnUpdate(int nHint) = 0;
};

class CZANKODoc : public viewer::CViewerDocument {
public:
    explicit CZANKODoc(CZANKOSettings& settings);

    // Empties the document and reads the setting file; false when it cannot be read (the
    // document then stays as it was).
    bool OnOpenDocument(const std::string& strPath) override;
    void OnNewDocument() override;
    void DeleteContents();

    // "%s-%s": agent address and the file's title, or the document path when it has none.
    std::string GetTitle() const;
    bool IsTableLayout() const;
    bool IsNormalRequest() const;

    // One tick of the viewer's polling timer: collects a finished request, then sends the next
    // one when it is due.
    void PollStep();
    // Appends one record of the current table, stamped strTime, to the dump file; false when the
    // file cannot be written.
    bool AppendDump(const std::string& strTime);
    // Starts dumping to strPath (the header line becomes pending), or stops with an empty path.
    void SetDumpPath(const std::string& strPath);

    void AddView(CZANKODocView* pView);
    void RemoveView(CZANKODocView* pView);
    void UpdateAllViews(int nHint = 0);

    // Asked for when "LogCount=" records are done; the application closes its main window.
    std::function<void()> m_onCloseRequest;
    // Seconds since 1970; tests may replace it.
    std::function<long long()> m_clock;

    CZANKOSettings& m_settings;
    bool m_bDumpHeaderPending = true;
    std::string m_strStatus; // time of the last good result or the last error
    // Said at start (standard MIB modules missing): the status shows it until a good result
    // and after every failed one, since the failures are likely its consequence.
    std::string m_strStartWarning;
    std::string m_strValues; // NORMAL values joined by tabs, or the table text
    std::string m_strNames;  // NORMAL object names joined by tabs
    std::string m_strDumpPath;
    long long m_tLastSend = 0;
    CSnmpApi m_snmp;
    std::string m_strLastResult;
    std::string m_strTitle;
    std::string m_strMode;
    std::string m_strObjects;
    std::string m_strPathName;
    int m_nDumpCount = 0;       // records due since the program started
    bool m_bDumpFailed = false; // a record could not be written since the program started
    CZankoTable m_table;        // the last good result as the list shows it

private:
    long long Now() const;
    // The dump path of "LogFile=", "$T" replaced by the time of opening.
    void StartLogFile();

    std::vector<CZANKODocView*> m_views;
};

// Status texts.
inline constexpr const char* kStatusFailedFormat = "取得失敗 Error Code= %d";
inline constexpr const char* kStatusMissingPrefix = "設定不足: ";
inline constexpr const char* kMissingAddress = "ＩＰアドレス";
inline constexpr const char* kStatusDumpFailedPrefix = "ﾌｧｲﾙ出力失敗: ";
