#pragma once
// The chooser of the file a companion viewer starts with: graph definition files of the
// "traffic" folder (mode 1) or MIB table setting files of the "ZANKO" folder (mode 0), plus an
// instance index.
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;

class CTrafSelect : public QDialog {
    Q_OBJECT
public:
    explicit CTrafSelect(QWidget* pParent = nullptr);
    int DoModal();
    void OnInitDialog();
    // Takes the controls into the members (OK does it).
    void TakeData();

    // The names without folder in the mode's folder, compared without regard to case.
    static std::vector<std::string> ListFiles(int nMode);

    int m_nMode = 1;
    QString m_strFileName;
    QString m_strIndex;
    QComboBox* m_pFiles = nullptr;
    QComboBox* m_pIndex = nullptr;

private:
    bool m_bInitDone = false;
};
