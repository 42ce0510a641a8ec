/*
 * Builds one environment for the whole test process on first use and hands out its parts. Each
 * accessor goes through Env(), whose first call creates the application, the temporary folders and
 * the library; later calls return the same object. Files left in the program folder therefore
 * reach the next test, as ResetState clears only saved choices and recordings.
 */
#include "tests/manager/mibtools/MibToolsTestEnv.h"

#include "common/snmp/SnmpLibrary.h"
#include "platform/ProgramFolder.h"
#include "platform/UserProfile.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace mibtest {

namespace {

struct tagEnv {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<testsupport::TempDir> folder;
    std::unique_ptr<testsupport::TempDir> config;
    CTestHost host;
};

tagEnv& Env() {
    // Not deleted at exit, so the destructors of its members do not run then.
    static tagEnv* pEnv = [] {
        auto* p = new tagEnv;
        // QApplication keeps references to argc and argv, so they must outlive this function.
        static int argc = 1;
        static char name[] = "mibtools_tests";
        static char* argv[] = {name, nullptr};
        p->app = std::make_unique<QApplication>(argc, argv);
        p->config = std::make_unique<testsupport::TempDir>();
        setenv("XDG_CONFIG_HOME", p->config->Path().c_str(), 1);
        p->folder = std::make_unique<testsupport::TempDir>();
        const std::string& dir = p->folder->Path();
        for (const char* sub : {"Mibs", "MibDescr", "Log", "config", "Tmp"})
            mkdir((dir + sub).c_str(), 0755);
        const std::string shared = testsupport::SharedMibDir();
        if (DIR* d = opendir(shared.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                // The length test keeps substr within the name.
                if (n.size() > 4 && n.substr(n.size() - 4) == ".txt")
                    symlink((shared + "/" + n).c_str(), (dir + "Mibs/" + n).c_str());
            }
            closedir(d);
        }
        platform::SetProgramFolder(dir);
        InitSnmpLibrary(kSnmpAppManager, dir);
        SetMibToolsHost(&p->host);
        return p;
    }();
    return *pEnv;
}

} // namespace

const std::string& ProgramFolder() {
    return Env().folder->Path();
}

CTestHost& Host() {
    return Env().host;
}

void ResetState() {
    // Comes first because it sets XDG_CONFIG_HOME, which must point to the temporary folder before
    // the profile is used.
    Env();
    platform::CUserProfile profile("VIREL");
    profile.WriteProfileString("ORVALE", "LASTSEL_OID", "");
    profile.WriteProfileString("ORVALE", "LASTSEL_FILTER", "");
    Host().m_messages.clear();
    Host().m_opened.clear();
    Host().m_files.clear();
}

QTreeWidgetItem* FindItem(QTreeWidget& tree, const QString& prefix) {
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix))
            return *it;
    return nullptr;
}

} // namespace mibtest
