#pragma once
// What the log screens ask the user outside their own windows: file names to open or save and
// the polling settings dialogs of the node settings. Each goes through a replaceable function,
// so the application can install its dialogs and tests can answer.
#include "common/text/TextUtil.h"

#include <QString>

#include <functional>
#include <string>

class CVIRELDoc;
class QWidget;

// The active map: the application's document.
CVIRELDoc& LogsDocument();

struct tagFileRequest {
    QString strTitle;
    QString strInitial; // initial name or path
    QString strFilter;  // Qt form: "CSV Files (*.csv)"
    QString strDefaultSuffix;
};
// Empty when cancelled.
using LogsFileChooser = std::function<QString(QWidget* pParent, const tagFileRequest& request)>;
QString LogsGetSaveFileName(QWidget* pParent, const tagFileRequest& request);
QString LogsGetOpenFileName(QWidget* pParent, const tagFileRequest& request);
// Empty functions go back to the platform's file dialogs.
void SetLogsFileChoosers(LogsFileChooser save, LogsFileChooser open);

// The members of the polling settings dialog ("ポーリング設定").
struct tagPollingSettings {
    std::string strDefinition;
    std::string strDescription;
    std::string strLevel;
    int nLogMode = 0; // 0 "なし", 1 "全て", 2 "変化時"
    int nInterval = 0;
};
// The members of the bulk polling settings dialog ("ポーリング一括設定").
struct tagBulkPollingSettings {
    bool bChangeLevel = false;
    bool bChangeLogMode = false;
    bool bChangeInterval = false;
    std::string strLevel = "OFF";
    int nLogMode = 0;
    int nInterval = 0;
};
// True after OK, the members then holding the edited values.
using PollingEditor = std::function<bool(QWidget* pParent, tagPollingSettings& settings)>;
using BulkPollingEditor = std::function<bool(QWidget* pParent, tagBulkPollingSettings& settings)>;
// The node settings install their dialogs here; without them editing does nothing.
void SetPollingEditors(PollingEditor edit, BulkPollingEditor bulk);
bool RunPollingEditor(QWidget* pParent, tagPollingSettings& settings);
bool RunBulkPollingEditor(QWidget* pParent, tagBulkPollingSettings& settings);

using text::FormatLocalTime;
// printf-style formatting into a std::string.
std::string Format(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
