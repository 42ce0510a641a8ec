/*
 * Manages the module and description files in two folders of the program folder and keeps the
 * dialog in step with the loaded MIB tree. Handlers that act on a selection first copy the widgets
 * into the bound members with UpdateData(true), then work on the files. After adding, making or
 * deleting files they call ReloadMibs, which loads the tree and then has Refresh rebuild both
 * combos, the file list and the log. Refresh ends with UpdateData(false) and EnableControls, so
 * the selection and the buttons match the new contents.
 */
#include "manager/mibtools/CMibToolDlg.h"

#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "common/viewergui/RunDialog.h"
#include "manager/mibtools/logic/MibDescrFile.h"
#include "manager/mibtools/logic/MibModuleSplitter.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/MibToolsHost.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// True for an entry of any kind, a folder included. A stat that fails for whatever reason counts
// as "not there".
bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Regular files of a folder; with strSuffix only names ending in it (case-insensitive).
QStringList ListFiles(const std::string& folder, const QString& strSuffix = {}) {
    // A folder that cannot be opened gives an empty list, the same result as an empty folder. The
    // names come in the order of readdir, which is unspecified, so callers must sort them.
    QStringList names;
    DIR* d = opendir(folder.c_str());
    if (!d)
        return names;
    while (dirent* e = readdir(d)) {
        std::string path = folder + "/" + e->d_name;
        struct stat st;
        // The check drops "." and ".." along with other folders. Because stat follows links, a
        // link to a regular file is listed.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        QString name = QString::fromUtf8(e->d_name);
        if (strSuffix.isEmpty() || name.endsWith(strSuffix, Qt::CaseInsensitive))
            names << name;
    }
    closedir(d);
    return names;
}

// Selects the first entry that begins with text; else shows the text without a selection.
void SelectByPrefix(QComboBox& combo, const QString& text) {
    // An empty text matches the first entry, which Refresh uses to preselect a description file.
    // The lists are sorted, so an exact name is met before longer names that begin with it.
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo.setCurrentIndex(i);
            return;
        }
    }
    // The index is reset first because this also clears the edit line of an editable combo; the
    // other way round the text would be lost. With index -1 the buttons that need a chosen entry
    // are disabled.
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
}

