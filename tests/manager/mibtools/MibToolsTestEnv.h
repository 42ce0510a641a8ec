#pragma once
// One program folder for the whole test process: Mibs holds links to the standard modules
// (so modules added by a test land in the temporary folder), empty MibDescr, Log, config and
// Tmp; the per-user profile in a temporary folder; the SNMP library started on it; and a
// host that records message boxes and answers the file choosers.
#include "manager/widgets/MibToolsHost.h"
#include "tests/support/TestPaths.h"

#include <QStringList>

#include <deque>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace mibtest {

class CTestHost : public CMibToolsHost {
public:
    void MessageBox(QWidget*, const QString& strText) override { m_messages << strText; }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return Next(); }
    QString GetSaveFileName(QWidget*, const QString&, const QString&) override { return Next(); }
    void ShellOpen(const std::string& strPath) override {
        m_opened << QString::fromStdString(strPath);
    }

    QStringList m_messages;
    QStringList m_opened;
    std::deque<QString> m_files; // answers of the file choosers, in order

private:
    QString Next() {
        if (m_files.empty())
            return {};
        QString s = m_files.front();
        m_files.pop_front();
        return s;
    }
};

// Sets everything up once; returns the program folder (trailing '/').
const std::string& ProgramFolder();
CTestHost& Host();
// Empties the profile section of the picker and the recorded messages.
void ResetState();

// The first item, in pre-order, whose text begins with prefix (nullptr when none).
QTreeWidgetItem* FindItem(QTreeWidget& tree, const QString& prefix);

} // namespace mibtest
