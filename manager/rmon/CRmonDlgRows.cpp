// Row creation and deletion of the RMON probe screen, and the report openers.
#include "manager/rmon/CRmonASetDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/CRmonESetDlg.h"
#include "manager/rmon/CRmonSHSetDlg.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "common/viewergui/ViewerMessageBox.h"
#include "manager/res/VirelResource.h"
#include "manager/rmon/logic/RmonFormat.h"
#include "platform/UserProfile.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>

namespace {

// These three names locate the one profile entry that SavedOwner reads and SaveOwner writes.
// Changing any of them makes the stored owner unreachable, so DeleteRow would no longer recognise
// rows created with it.
constexpr const char* kProgram = "VIREL";
constexpr const char* kSection = "ORVALE";
constexpr const char* kOwnerKey = "RMON_OWNER";

// A value typed by the user goes into one SET item: a tab or line break would start another.
std::string ItemValue(const QString& text) {
    std::string s = text.toStdString();
    // The replacement goes byte by byte on UTF-8 text. That cannot split a character, because tab,
    // CR and LF bytes do not occur inside a multi-byte sequence. "a\tb" becomes "a b", so the
    // length stays the same.
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return s;
}

int Message(QWidget* pParent, const char* pszText, unsigned nType = MB_OK) {
    return ViewerMessageBox(pParent, QString::fromUtf8(pszText), nType,
                            QString::fromUtf8(kAppTitle));
}

// The probe keeps an owner as Shift-JIS octets: the row is this manager's when the saved
// owner's bytes are the row's (a character without a Shift-JIS form went out as its stand-in).
bool IsOwnOwner(const std::string& strSaved, const std::string& strShown) {
    return charset::Utf8ToCp932(strSaved) == charset::Utf8ToCp932(strShown);
}

// Searches the top-level rows from the top and returns the first selected one, or null when
// nothing is selected. With several rows selected, the others are ignored.
const QTreeWidgetItem* FirstSelectedRow(const QTreeWidget& list) {
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->isSelected())
            return list.topLevelItem(i);
    return nullptr;
}

} // namespace

std::string CRmonDlg::SavedOwner() const {
    return platform::CUserProfile(kProgram).GetProfileString(kSection, kOwnerKey, "");
}

void CRmonDlg::SaveOwner(const std::string& strOwner) const {
    platform::CUserProfile(kProgram).WriteProfileString(kSection, kOwnerKey, strOwner);
}

// Returns the lowest index from 1 to 9999 that no row of the list shows in column 0, or -1 when
// all are used. Rows 1, 2 and 4 give 3. It knows the rows on the screen only and does not ask the
// probe.
int CRmonDlg::FindFreeIndex(const QTreeWidget& list) {
    // Slot 0 stays unused, so the index itself is the subscript and 9999 is the last valid one.
    std::vector<bool> taken(10000, false);
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const int n = DecimalValue(list.topLevelItem(i)->text(0));
        if (n >= 1 && n <= 9999)
            taken[static_cast<size_t>(n)] = true;
    }
    for (int i = 1; i <= 9999; ++i)
        if (!taken[static_cast<size_t>(i)])
            return i;
    return -1;
}

// The common end of a row change: send the first entry, or go back to idle.
void CRmonDlg::StartRowChange(bool bWriteOwner, const std::string& strOwner) {
    // The queue must be filled before this call. On success the run is under way and the owner is
    // remembered. On failure the whole queue is dropped, since its later entries build on the
    // first one, and the reason is left in m_strFailure for the status text.
    if (StartNextRequest()) {
        BeginRun();
        if (bWriteOwner)
            SaveOwner(strOwner);
    } else {
        m_bBusy = false;
        m_api.Reset();
        ShowPicture(kPicIdle);
        m_RequestQueue.clear();
        m_strFailure = CannotStartText();
    }
    UpdateButtons();
    UpdateStatusText();
}

// The index of a new row of the list's table; -1 (after the message) when all are taken.
static int NewRowIndex(QWidget* pParent, const QTreeWidget& list) {
    const int i = CRmonDlg::FindFreeIndex(list);
    if (i < 1)
        Message(pParent, "これ以上追加できません。");
    return i;
}

// The requests of a new row: its columns with createRequest, then valid, then the table's walk.
void CRmonDlg::QueueNewRow(const std::string& strCreate, const char* pszStatusColumn, unsigned n,
                           const char* pszTableWalk, const QString& strOwner) {
    // The order matters. The first SET creates the entry with all its columns, the second makes it
    // valid, and the walk reads the table again so that the new row can be shown. For
    // etherStatsStatus and n = 3 the second entry is "S:etherStatsStatus.3=1". In RMON's
    // EntryStatus, 1 is valid and 2 is createRequest.
    m_RequestQueue.clear();
    m_RequestQueue.push_back(strCreate);
    m_RequestQueue.push_back(RmonFormat("S:%s.%u=1", pszStatusColumn, n));
    m_RequestQueue.push_back(pszTableWalk);
    StartRowChange(true, strOwner.toStdString());
}