// Reads errno, so it has to be called straight after the failed call, before anything else can
// change the value.
QString FileErrorText(const std::string& path) {
    return QStringLiteral("%1\n%2").arg(QString::fromStdString(path),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

CMibToolDlg::CMibToolDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("MIBツール"));
    m_pFiles = new QListWidget(this);
    // The list sorts itself, so row 0, which UpdateData selects, is the first name and not the
    // first one read from the folder.
    m_pFiles->setSortingEnabled(true);
    m_pModule = new QComboBox(this);
    m_pModule->setEditable(true);
    m_pDescr = new QComboBox(this);
    m_pDescr->setEditable(true);
    m_pLog = new QPlainTextEdit(this);
    m_pLog->setReadOnly(true);

    // Takes a pointer to a handler without parameters; the lambda drops the checked flag that
    // clicked sends.
    auto button = [this](const char* pText, void (CMibToolDlg::*pHandler)()) {
        auto* p = new QPushButton(QString::fromUtf8(pText), this);
        connect(p, &QPushButton::clicked, this, [this, pHandler] { (this->*pHandler)(); });
        return p;
    };
    QPushButton* pAddModule = button("追加", &CMibToolDlg::OnAddModules);
    QPushButton* pEditModule = button("編集", &CMibToolDlg::OnEditModule);
    m_pDeleteModule = button("削除", &CMibToolDlg::OnDeleteModule);
    QPushButton* pTree = button("MIBツリー", &CMibToolDlg::OnMibTree);
    QPushButton* pReload = button("MIB再読込", &CMibToolDlg::ReloadMibs);
    m_pMakeDescr = button("作成", &CMibToolDlg::OnMakeDescr);
    m_pEditDescr = button("編集", &CMibToolDlg::OnEditDescr);
    m_pDeleteDescr = button("削除", &CMibToolDlg::OnDeleteDescr);
    QPushButton* pAddDescr = button("追加", &CMibToolDlg::OnAddDescr);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    // Pressing Enter in one of the combos closes the dialog instead of starting an action on
    // files.
    pClose->setDefault(true);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* pModules = new QGroupBox(QStringLiteral("読み込んだMIBファイル"), this);
    auto* pModLayout = new QVBoxLayout(pModules);
    pModLayout->addWidget(m_pFiles);
    auto* pModButtons = new QHBoxLayout;
    for (QWidget* p : {static_cast<QWidget*>(pAddModule), static_cast<QWidget*>(pEditModule),
                       static_cast<QWidget*>(m_pDeleteModule)})
        pModButtons->addWidget(p);
    pModLayout->addLayout(pModButtons);
    pModLayout->addWidget(new QLabel(QStringLiteral("※RFCから直接読み込めます。"), this));

    auto* pDescrGrid = new QGridLayout;
    pDescrGrid->addWidget(new QLabel(QStringLiteral("MIBモジュール"), this), 0, 0);
    pDescrGrid->addWidget(m_pModule, 0, 1);
    pDescrGrid->addWidget(m_pMakeDescr, 0, 2);
    pDescrGrid->addWidget(new QLabel(QStringLiteral("MIB説明ファイル"), this), 1, 0);
    pDescrGrid->addWidget(m_pDescr, 1, 1);
    auto* pDescrButtons = new QHBoxLayout;
    for (QWidget* p : {static_cast<QWidget*>(m_pEditDescr), static_cast<QWidget*>(m_pDeleteDescr),
                       static_cast<QWidget*>(pAddDescr)})
        pDescrButtons->addWidget(p);
    pDescrGrid->addLayout(pDescrButtons, 2, 1, 1, 2);

    auto* pLogBox = new QGroupBox(QStringLiteral("MIB読込エラー"), this);
    auto* pLogLayout = new QVBoxLayout(pLogBox);
    pLogLayout->addWidget(m_pLog);

    auto* pBottom = new QHBoxLayout;
    pBottom->addWidget(pTree);
    pBottom->addWidget(pReload);
    pBottom->addStretch();
    pBottom->addWidget(pClose);
    auto* pMain = new QVBoxLayout(this);
    pMain->addWidget(pModules, 2);
    pMain->addLayout(pDescrGrid);
    pMain->addWidget(pLogBox, 1);
    pMain->addLayout(pBottom);
    resize(600, 640);

    // These run for changes made by code as well as by the user, which is why Refresh blocks the
    // combos while it refills them.
    connect(m_pFiles, &QListWidget::currentRowChanged, this, [this] { EnableControls(); });
    connect(m_pModule, &QComboBox::currentIndexChanged, this, [this] { EnableControls(); });
    connect(m_pDescr, &QComboBox::currentIndexChanged, this, [this] { EnableControls(); });
}

CMibToolDlg::~CMibToolDlg() = default;

int CMibToolDlg::DoModal() {
    // The lists are filled before the dialog is shown, from the tree as it is loaded now; opening
    // the dialog does not load the MIBs again.
    OnInitDialog();
    return RunDialog(*this);
}

std::string CMibToolDlg::MibFolder() {
    return platform::ProgramPath("Mibs");
}
std::string CMibToolDlg::DescrFolder() {
    return platform::ProgramPath("MibDescr");
}

bool CMibToolDlg::LineHasKeyword(const std::string& strLine, const std::string& strKeyword) {
    // The leading "::" selects the free function; without it the method would call itself.
    return ::LineHasKeyword(strLine, strKeyword);
}

// With true the widgets are read into the members, with false the members are shown. The second
// direction does not restore m_strModuleFile: the file list starts at its first row.
void CMibToolDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strModuleFile = m_pFiles->currentItem() ? m_pFiles->currentItem()->text() : QString();
        m_strModule = m_pModule->currentText();
        m_strDescrFile = m_pDescr->currentText();
    } else {
        m_pLog->setPlainText(m_strLog);
        if (m_pFiles->count() > 0)
            m_pFiles->setCurrentRow(0);
        SelectByPrefix(*m_pModule, m_strModule);
        SelectByPrefix(*m_pDescr, m_strDescrFile);
    }
}

void CMibToolDlg::OnInitDialog() {
    Refresh();
}

