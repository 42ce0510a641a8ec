#pragma once
// A modal chooser of a file-system folder with a title and an initial folder.
#include <functional>
#include <string>

class QWidget;

class CFolderDialog {
public:
    static constexpr int kFailed = -1; // the choice is no folder on disk

    // Flags are accepted for callers' sake; the chooser always offers folders only and lets
    // the user type a name.
    CFolderDialog(std::string strTitle, std::string strInitialFolder, QWidget* pParent = nullptr,
                  unsigned nFlags = 0);
    // IDOK with GetPathName(), IDCANCEL, or kFailed.
    int DoModal();
    const std::string& GetPathName() const { return m_strPath; }

    // Tests: what the chooser returns (empty: cancelled).
    using Chooser =
        std::function<std::string(const std::string& strTitle, const std::string& strInitial)>;
    static void SetChooser(Chooser chooser);

    std::string m_strTitle;
    std::string m_strInitialFolder;
    unsigned m_nFlags = 0;

private:
    QWidget* m_pParent = nullptr;
    std::string m_strPath;
};
