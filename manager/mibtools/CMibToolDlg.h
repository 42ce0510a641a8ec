#pragma once
// The MIB module tool "MIBツール": module files of the program folder's Mibs folder (cut out of
// MIB or RFC texts), description files of MibDescr, the load log and the reload of the MIB
// tree. Runs modally; works on the program folder by itself.
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CMibToolDlg : public QDialog {
public:
    explicit CMibToolDlg(QWidget* pParent = nullptr);
    ~CMibToolDlg() override;

    int DoModal();

    // Bound values: selected module file, module name (combo), description file (combo), log.
    QString m_strModuleFile;
    QString m_strModule;
    QString m_strDescrFile;
    QString m_strLog;

    static bool LineHasKeyword(const std::string& strLine, const std::string& strKeyword);
    // Loads the MIB tree again (log and descriptions) and refreshes the dialog.
    void ReloadMibs();
    // Writes a description file unless one of that name exists (then a message); true when
    // written.
    bool WriteDescrFile(const std::string& strPath, const std::vector<std::string>& lines);

    // The handlers (DoModal runs OnInitDialog).
    void OnInitDialog();
    void OnAddModules();
    void AddModulesFromFile(const std::string& strPath);
    void OnEditModule();
    void OnDeleteModule();
    void OnMibTree();
    void OnMakeDescr();
    void OnAddDescr();
    void AddDescrFromFile(const std::string& strPath);
    void OnEditDescr();
    void OnDeleteDescr();

    QListWidget* ModuleList() const { return m_pFiles; }
    QComboBox* ModuleCombo() const { return m_pModule; }
    QComboBox* DescrCombo() const { return m_pDescr; }
    QPlainTextEdit* LogView() const { return m_pLog; }
    QPushButton* MakeDescrButton() const { return m_pMakeDescr; }

private:
    void UpdateData(bool bSave);
    void Refresh();
    void EnableControls();
    static std::string MibFolder();
    static std::string DescrFolder();

    QListWidget* m_pFiles = nullptr;
    QComboBox* m_pModule = nullptr;
    QComboBox* m_pDescr = nullptr;
    QPlainTextEdit* m_pLog = nullptr;
    QPushButton* m_pDeleteModule = nullptr;
    QPushButton* m_pMakeDescr = nullptr;
    QPushButton* m_pEditDescr = nullptr;
    QPushButton* m_pDeleteDescr = nullptr;
};
