#pragma once
// "バージョン情報": the version and edition lines with the program's icon.
#include <QDialog>

#include <string>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
    int DoModal();

    std::string m_strVersion = "ORVALEﾏﾈｰｼﾞｬ Version 4.0";
    std::string m_strEdition = "ORVALE for Linux";
};
