#pragma once
// The command chooser's file dialog: "実行ファイル" lists the folders and the files the user may
// run, "すべてのファイル" every file. Name patterns cannot tell a Linux program, and the file
// model's own permission filter hides every file the user cannot also write.
#include <QSortFilterProxyModel>

class QFileDialog;

class CExecutableFilter : public QSortFilterProxyModel {
public:
    explicit CExecutableFilter(QObject* pParent = nullptr);
    void SetExecutableOnly(bool bOnly);

protected:
    bool filterAcceptsRow(int nRow, const QModelIndex& parent) const override;

private:
    bool m_bExecutableOnly = true;
};

namespace settings {

inline constexpr const char* kExecutableFilter = "実行ファイル";
inline constexpr const char* kAllFilesFilter = "すべてのファイル (*)";

// Gives an open-file dialog the two filters, executables first.
void PrepareProgramDialog(QFileDialog& dlg);

} // namespace settings
