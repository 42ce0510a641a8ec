/*
 * Shows the document's last result in a Qt table widget and turns clicks and commands into
 * document calls or flags. The view registers with the document on construction; after
 * OnInitialUpdate its timer calls PollStep twice a second, then emits Stepped. When the document
 * reports a change, OnUpdate rebuilds the whole list from m_table, keeping no copy of the result
 * outside the cells. Refresh and periodic update only set flags in the shared settings, so no
 * command here sends a request itself. The document must outlive the view, whose destructor still
 * calls it.
 */
#include "mibtable/ZANKOView.h"

#include "common/snmp/MibTree.h"
#include "mibtable/ZankoMessageBox.h"
#include "mibtable/res/ZankoResource.h"
#include "platform/ProgramFolder.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>

CZANKOView::CZANKOView(CZANKODoc& doc, QWidget* pParent) : QTableWidget(pParent), m_doc(doc) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CZANKOView::OnColumnClick);
    // Stepped comes after PollStep so that its receivers see the state this step left behind,
    // including the error or result it may have stored.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_doc.PollStep();
        emit Stepped();
    });
    m_doc.AddView(this);
}

CZANKOView::~CZANKOView() {
    // The document holds a plain pointer to the view, so it must be dropped here or a later
    // UpdateAllViews would call a destroyed object.
    m_doc.RemoveView(this);
}

void CZANKOView::OnInitialUpdate() {
    setRowCount(0);
    setColumnCount(0);
    // Shows a result the document already holds at once instead of waiting for the first tick,
    // half a second later. Calling start on a running timer restarts it, so a second document
    // needs no stop first.
    OnUpdate(0);
    m_timer.start(zankores::kPollPeriodMs);
}

// Only ever widens a column, so after all rows are done it fits its widest text. The width is one
// and a half times the text: 100 pixels give 150, or 120 when nMax is 120. An nMax of 0 or less
// means no limit.
void CZANKOView::FitColumn(int nColumn, const QString& text, int nMax) {
    int w = fontMetrics().horizontalAdvance(text) * 3 / 2;
    if (nMax > 0 && w > nMax)
        w = nMax;
    if (columnWidth(nColumn) < w)
        setColumnWidth(nColumn, w);
}

void CZANKOView::OnUpdate(int) {
    if (m_doc.m_strLastResult.empty()) {
        setRowCount(0);
        setColumnCount(0);
        return;
    }
    const CZankoTable& t = m_doc.m_table;
    // Dropping to no rows deletes the old items, so no cell of the previous result survives when
    // the new one has fewer values.
    setRowCount(0);
    setColumnCount(static_cast<int>(t.m_columns.size()));
    QStringList titles;
    for (const auto& c : t.m_columns)
        titles << QString::fromStdString(c);
    setHorizontalHeaderLabels(titles);
    // The title width is the starting width, set without the limit; FitColumn can only enlarge it
    // from here. It also undoes the widths left by an earlier result.
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, fontMetrics().horizontalAdvance(titles[c]) * 3 / 2);
    // Name and value columns grow up to half the list; table columns without bound.
    const int nMax = t.m_bTable ? 0 : viewport()->width() / 2;
    setRowCount(static_cast<int>(t.m_rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const auto& row = t.m_rows[static_cast<size_t>(r)];
        // The second bound keeps a row with fewer cells than columns from being read past its end.
        for (int c = 0; c < columnCount() && c < static_cast<int>(row.size()); ++c) {
            const QString text = QString::fromStdString(row[static_cast<size_t>(c)]);
            // The table widget takes ownership of the item and deletes it when the row goes or the
            // cell is replaced.
            setItem(r, c, new QTableWidgetItem(text));
            FitColumn(c, text, nMax);
        }
    }
}

bool CZANKOView::CanRequest() const {
    return !m_doc.m_settings.m_strAddress.empty() && !m_doc.m_strObjects.empty();
}

bool CZANKOView::CanCopy() const {
    return CanRequest() && rowCount() > 0;
}

// Table rows carry values rather than object names in their cells, so help by row is offered only
// in the name and value layout; tables use the column titles instead.
bool CZANKOView::CanMibHelp() const {
    return !m_doc.IsTableLayout() && currentRow() >= 0 && rowCount() > 0;
}

// Leaves the request to the next polling step, so the answer appears later through OnUpdate and
// not on return.
void CZANKOView::OnRefresh() {
    m_doc.m_settings.m_bRefresh = true;
}

void CZANKOView::OnPeriodic() {
    m_doc.m_settings.m_bPeriodic = !m_doc.m_settings.m_bPeriodic;
}

void CZANKOView::OnEditCopy() {
    if (rowCount() == 0)
        return;
    // The text comes from the document's table, not from the selection, so the whole list is
    // copied whichever row is current.
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_doc.m_table.CopyText()));
}

// Works as a switch: while a dump path is set it stops the dump without asking, otherwise it asks
// for a file. Cancelling the dialog leaves dumping off.
void CZANKOView::OnFileOutput() {
    if (!m_doc.m_strDumpPath.empty()) {
        m_doc.SetDumpPath({});
        return;
    }
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix("txt");
    dlg.setNameFilter(zankores::kDumpFilter);
    dlg.selectFile(QString::fromStdString(platform::ProgramPath(zankores::kDumpDefaultName)));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    m_doc.SetDumpPath(dlg.selectedFiles().first().toStdString());
}

// Cuts at the earliest of the four stop characters, so "ifDescr.1" gives "ifDescr". Text without
// one is returned whole, and text starting with one gives an empty keyword, for which ShowMibHelp
// shows nothing.
QString CZANKOView::HelpKeyword(const QString& text) {
    int cut = static_cast<int>(text.size());
    for (QChar stop : {QChar('.'), QChar(' '), QChar('\t'), QChar('\n')}) {
        int at = static_cast<int>(text.indexOf(stop));
        if (at >= 0 && at < cut)
            cut = at;
    }
    return text.left(cut);
}

void CZANKOView::ShowMibHelp(const QString& keyword) {
    if (keyword.isEmpty())
        return;
    const std::string descr = GetMibDescription(keyword.toStdString());
    QString text = descr.empty() ? QString(zankores::kMibHelpNoEntry).arg(keyword)
                                 : keyword + "\n\n" + QString::fromStdString(descr);
    ZankoMessageBox(this, text, MB_OK | MB_ICONINFORMATION, zankores::kMibHelpCaption);
}

void CZANKOView::OnMibHelp() {
    if (m_doc.IsTableLayout())
        return;
    const int r = currentRow();
    // There may be no current row, and a cell that was never filled has no item, so both are
    // checked before the text is read.
    if (r < 0 || !item(r, 0))
        return;
    ShowMibHelp(HelpKeyword(item(r, 0)->text()));
}

// Titles are object names only in the table layout; the name and value layout has fixed titles
// that have no MIB entry.
void CZANKOView::OnColumnClick(int nColumn) {
    if (!m_doc.IsTableLayout())
        return;
    if (QTableWidgetItem* h = horizontalHeaderItem(nColumn))
        ShowMibHelp(HelpKeyword(h->text()));
}
