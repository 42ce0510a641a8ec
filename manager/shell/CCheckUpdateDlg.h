#pragma once
// "更新版の確認": the maker's update page for this version. There is no embedded browser:
// the dialog shows the page's address and hands it to the desktop's browser.
#include <QDialog>

#include <string>

class CCheckUpdateDlg : public QDialog {
public:
    explicit CCheckUpdateDlg(QWidget* pParent = nullptr);
    int DoModal();

    // The update page on the server named in the user's settings; empty without one.
    static std::string UpdatePageUrl();

    // Tests: what opens the page (true when handed over).
    using UrlOpener = bool (*)(const std::string& strUrl);
    static void SetUrlOpener(UrlOpener opener);
};
