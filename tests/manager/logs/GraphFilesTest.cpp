// The graph definition editor writing a file that reads back, and the chooser of definition
// and MIB table setting files.
#include "common/charset/Charset.h"
#include "common/viewer/CGraphDefinition.h"
#include "manager/logs/CTrafConfDlg.h"
#include "manager/logs/CTrafSelect.h"
#include "tests/manager/logs/LogsTestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

class GraphFiles : public LogsTest {};

TEST_F(GraphFiles, EditorSavesAFileThatReadsBack) {
    CTrafConfDlg dlg;
    dlg.OnInitDialog();
    // Until a file is loaded or saved, the path is a pattern over the graph folder and not a file
    // name.
    EXPECT_EQ(dlg.m_strFilePath, m_folder->File("Traffic") + "/*.trf");
    EXPECT_FALSE(dlg.m_pSave->isEnabled());
    dlg.m_pTitle->setText("回線 使用率");
    dlg.m_pYLabel->setText("bps");
    dlg.m_pMode->setCurrentIndex(2);
    // Save depends on the list: it was off while the list was empty and comes on with the first
    // items.
    dlg.AddItems({"ifInOctets.1", "ifOutOctets.1"});
    EXPECT_TRUE(dlg.m_pSave->isEnabled());

    // Labels: set on an item without and with one.
    dlg.m_pItems->setCurrentRow(0);
    dlg.m_pLabel->setText("受信");
    dlg.OnSetLabel();
    // Selecting the row again must fill the label field from the item, which shows that the label
    // was stored with it.
    dlg.m_pItems->setCurrentRow(0);
    EXPECT_EQ(dlg.m_pLabel->text(), "受信");
    dlg.m_pLabel->setText("IN");
    dlg.OnSetLabel();
    // The label follows the item after a comma. Setting a second one replaces the first, so "IN"
    // stands there alone and not behind "受信".
    EXPECT_EQ(dlg.Items(), (QStringList{"ifInOctets.1,IN", "ifOutOctets.1"}));
    // Moving: up on the first does nothing, down moves it.
    dlg.OnUp();
    EXPECT_EQ(dlg.Items().front(), "ifInOctets.1,IN");
    dlg.OnDown();
    EXPECT_EQ(dlg.Items(), (QStringList{"ifOutOctets.1", "ifInOctets.1,IN"}));
    // The selection travels with the moved item. It is now on the last row, so Down goes off.
    EXPECT_EQ(dlg.m_pItems->currentRow(), 1);
    EXPECT_FALSE(dlg.m_pDown->isEnabled());

    // Cancelling the save still proposes "新規" from then on.
    m_strSavePath.clear();
    dlg.OnSave();
    EXPECT_EQ(m_saveInitial.back().toStdString(), m_folder->File("Traffic") + "/新規.trf");
    EXPECT_EQ(dlg.m_strFilePath, m_folder->File("Traffic") + "/新規.trf");

    const std::string path = m_folder->File("Traffic/line.trf");
    m_strSavePath = QString::fromStdString(path);
    dlg.OnSave();
    viewer::CGraphDefinition def;
    // The file is read back with the viewer's own class, so the check covers what the viewer will
    // see and not just what the editor can reload.
    ASSERT_TRUE(def.Load(path));
    EXPECT_EQ(def.m_strTitle, "回線 使用率");
    EXPECT_EQ(def.m_strYLabel, "bps");
    EXPECT_EQ(def.m_nMode, viewer::CGraphDefinition::kModePs);
    EXPECT_EQ(def.m_items, (std::vector<std::string>{"ifOutOctets.1", "ifInOctets.1,IN"}));
    // The test leaves the point count alone, so 1440 is the value the editor starts with.
    EXPECT_EQ(def.m_nXMax, 1440);

    // Loading it into a fresh editor shows the same; a file without a title keeps the title.
    CTrafConfDlg other;
    other.OnInitDialog();
    m_strOpenPath = QString::fromStdString(path);
    other.OnLoad();
    EXPECT_EQ(other.m_pTitle->text(), "回線 使用率");
    EXPECT_EQ(other.m_pMode->currentIndex(), 2);
    EXPECT_EQ(other.Items(), dlg.Items());
    // One item line and no title. Loading it replaces the items but leaves the title of the file
    // loaded before.
    ASSERT_TRUE(testsupport::WriteFileBytes(m_folder->File("Traffic/bare.trf"), "sysUpTime.0\r\n"));
    m_strOpenPath = QString::fromStdString(m_folder->File("Traffic/bare.trf"));
    other.OnLoad();
    EXPECT_EQ(other.m_pTitle->text(), "回線 使用率");
    EXPECT_EQ(other.Items(), QStringList{"sysUpTime.0"});

    // A missing file is reported and changes nothing.
    m_strOpenPath = QString::fromStdString(m_folder->File("Traffic/none.trf"));
    other.OnLoad();
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(), "ファイルの読込ができません。");
    EXPECT_EQ(other.Items(), QStringList{"sysUpTime.0"});

    // Deleting the only item leaves no selection and no save.
    other.m_pItems->setCurrentRow(0);
    other.OnDelete();
    EXPECT_EQ(other.m_pItems->count(), 0);
    EXPECT_FALSE(other.m_pSave->isEnabled());
}