// Statistics (mode 0) and history control (mode 1) rows: one data source of the probe.
void CRmonDlg::AddSourceRow(int nMode) {
    UpdateData(true);
    m_bSetFailed = false;
    // The index is fixed before the dialog opens, so a full table is reported before the user has
    // typed anything.
    const int i = NewRowIndex(this, nMode == 0 ? *m_pStatsList : *m_pHistoryList);
    if (i < 1)
        return;
    CRmonSHSetDlg dlg(this);
    // Mode and interface text must be set before DoModal, because the dialog's OnInitDialog uses
    // them to enable the history fields and to fill the source list.
    dlg.m_nMode = nMode;
    dlg.m_strInterface = m_strInterface;
    dlg.m_strOwner = QString::fromStdString(SavedOwner());
    // Cancelling ends here: nothing is queued and the saved owner is unchanged.
    if (dlg.DoModal() != IDOK)
        return;
    const unsigned n = static_cast<unsigned>(i);
    const std::string owner = ItemValue(dlg.m_strOwner);
    const std::string source = ItemValue(dlg.m_strDataSource);
    // A SET request is "S:" followed by items separated by tabs, each a column with the row index,
    // an optional type mark and a value. With n = 3 the first item starts
    // "S:etherStatsDataSource.3:o=". The index is passed again before every value, so the
    // arguments must keep the order of the format; adding a column means adding both a pair of
    // placeholders and a pair of arguments.
    if (nMode == 0)
        QueueNewRow(RmonFormat("S:etherStatsDataSource.%u:o=%s\tetherStatsOwner.%u:s=%s\t"
                               "etherStatsStatus.%u=2",
                               n, source.c_str(), n, owner.c_str(), n),
                    "etherStatsStatus", n, "W:etherStatsTable", dlg.m_strOwner);
    else
        QueueNewRow(
            RmonFormat("S:historyControlDataSource.%u:o=%s\thistoryControlBucketsRequested.%u=%u\t"
                       "historyControlInterval.%u=%u\thistoryControlOwner.%u:s=%s\t"
                       "historyControlStatus.%u=2",
                       n, source.c_str(), n, dlg.m_nBuckets, n, dlg.m_nInterval, n, owner.c_str(),
                       n),
            "historyControlStatus", n, "W:historyControlTable", dlg.m_strOwner);
}

void CRmonDlg::OnAddStats() {
    AddSourceRow(0);
}

void CRmonDlg::OnAddHistory() {
    AddSourceRow(1);
}

void CRmonDlg::OnAddAlarm() {
    UpdateData(true);
    const int i = NewRowIndex(this, *m_pAlarmList);
    if (i < 1)
        return;
    CRmonASetDlg dlg(this);
    // Each source is offered as the index of its statistics row, a colon and the text of column 1.
    // The number before the colon is what the code after the dialog reads back, so it must stay in
    // front.
    for (int r = 0; r < m_pStatsList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* p = m_pStatsList->topLevelItem(r);
        dlg.m_DataSourceItems << p->text(0) + QLatin1Char(':') + p->text(1);
    }
    // Preselects the first statistics row. Without any such row the dialog keeps its own initial
    // source.
    if (!dlg.m_DataSourceItems.isEmpty())
        dlg.m_strDataSource = dlg.m_DataSourceItems.front();
    // Entry 0 stands for no event. It cannot collide with a row made here, since FindFreeIndex
    // starts at 1.
    dlg.m_EventItems << QStringLiteral("0:なし");
    for (int r = 0; r < m_pEventList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* p = m_pEventList->topLevelItem(r);
        dlg.m_EventItems << p->text(0) + QLatin1Char(':') + p->text(1);
    }
    dlg.m_strRisingEvent = dlg.m_strFallingEvent = QStringLiteral("0:なし");
    dlg.m_strOwner = QString::fromStdString(SavedOwner());
    m_bSetFailed = false;
    if (dlg.DoModal() != IDOK)
        return;
    const unsigned n = static_cast<unsigned>(i);
    // The monitored variable is the chosen object with the index of the chosen statistics row as
    // its instance: object etherStatsOctets with a source starting "3:" gives
    // "etherStatsOctets.3".
    const std::string variable =
        RmonFormat("%s.%u", ItemValue(dlg.m_strObject).c_str(),
                   static_cast<unsigned>(DecimalValue(dlg.m_strDataSource)));
    // The library would leave an unknown name out of the SET and the probe would be asked to
    // create an alarm without its variable.
    if (GetNumericOid(variable) == "UnknowOID") {
        ViewerMessageBox(this,
                         QStringLiteral("監視するオブジェクト %1 が見つかりません。")
                             .arg(QString::fromStdString(variable)),
                         MB_OK | MB_ICONEXCLAMATION, QString::fromUtf8(kAppTitle));
        return;
    }
    // alarmStartupAlarm takes 1 for rising, 2 for falling and 3 for either, so the two check boxes
    // can simply be added up.
    const unsigned nStartup = (dlg.m_bRisingStartup ? 1u : 0u) + (dlg.m_bFallingStartup ? 2u : 0u);
    // m_nSampling counts from 0 while alarmSampleType counts from 1 (absolute value 1, delta value
    // 2), hence the + 1. Both event indexes are read from the number in front of the chosen text,
    // so the "no event" entry sends 0.
    QueueNewRow(
        RmonFormat(
            "S:alarmInterval.%u=%u\talarmVariable.%u:o=%s\talarmSampleType.%u=%u\t"
            "alarmStartupAlarm.%u=%u\talarmRisingThreshold.%u=%u\talarmFallingThreshold.%u=%u\t"
            "alarmRisingEventIndex.%u=%u\talarmFallingEventIndex.%u=%u\talarmOwner.%u=%s\t"
            "alarmStatus.%u=2",
            n, static_cast<unsigned>(DecimalValue(dlg.m_strInterval)), n, variable.c_str(), n,
            static_cast<unsigned>(dlg.m_nSampling + 1), n, nStartup, n, dlg.m_nRising, n,
            dlg.m_nFalling, n, static_cast<unsigned>(DecimalValue(dlg.m_strRisingEvent)), n,
            static_cast<unsigned>(DecimalValue(dlg.m_strFallingEvent)), n,
            ItemValue(dlg.m_strOwner).c_str(), n),
        "alarmStatus", n, "W:alarmTable", dlg.m_strOwner);
}

