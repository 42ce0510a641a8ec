/*
 * Edits a copy of the document's special days and half-hour grid. OnInitDialog loads the copies,
 * the buttons change only the copies, and OnOK writes both back, so leaving by the cancel button
 * keeps the document as it was. The m_specialDays map is the master for the list: each change to
 * it is followed by BuildList, which recreates the rows. The grid has no such copy beside it; its
 * cells live in the CWeekHours widget itself.
 */
#include "manager/settings/CBHDlg.h"

#include "common/charset/Charset.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/settings/CWeekHours.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <fstream>

namespace {
// The index is the kind number, which is both the combo index and the number stored in front of
// each special day's note. Reordering the entries would change the meaning of days already stored
// in a map.
const char* const kKinds[] = {"日曜日", "月曜日", "火曜日",  "水曜日",   "木曜日",
                              "金曜日", "土曜日", "特定日1", "特定日２", "特定日３"};
// Sunday, Monday to Friday, Saturday, and the three special patterns (7 to 9) each get their own
// icon.
const char* IconOfKind(int nKind) {
    if (nKind == 0)
        return "HIGH";
    if (nKind <= 5)
        return "TAP";
    if (nKind == 6)
        return "ACKED";
    return "INFO";
}
} // namespace

CBHDlg::CBHDlg(CVIRELDoc& doc, QWidget* pParent) : QDialog(pParent), m_doc(doc) {
    setWindowTitle(QStringLiteral("就業時間設定"));
    m_pDate = new QDateEdit(QDate::currentDate(), this);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_pKind = new QComboBox(this);
    for (const char* kind : kKinds)
        m_pKind->addItem(QString::fromUtf8(kind));
    m_pKind->setCurrentIndex(0);
    m_pNote = new QLineEdit(this);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pGrid = new CWeekHours(this);
    auto button = [this](const char* text) {
        return new QPushButton(QString::fromUtf8(text), this);
    };
    QPushButton* pAdd = button("追加");
    QPushButton* pDelete = button("削除");
    QPushButton* pDefaultDays = button("デフォルト");
    QPushButton* pDefaultHours = button("デフォルト");
    connect(pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(pDefaultDays, &QPushButton::clicked, this, [this] { OnDefaultDays(); });
    connect(pDefaultHours, &QPushButton::clicked, this, [this] { OnDefaultHours(); });

    auto* pDays = new QGridLayout();
    pDays->addWidget(m_pDate, 0, 0);
    pDays->addWidget(m_pKind, 0, 1);
    pDays->addWidget(m_pNote, 0, 2);
    pDays->addWidget(pAdd, 0, 3);
    pDays->addWidget(m_pList, 1, 0, 3, 3);
    pDays->addWidget(pDelete, 1, 3);
    pDays->addWidget(pDefaultDays, 2, 3);
    auto* pHours = new QGridLayout();
    pHours->addWidget(m_pGrid, 0, 0);
    pHours->addWidget(pDefaultHours, 0, 1, Qt::AlignTop);

    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        OnOK();
        accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pDays);
    pLayout->addLayout(pHours);
    pLayout->addWidget(pButtons);
}

int CBHDlg::DoModal() {
    // Loading on every run discards what an earlier, cancelled run left in the copies.
    OnInitDialog();
    return settings::RunModal(*this);
}

void CBHDlg::OnInitDialog() {
    if (CScreenHost* pApp = GetScreenHost())
        InitListView(*m_pList, {"日付", "適用パターン", "説明"});
    else
        m_pList->setHeaderLabels({"日付", "適用パターン", "説明"});
    m_specialDays = m_doc.m_specialDays;
    BuildList();
    // Any non-zero cell is taken as 1, here and again in OnOK, so both sides hold just 0 and 1.
    for (int row = 0; row < CWeekHours::kRows; ++row)
        for (int j = 0; j < CWeekHours::kColumns; ++j)
            m_pGrid->m_nHours[row][j] = m_doc.m_businessHours[row][j] ? 1 : 0;
    m_pGrid->update();
}

