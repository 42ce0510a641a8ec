#pragma once
// "ＭＡＰログ＆通知設定": the map-wide trap and notification rules, the event-log size, the
// periodic report, the mail server and the forwarding to the system's event log.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CVIRELDoc;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CMapLogNotfyProperty : public QWidget {
public:
    // The fields of one rule line as the lists show them.
    struct tagTrapRule {
        std::string strLevel, strTrapId, strAction, strDefinition, strSearch;
    };
    struct tagAlarmRule {
        std::string strLevel, strAction, strDefinition, strSearch;
    };
    static tagTrapRule SplitTrapRule(const std::string& strLine);
    static tagAlarmRule SplitAlarmRule(const std::string& strLine);
    static std::string JoinTrapRule(const tagTrapRule& rule);
    static std::string JoinAlarmRule(const tagAlarmRule& rule);

    CMapLogNotfyProperty(CVIRELDoc& doc, QWidget* pParent = nullptr);
    void OnInitDialog();
    // Rewrites the two rule lists from the rows, then reads the other fields into the members.
    void OnOK();
    bool IsBuilt() const { return m_bBuilt; }
    void OnTestSend();
    void OnTestSave();
    void OnBrowseFolder();
    void OnNewTrapRule();
    void OnEditTrapRule();
    void OnNewAlarmRule();
    void OnEditAlarmRule();
    void OnDeleteTrapRules();
    void OnDeleteAlarmRules();
    void OnAuthModeChanged();

    // The report-log selection (flag 1: saved logs, 0: attached logs); the buttons stay
    // disabled until one is set.
    using ReportLogRunner = std::function<void(int nFlag)>;
    static void SetReportLogRunner(ReportLogRunner runner);
    // The rule editors (trap, notification): the stored line to edit, empty for a new rule;
    // true with the edited line on OK. The program installs the real editors; without them
    // "新規" and "編集" stay disabled.
    using RuleEditor = std::function<bool(QWidget* pParent, std::string& strLine)>;
    static void SetRuleEditors(RuleEditor trapEditor, RuleEditor alarmEditor);

    QTreeWidget* TrapList() const { return m_pTrapList; }
    QTreeWidget* AlarmList() const { return m_pAlarmList; }

    std::string m_strLogSize;
    std::string m_strLogSend;
    std::string m_strLogSaveDir;
    std::string m_strSmtpServer;
    std::string m_strMailFrom;
    int m_nMailAuth = 0;
    std::string m_strMailUser;
    std::string m_strMailPasswd;
    int m_nWinELog = 0;
    std::string m_strWinELogTemplate;
    // The rule lists the page edits (written back by OnOK only).
    std::vector<std::string>* m_pTrapRules = nullptr;
    std::vector<std::string>* m_pAlarmRules = nullptr;

private:
    void ReadFields();
    void AddTrapRow(const std::string& strLine);
    void AddAlarmRow(const std::string& strLine);
    // "新規" (bNew) or "編集" of a rule list through its editor.
    void EditRule(QTreeWidget& list, const RuleEditor& editor, bool bNew,
                  std::string (*lineOf)(const QTreeWidgetItem&),
                  void (*setRow)(QTreeWidgetItem&, const std::string&));
    static void SetTrapRow(QTreeWidgetItem& item, const std::string& strLine);
    static void SetAlarmRow(QTreeWidgetItem& item, const std::string& strLine);
    static std::string TrapLineOf(const QTreeWidgetItem& item);
    static std::string AlarmLineOf(const QTreeWidgetItem& item);
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

    CVIRELDoc& m_doc;
    bool m_bBuilt = false;
    QComboBox* m_pLogSize = nullptr;
    QLineEdit* m_pLogSend = nullptr;
    QLineEdit* m_pLogSaveDir = nullptr;
    QLineEdit* m_pSmtpServer = nullptr;
    QLineEdit* m_pMailFrom = nullptr;
    QComboBox* m_pMailAuth = nullptr;
    QLineEdit* m_pMailUser = nullptr;
    QLineEdit* m_pMailPasswd = nullptr;
    QComboBox* m_pWinELog = nullptr;
    QLineEdit* m_pWinELogTemplate = nullptr;
    QTreeWidget* m_pTrapList = nullptr;
    QTreeWidget* m_pAlarmList = nullptr;
    QPushButton* m_pTestSend = nullptr;
};