void CRmonDlg::OnAddEvent() {
    UpdateData(true);
    const int i = NewRowIndex(this, *m_pEventList);
    if (i < 1)
        return;
    CRmonESetDlg dlg(this);
    dlg.m_strOwner = QString::fromStdString(SavedOwner());
    m_bSetFailed = false;
    if (dlg.DoModal() != IDOK)
        return;
    const unsigned n = static_cast<unsigned>(i);
    // m_nAction is the position in the dialog's action list and eventType starts at 1, so the
    // third choice, position 2, is sent as 3, which is snmp-trap.
    QueueNewRow(RmonFormat("S:eventDescription.%u=%s\teventType.%u=%u\t"
                           "eventCommunity.%u=%s\teventOwner.%u=%s\teventStatus.%u=2",
                           n, ItemValue(dlg.m_strDescription).c_str(), n,
                           static_cast<unsigned>(dlg.m_nAction + 1), n,
                           ItemValue(dlg.m_strCommunity).c_str(), n,
                           ItemValue(dlg.m_strOwner).c_str(), n),
                "eventStatus", n, "W:eventTable", dlg.m_strOwner);
}

// Deletes the first selected row of the list. nOwnerColumn is the list column that shows the
// owner; it differs from table to table. Without a selection, or with an index outside 1 to 10000,
// it returns without a request or a message.
void CRmonDlg::DeleteRow(QTreeWidget& list, int nOwnerColumn, const char* pszStatusColumn,
                         const char* pszTableWalk) {
    UpdateData(true);
    m_bSetFailed = false;
    const QTreeWidgetItem* pRow = FirstSelectedRow(list);
    if (!pRow)
        return;
    // Owner and index are copied out of the row here; pRow is not used again once the question has
    // been asked.
    const std::string owner = pRow->text(nOwnerColumn).toStdString();
    const int i = DecimalValue(pRow->text(0));
    if (i < 1 || i > 10000)
        return;
    // The question appears only for a row with a different owner. A row with the saved owner is
    // deleted at once, and any answer but Yes leaves the queue untouched.
    if (!IsOwnOwner(SavedOwner(), owner) &&
        Message(this, "このマネージャで設定したエントリーではありません。\n削除しますか？",
                MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_RequestQueue.clear();
    // Status 4 is invalid in EntryStatus, which asks the probe to remove the entry. The walk then
    // reads back what is left. No owner is saved, as nothing was typed.
    m_RequestQueue.push_back(RmonFormat("S:%s.%u=4", pszStatusColumn, static_cast<unsigned>(i)));
    m_RequestQueue.push_back(pszTableWalk);
    StartRowChange(false, {});
}

// The number in each of these four calls is the position of the owner column in that list. It must
// follow any change to the list's columns, or the ownership test would compare the wrong text.
void CRmonDlg::OnDeleteStats() {
    DeleteRow(*m_pStatsList, 5, "etherStatsStatus", "W:etherStatsTable");
}
void CRmonDlg::OnDeleteHistory() {
    DeleteRow(*m_pHistoryList, 4, "historyControlStatus", "W:historyControlTable");
}
void CRmonDlg::OnDeleteAlarm() {
    DeleteRow(*m_pAlarmList, 9, "alarmStatus", "W:alarmTable");
}
void CRmonDlg::OnDeleteEvent() {
    DeleteRow(*m_pEventList, 4, "eventStatus", "W:eventTable");
}