// 99 and 3001 lie one step outside the limits, 100 and 3000 exactly on them, and "abc" is no
// number at all.
TEST_F(GraphFiles, EditorRejectsPointCountsOutsideTheRange) {
    CTrafConfDlg dlg;
    dlg.OnInitDialog();
    for (const char* text : {"99", "3001", "abc"}) {
        // Cleared for each text, so that a size of 1 means exactly one message for this input.
        m_messages.clear();
        dlg.m_pXMax->setText(text);
        EXPECT_FALSE(dlg.UpdateData()) << text;
        EXPECT_EQ(m_messages.size(), 1u) << text;
    }
    for (const char* text : {"100", "3000"}) {
        dlg.m_pXMax->setText(text);
        EXPECT_TRUE(dlg.UpdateData()) << text;
    }
}

TEST_F(GraphFiles, ChooserListsTheFilesOfEitherFolder) {
    // A real program folder: the viewers' executables stand beside their folders.
    for (const char* name : {"traffic", "ZANKO", "Traffic/b.trf", "Traffic/a.TRF",
                             "Traffic/notes.txt", "zanko/hr.zko", "zanko/IF.ZKO"})
        ASSERT_TRUE(testsupport::WriteFileBytes(m_folder->File(name), "x\r\n"));
    // A folder whose name ends in .trf must not be offered as a file.
    mkdir(m_folder->File("Traffic/dir.trf").c_str(), 0755);
    // The ending is matched in either case, and notes.txt is left out. Names are sorted by their
    // bytes, so IF.ZKO comes before hr.zko in the other list.
    EXPECT_EQ(CTrafSelect::ListFiles(1), (std::vector<std::string>{"a.TRF", "b.trf"}));
    EXPECT_EQ(CTrafSelect::ListFiles(0), (std::vector<std::string>{"IF.ZKO", "hr.zko"}));

    CTrafSelect graphs;
    // A stored name without its ending still finds its file: "b" selects b.trf, and TakeData then
    // hands back the full name.
    graphs.m_strFileName = "b";
    graphs.m_strIndex = "12";
    graphs.OnInitDialog();
    EXPECT_EQ(graphs.windowTitle(), "グラフ　ファイル選択");
    EXPECT_EQ(graphs.m_pFiles->currentText(), "b.trf");
    graphs.TakeData();
    EXPECT_EQ(graphs.m_strFileName, "b.trf");
    EXPECT_EQ(graphs.m_strIndex, "12");

    CTrafSelect tables;
    tables.m_nMode = 0;
    // No file matches "zz", so nothing is selected. TakeData must then clear the name and not keep
    // the old one.
    tables.m_strFileName = "zz";
    tables.OnInitDialog();
    EXPECT_EQ(tables.windowTitle(), "MIB取得項目選択");
    EXPECT_EQ(tables.m_pFiles->count(), 2);
    EXPECT_EQ(tables.m_pFiles->currentIndex(), -1);
    tables.m_pIndex->setCurrentText("");
    tables.TakeData();
    EXPECT_TRUE(tables.m_strFileName.isEmpty());
    EXPECT_TRUE(tables.m_strIndex.isEmpty());
}

TEST_F(GraphFiles, ChooserWithoutTheFolderIsEmpty) {
    // rmdir removes empty folders only. That works here because SetUp has just made the folder and
    // this test puts nothing in it.
    rmdir(m_folder->File("Traffic").c_str());
    CTrafSelect dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pFiles->count(), 0);
    dlg.TakeData();
    EXPECT_TRUE(dlg.m_strFileName.isEmpty());
}