void CMibToolDlg::ReloadMibs() {
    // Override cursors are stacked, so each set needs its restore. Refresh has to follow the load,
    // since it asks the loaded tree for the module names.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadMibs(platform::ProgramPath("Log\\MIBLOG.txt"), DescrFolder());
    QApplication::restoreOverrideCursor();
    Refresh();
}

void CMibToolDlg::Refresh() {
    // Kept before the combo is cleared, so that UpdateData(false) can select the same module again
    // after the refill.
    m_strModule = m_pModule->currentText();
    m_pFiles->clear();
    m_pFiles->addItems(ListFiles(MibFolder()));
    for (int i = 0; i < m_pFiles->count(); ++i) {
        // net-snmp keeps an ".index" file of its own in a MIB folder; it is not a module and is
        // taken off the list. takeItem hands the item over to the caller, hence the delete.
        if (m_pFiles->item(i)->text().startsWith(QLatin1String(".index"))) {
            delete m_pFiles->takeItem(i);
            break;
        }
    }

    {
        // Without the blocker EnableControls would run on half-filled contents; the call at the
        // end of Refresh makes up for the blocked signals.
        QSignalBlocker block(m_pDescr);
        m_pDescr->clear();
        QStringList descr = ListFiles(DescrFolder(), QStringLiteral(".txt"));
        descr.sort(Qt::CaseInsensitive);
        m_pDescr->addItems(descr);
    }
    // An empty name makes SelectByPrefix choose the first description file, so the earlier choice
    // is not kept after a reload.
    m_strDescrFile.clear();

    {
        QSignalBlocker block(m_pModule);
        m_pModule->clear();
        std::vector<std::pair<QString, int>> modules;
        char name[256];
        // Asks for the module ids 0 to 999 one by one. For an id without a module net-snmp writes
        // "#" and the number, such as "#57", and those are skipped.
        for (int id = 0; id < 1000; ++id) {
            name[0] = 0;
            module_name(id, name);
            if (name[0] != '#')
                modules.emplace_back(QString::fromUtf8(name), id);
        }
        std::stable_sort(modules.begin(), modules.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        // The id travels with the entry as its data, because after the sort the position no longer
        // tells it. OnMakeDescr reads it back.
        for (const auto& [text, id] : modules)
            m_pModule->addItem(text, id);
    }

    m_strLog.clear();
    std::string log;
    // If the log cannot be read, the view stays empty. Its lines are CP932 and are converted one
    // by one.
    if (platform::ReadWholeFile(platform::ProgramPath("Log\\MibLog.txt"), log)) {
        for (const auto& line : SplitTextLines(log))
            m_strLog += QString::fromStdString(charset::Cp932ToUtf8(line)) + QLatin1Char('\n');
    }
    UpdateData(false);
    EnableControls();
}

// The edit button of the module list is not switched here; OnEditModule checks for an empty
// selection itself.
void CMibToolDlg::EnableControls() {
    m_pDeleteModule->setEnabled(m_pFiles->currentRow() >= 0);
    m_pMakeDescr->setEnabled(m_pModule->currentIndex() >= 0);
    m_pEditDescr->setEnabled(m_pDescr->currentIndex() >= 0);
    m_pDeleteDescr->setEnabled(m_pDescr->currentIndex() >= 0);
}

void CMibToolDlg::OnAddModules() {
    QString path = MibToolsHost().GetOpenFileName(
        this, QStringLiteral("*.txt"),
        QStringLiteral("MIB又はRFC File (*.txt);;MIB  File (*.my);;MIB  File (*.mib);;All  File "
                       "(*)"));
    if (!path.isEmpty())
        AddModulesFromFile(path.toStdString());
}

// One file may hold several modules, as an RFC can; each is stored in a file of its own, named
// after the module. A file that cannot be read changes nothing.
void CMibToolDlg::AddModulesFromFile(const std::string& strPath) {
    std::string bytes;
    if (!platform::ReadWholeFile(strPath, bytes))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<tagMibModule> modules = SplitMibModules(bytes);
    // The cursor is restored before the loop, since the loop may show message boxes.
    QApplication::restoreOverrideCursor();
    platform::MakeFolder(MibFolder());
    for (const auto& m : modules) {
        // The name was cut out of the file's text and becomes part of a path, so a module whose
        // name is not a plain file name is skipped.
        if (!IsPlainFileName(m.strName))
            continue;
        std::string path = platform::ResolveInFolder(MibFolder(), m.strName + ".txt");
        if (FileExists(path)) {
            MibToolsHost().MessageBox(
                this, QStringLiteral("既に、MIBモジュールファイル%1が存在するため追加できません。")
                          .arg(QString::fromStdString(path)));
            // An existing module file is never overwritten; the remaining modules are still added.
            continue;
        }
        platform::WriteFileAtomic(path, m.strText);
    }
    // One reload after the loop serves all new files.
    ReloadMibs();
}

void CMibToolDlg::OnEditModule() {
    UpdateData(true);
    if (!m_strModuleFile.isEmpty())
        MibToolsHost().ShellOpen(MibFolder() + "/" + m_strModuleFile.toStdString());
}

void CMibToolDlg::OnDeleteModule() {
    UpdateData(true);
    if (m_strModuleFile.isEmpty())
        return;
    std::string path = MibFolder() + "/" + m_strModuleFile.toStdString();
    // If the file cannot be removed, the system's error text is shown and the tree is not loaded
    // again, as nothing has changed.
    if (std::remove(path.c_str()) != 0) {
        MibToolsHost().MessageBox(this, FileErrorText(path));
        return;
    }
    m_strModuleFile.clear();
    ReloadMibs();
}

void CMibToolDlg::OnMibTree() {
    CMibTree picker(this);
    picker.DoModal();
}

bool CMibToolDlg::WriteDescrFile(const std::string& strPath,
                                 const std::vector<std::string>& lines) {
    if (FileExists(strPath)) {
        MibToolsHost().MessageBox(
            this, QStringLiteral("既に、MIB説明ファイル%1が存在するため追加できません。")
                      .arg(QString::fromStdString(strPath)));
        return false;
    }
    platform::MakeFolder(DescrFolder());
    return platform::WriteFileAtomic(strPath, FormatDescrFile(lines));
}

void CMibToolDlg::OnMakeDescr() {
    UpdateData(true);
    // A typed name that was not chosen from the list has no module id behind it, so an index is
    // required as well as a text.
    if (m_strModule.isEmpty() || m_pModule->currentIndex() < 0)
        return;
    std::vector<std::string> lines = BuildTreeDescrLines(m_pModule->currentData().toInt());
    // A module without description lines gets no file, but the reload below still runs.
    if (!lines.empty())
        WriteDescrFile(platform::ResolveInFolder(DescrFolder(), m_strModule.toStdString() + ".txt"),
                       lines);
    ReloadMibs();
}

void CMibToolDlg::OnAddDescr() {
    QString path = MibToolsHost().GetOpenFileName(
        this, QStringLiteral("*.txt"),
        QStringLiteral("MIB、MIB説明又はRFC  File (*.txt);;MIB  File (*.my);;All  File (*)"));
    if (!path.isEmpty())
        AddDescrFromFile(path.toStdString());
}

void CMibToolDlg::AddDescrFromFile(const std::string& strPath) {
    std::string bytes;
    if (!platform::ReadWholeFile(strPath, bytes))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<tagDescrFile> files = BuildTextDescrFiles(bytes, strPath);
    QApplication::restoreOverrideCursor();
    // Each file is handled by itself: when one already exists, WriteDescrFile shows its message
    // and the loop goes on with the next.
    for (const auto& f : files)
        if (IsPlainFileName(f.strName))
            WriteDescrFile(platform::ResolveInFolder(DescrFolder(), f.strName + ".txt"), f.lines);
    ReloadMibs();
}

void CMibToolDlg::OnEditDescr() {
    UpdateData(true);
    if (!m_strDescrFile.isEmpty())
        MibToolsHost().ShellOpen(DescrFolder() + "/" + m_strDescrFile.toStdString());
}

void CMibToolDlg::OnDeleteDescr() {
    UpdateData(true);
    if (m_strDescrFile.isEmpty())
        return;
    std::string path = DescrFolder() + "/" + m_strDescrFile.toStdString();
    if (std::remove(path.c_str()) != 0) {
        MibToolsHost().MessageBox(this, FileErrorText(path));
        return;
    }
    // Cleared only after a successful removal; the reload then rebuilds the combo without the
    // file.
    m_strDescrFile.clear();
    ReloadMibs();
}