void CBHDlg::BuildList() {
    m_pList->clear();
    CScreenHost* pApp = GetScreenHost();
    for (const auto& [strDate, strValue] : m_specialDays) {
        // Only the first tab separates: "3<TAB>text" gives kind 3 (水曜日) and the note "text", and
        // further tabs belong to the note. An entry that cannot be split or has a bad kind gets no
        // row but stays in m_specialDays, so OnOK still writes it back.
        const size_t tab = strValue.find('\t');
        if (tab == std::string::npos)
            continue;
        int nKind = -1;
        // The range check must come before kKinds is indexed below, since the value comes from
        // stored text.
        if (std::sscanf(strValue.substr(0, tab).c_str(), "%d", &nKind) != 1 || nKind < 0 ||
            nKind > 9)
            continue;
        auto* pItem = new QTreeWidgetItem();
        pItem->setText(0, QString::fromStdString(strDate));
        pItem->setText(1, QString::fromUtf8(kKinds[nKind]));
        pItem->setText(2, QString::fromStdString(strValue.substr(tab + 1)));
        pItem->setData(0, Qt::UserRole, nKind);
        if (pApp)
            pItem->setIcon(0, pApp->GetSmallIcon(IconOfKind(nKind)));
        m_pList->addTopLevelItem(pItem);
    }
    // Ascending by date text (0x80: start ascending).
    SortListColumn(*m_pList, 0, 0x80);
    AutoSizeColumns(*m_pList);
}

void CBHDlg::OnAdd() {
    const int nKind = m_pKind->currentIndex();
    const QString strNote = m_pNote->text();
    const QDate date = m_pDate->date();
    // Today is still accepted; only earlier dates are refused. The note is mandatory, so an empty
    // one leaves the map as it is.
    if (nKind < 0 || strNote.isEmpty() || date < QDate::currentDate())
        return;
    // The zero-padded form makes text order equal date order, which the list's sorting relies on.
    // Adding a date a second time replaces its kind and note.
    m_specialDays[date.toString(QStringLiteral("yyyy/MM/dd")).toStdString()] =
        std::to_string(nKind) + "\t" + strNote.toStdString();
    BuildList();
}

void CBHDlg::OnDelete() {
    // Column 0 holds the map key unchanged, so it can be used for the erase. The rows themselves
    // are deleted later, by BuildList, so the selected item pointers stay valid throughout the
    // loop.
    for (const QTreeWidgetItem* pItem : m_pList->selectedItems())
        m_specialDays.erase(pItem->text(0).toStdString());
    BuildList();
}

void CBHDlg::OnDefaultDays() {
    std::ifstream in(platform::ProgramPath("Config\\hday.txt"), std::ios::binary);
    if (!in)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    std::string strLine;
    while (std::getline(in, strLine)) {
        // With CRLF line ends getline leaves the CR behind, and it would become the last character
        // of the note.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        // The map's texts are UTF-8, so the line is converted before it is split into key and
        // value.
        const std::string line = charset::Cp932ToUtf8(strLine);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string strDate = line.substr(0, tab);
        int y = 0, m = 0, d = 0;
        if (std::sscanf(strDate.c_str(), "%d/%d/%d", &y, &m, &d) != 3)
            continue;
        // Out-of-range dates have no end of day to compare: skipped as unreadable.
        const QDate date(y, m, d);
        if (y < 1900 || !date.isValid())
            continue;
        // A day counts as past only after 23:59:59, so today's line is still loaded.
        if (QDateTime(date, QTime(23, 59, 59)) < now)
            continue;
        // The rest of the line must already have the stored form: "2030/01/01<TAB>0<TAB>text"
        // gives the key "2030/01/01" and the value "0<TAB>text". An entry for the same date is
        // overwritten, while other days already in the table stay.
        m_specialDays[strDate] = line.substr(tab + 1);
    }
    BuildList();
}

void CBHDlg::OnDefaultHours() {
    // A column is half an hour: 18 starts at 9:00 and 33 starts at 16:30, so the last ticked cell
    // ends at 17:00. Rows 0 and 6 are cleared, and rows above 6 keep what the user has set.
    for (int row = 0; row <= 6; ++row)
        for (int j = 0; j < CWeekHours::kColumns; ++j)
            m_pGrid->m_nHours[row][j] = (row >= 1 && row <= 5 && j >= 18 && j <= 33) ? 1 : 0;
    m_pGrid->update();
}

void CBHDlg::OnOK() {
    // The whole table is replaced, not merged, which is how deleted days disappear from the
    // document.
    m_doc.m_specialDays = m_specialDays;
    for (int row = 0; row < CWeekHours::kRows; ++row)
        for (int j = 0; j < CWeekHours::kColumns; ++j)
            m_doc.m_businessHours[row][j] = m_pGrid->m_nHours[row][j] ? 1 : 0;
    m_doc.SetModifiedFlag();
}
