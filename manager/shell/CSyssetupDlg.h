#pragma once
// The system settings dialog (dialog 151 "システム設定"): the user's "Setup" values. The
// caller fills the public members, runs DoModal and reads them back.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CSyssetupDlg : public QDialog {
public:
    explicit CSyssetupDlg(QWidget* pParent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();
    // Member values to the controls and back.
    void ToControls();
    void FromControls();

    QString m_strLineSize = QStringLiteral("3");
    bool m_bMinTray = true;
    bool m_bDelMsg = false;
    bool m_bCloseMsg = false;
    int m_nPlogLimit = 2;
    bool m_bSavePlog = false;
    bool m_bNoUnknownRp = false;
    QString m_strTelnet;
    QString m_strFtp;
    QString m_strToolName[3];
    QString m_strToolCommand[3];

    // The controls, named by their ids (tests reach them).
    QComboBox* m_pLineSize = nullptr;    // 1191
    QCheckBox* m_pMinTray = nullptr;     // 1336
    QCheckBox* m_pDelMsg = nullptr;      // 1348
    QCheckBox* m_pCloseMsg = nullptr;    // 1350
    QComboBox* m_pPlogLimit = nullptr;   // 1193
    QCheckBox* m_pSavePlog = nullptr;    // 1338
    QCheckBox* m_pNoUnknownRp = nullptr; // 1391
    QLineEdit* m_pTelnet = nullptr;      // 1228
    QLineEdit* m_pFtp = nullptr;         // 1230
    QLineEdit* m_pToolName[3] = {};      // 1318, 1327, 1331
    QLineEdit* m_pToolCommand[3] = {};   // 1319, 1329, 1332

    // The program chooser of the "<<" buttons; tests replace it (empty: cancelled).
    using ProgramChooser = QString (*)(QWidget* pParent, const QString& strInitial);
    static void SetProgramChooser(ProgramChooser chooser);
    // The initial file name for the chooser from a command: the text between its first two
    // double quotes, else the text before its first blank, else "*.EXE".
    static QString InitialProgramName(const QString& strCommand);
    void ChooseProgram(QLineEdit* pEdit);

    // Tests: runs instead of the modal loop, with the controls filled; returns IDOK or
    // IDCANCEL (and calls FromControls itself for OK). Null runs the dialog.
    using ModalRunner = int (*)(CSyssetupDlg& dlg);
    static void SetModalRunner(ModalRunner runner);
};
