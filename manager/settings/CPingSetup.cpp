/*
 * Runs a series of echo requests from a dialog without blocking it, and sums up the answers as
 * text. A run is a loop spread over timer ticks: OnRun checks the fields and resets the counters,
 * SendRequest issues one probe, OnTimer picks up its result, and HandleEntry adds a row and either
 * sends the next probe or calls Finish. One request is out at a time, so m_nIndex, m_nSize and
 * m_nTtl describe the probe being waited for. The three modes share this path and differ in their
 * start values and in what grows between probes.
 */
#include "manager/settings/CPingSetup.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/FormatText.h"
#include "manager/widgets/CScreenHost.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

using text::Q;

namespace {

using settings::Format;

// The number at the start of a text, as the fields have always been read; 0 for no number.
int ReadNumber(const std::string& strText) {
    // Text after the digits is ignored, so "5x" gives 5. Negative values and those above 1000000
    // become 0, which OnRun treats as not allowed. The upper limit also keeps the timeout in
    // milliseconds within an int: 1000000 * 1000 still fits.
    const long n = std::strtol(strText.c_str(), nullptr, 10);
    return n < 0 || n > 1000000 ? 0 : static_cast<int>(n);
}

// The list entries are suggestions; as the box is editable, any text can come back and OnRun has
// to check it.
QComboBox* MakeChoice(QWidget* pParent, const QStringList& items) {
    auto* p = new QComboBox(pParent);
    p->setEditable(true);
    p->addItems(items);
    return p;
}

// The trailing spaces count: the constructor derives the column widths from the length of these
// texts.
const char* const kTitles[] = {"回数/TTL  ", "結果/経路         ", "応答時間  ", "ｻｲｽﾞ  ",
                               "応答時間ｸﾞﾗﾌ                    "};

} // namespace

CPingSetup::CPingSetup(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("PING"));
    m_pName = new QLineEdit(this);
    m_pName->setReadOnly(true);
    m_pAddress = new QLineEdit(this);
    m_pCount = MakeChoice(this, {"1", "2", "3", "5", "10", "15"});
    m_pTimeout = MakeChoice(this, {"1", "2", "3", "5", "10", "15", "30", "60"});
    m_pSize =
        MakeChoice(this, {"32", "64", "128", "256", "512", "1024", "1460", "2048", "4096", "8192"});
    m_pMode = new QComboBox(this);
    m_pMode->addItems(
        {QStringLiteral("標準"), QStringLiteral("回線速度測定"), QStringLiteral("トレースルート")});
    m_pProgress = new QProgressBar(this);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->header()->setStretchLastSection(false);
    QStringList labels;
    for (const char* psz : kTitles)
        labels.append(QString::fromUtf8(psz));
    m_pList->setHeaderLabels(labels);
    // Eight pixels per CP932 byte. The first title has 4 bytes for its two kanji, 4 for "/TTL" and
    // 2 spaces, so 10 bytes and 80 pixels.
    for (int i = 0; i < 5; ++i)
        m_pList->setColumnWidth(i, static_cast<int>(8 * charset::Cp932Length(kTitles[i])));
    m_pResult = new QLabel(this);
    // The result is shown literally, and its "\n" separators stay line breaks.
    m_pResult->setTextFormat(Qt::PlainText);
    m_pRun = new QPushButton(QStringLiteral("実行"), this);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    connect(m_pRun, &QPushButton::clicked, this, [this] { OnRun(); });
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // A closed dialog stops polling; what is still out stays queued in the engine.
    connect(this, &QDialog::finished, this, [this] {
        m_timer.stop();
        m_bRunning = false;
    });

    auto* pForm = new QFormLayout();
    pForm->addRow(QStringLiteral("ノード名"), m_pName);
    pForm->addRow(QStringLiteral("ＩＰアドレス"), m_pAddress);
    pForm->addRow(QStringLiteral("実行回数"), m_pCount);
    pForm->addRow(QStringLiteral("タイムアウト"), m_pTimeout);
    pForm->addRow(QStringLiteral("サイズ"), m_pSize);
    pForm->addRow(QStringLiteral("モード"), m_pMode);
    auto* pButtons = new QHBoxLayout();
    pButtons->addStretch();
    pButtons->addWidget(m_pRun);
    pButtons->addWidget(pClose);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pProgress);
    pLayout->addWidget(m_pList, 1);
    pLayout->addWidget(m_pResult);
    pLayout->addLayout(pButtons);
    resize(560, 480);
}

CPingSetup::~CPingSetup() {
    m_timer.stop();
}

// Copies the members into the fields just before the dialog runs, so the opener must set them
// before this call.
int CPingSetup::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CPingSetup::OnInitDialog() {
    m_pName->setText(Q(m_strNodeName));
    m_pAddress->setText(Q(m_strAddress));
    m_pCount->setCurrentText(Q(m_strCount));
    m_pTimeout->setCurrentText(Q(m_strTimeout));
    m_pSize->setCurrentText(Q(m_strSize));
    // A mode outside 0 to 2 falls back to the standard ping. The index of the box is the mode
    // value itself, so the order of its entries must follow the MODE_ constants.
    m_pMode->setCurrentIndex(m_nMode >= 0 && m_nMode <= 2 ? m_nMode : 0);
}

std::string CPingSetup::Bar(int nMs) {
    // Whole division drops the rest: 350 ms gives three squares, 99 ms none.
    std::string s;
    for (int n = nMs / 100; n > 0; --n)
        s += "■";
    return s;
}

// The fields are copied into the members even if the run is then refused. The run state is not
// touched until all checks have passed, so a refusal leaves earlier rows and results in place.
bool CPingSetup::OnRun() {
    m_strNodeName = m_pName->text().toStdString();
    m_strAddress = m_pAddress->text().toStdString();
    m_strCount = m_pCount->currentText().toStdString();
    m_strTimeout = m_pTimeout->currentText().toStdString();
    m_strSize = m_pSize->currentText().toStdString();
    m_nMode = m_pMode->currentIndex();

    int nCount = 0;
    int nSize = 0;
    int nTtl = 128;
    switch (m_nMode) {
    case MODE_LINESPEED:
        // The size doubles after each of the six probes: 32, 64, 128, 256, 512, 1024.
        nCount = 6;
        nSize = 32;
        break;
    case MODE_TRACEROUTE:
        // 255 is the upper bound for the hops. HandleEntry lowers m_nCount as soon as the trace
        // ends earlier.
        nCount = 255;
        nSize = 64;
        nTtl = 1;
        break;
    default:
        nCount = ReadNumber(m_strCount);
        if (nCount == 0 || nCount > 100)
            return false;
        nSize = ReadNumber(m_strSize);
        if (nSize == 0)
            return false;
        break;
    }
    const int nTimeout = ReadNumber(m_strTimeout);
    if (nTimeout == 0)
        return false;

    // The run works on these copies, so changing a field while it is going on does not affect
    // probes still to come.
    m_nRunMode = m_nMode;
    m_nCount = nCount;
    m_nSize = nSize;
    m_nTtl = nTtl;
    m_nTimeout = nTimeout;
    m_strRunAddress = m_strAddress;
    m_strSizeText = m_strSize;
    m_nIndex = 0;
    m_nAnswers = 0;
    m_nAverage = 0;
    m_dwLargest = 0;
    m_nLargestSize = 0;
    // Starts high so that the first ordinary answer becomes the smallest time.
    m_dwSmallest = 99999999;
    m_nSmallestSize = 0;
    m_pProgress->setRange(0, m_nCount);
    m_pProgress->setValue(0);
    m_pList->clear();
    m_bRunning = true;
    SendRequest();
    return true;
}

void CPingSetup::SendRequest() {
    // The timeout is kept in seconds for the texts and passed on in milliseconds.
    const int nId = m_ping.Request(m_strRunAddress, "PING", m_nTimeout * 1000, 1,
                                   static_cast<unsigned>(m_nSize), m_nTtl);
    // A refused request (no socket, too large) never finishes in the engine: it is taken as a
    // failure at the next tick, so the run ends instead of waiting.
    m_bRefused = nId < 0;
    m_timer.start();
}

void CPingSetup::OnTimer() {
    if (m_bRefused) {
        m_timer.stop();
        m_bRefused = false;
        HandleEntry(nullptr);
        return;
    }
    if (!m_ping.HasResult())
        return;
    // The timer must stop before HandleEntry, which may send the next probe and start it again;
    // stopping it afterwards would leave that probe without polling.
    m_timer.stop();
    std::unique_ptr<tagPingEntry> pEntry = m_ping.GetResult();
    HandleEntry(pEntry.get());
}

// Takes row number and size from m_nIndex and m_nSize, so it has to be called before HandleEntry
// advances them. The icon name is also kept as item data, which works without a screen host.
void CPingSetup::AddRow(const char* pszIcon, const std::string& strWhat, int nMs, bool bBar) {
    auto* pItem = new QTreeWidgetItem();
    if (CScreenHost* pApp = GetScreenHost())
        pItem->setIcon(0, pApp->GetSmallIcon(std::string(pszIcon)));
    pItem->setData(0, Qt::UserRole, QString::fromLatin1(pszIcon));
    pItem->setText(0, Q(Format("%d", m_nIndex + 1)));
    pItem->setText(1, Q(strWhat));
    pItem->setText(2, Q(Format("%dmSec", nMs)));
    pItem->setText(3, Q(Format("%d", m_nSize)));
    pItem->setText(4, bBar ? Q(Bar(nMs)) : QString());
    m_pList->addTopLevelItem(pItem);
    m_pList->scrollToItem(pItem);
}

void CPingSetup::HandleEntry(const tagPingEntry* pEntry) {
    if (!m_bRunning)
        return;
    // A null entry stands for a refused request and takes the same way as a timeout.
    const int nResult = pEntry ? pEntry->m_nResult : PING_TIMEOUT;
    const bool bTrace = m_nRunMode == MODE_TRACEROUTE;
    auto statistics = [this](int nMs) {
        const unsigned r = static_cast<unsigned>(nMs < 0 ? 0 : nMs);
        ++m_nAnswers;
        // Running mean in whole milliseconds, cut off at each step. Answers of 10, 20 and 40 give
        // 10, then (10 + 20) / 2 = 15, then (2 * 15 + 40) / 3 = 23.
        m_nAverage = static_cast<int>(
            (static_cast<long long>(m_nAnswers - 1) * m_nAverage + static_cast<long long>(r)) /
            m_nAnswers);
        if (r > m_dwLargest) {
            m_dwLargest = r;
            m_nLargestSize = m_nSize;
        }
        if (r < m_dwSmallest) {
            m_dwSmallest = r;
            m_nSmallestSize = m_nSize;
        }
    };
    if (nResult == PING_REPLY) {
        const int r = pEntry->m_nRoundTrip;
        AddRow("NORMAL", bTrace ? pEntry->m_strAddress : std::string("OK"), r, true);
        // The target itself has answered, so the trace is complete. With the answer at index 3 the
        // count becomes 4, the increment below reaches it and Finish runs.
        if (bTrace)
            m_nCount = m_nIndex + 1;
        statistics(r);
    } else if (bTrace && nResult == PING_TIMEEXCEEDED) {
        // A router on the way reported the expired TTL. For a trace this is a normal hop and
        // counts as an answer.
        const int r = pEntry->m_nRoundTrip;
        AddRow("INFO", pEntry->m_strReplySource, r, true);
        statistics(r);
    } else {
        // The row shows the full timeout as its time but has no bar, and the statistics leave it
        // out. A trace ends at the first failure; the other modes go on with the next probe.
        AddRow("HIGH", "NG", m_nTimeout * 1000, false);
        if (bTrace)
            m_nCount = m_nIndex + 1;
    }
    ++m_nIndex;
    m_pProgress->setValue(m_nIndex);
    if (m_nIndex < m_nCount) {
        if (m_nRunMode == MODE_LINESPEED)
            m_nSize *= 2;
        else if (bTrace)
            ++m_nTtl;
        SendRequest();
        return;
    }
    Finish();
}

void CPingSetup::LineSpeedTexts(unsigned dwLargest, int nLargestSize, unsigned dwSmallest,
                                int nSmallestSize, int nAnswers, std::string& strResult,
                                std::string& strEvent) {
    // Without answers the smallest time is still its start value; that is no difference.
    const unsigned d = nAnswers > 0 && dwLargest > dwSmallest ? dwLargest - dwSmallest : 0;
    // Bytes per second from the difference of two probes: 2000 is 1000 ms times two crossings. For
    // 60 ms at 1024 bytes and 20 ms at 32 bytes, d is 40 and the rate 992 * 2000 / 40 = 49600,
    // shown as 396.80 Kbps. The delay is what remains of the largest time: 60 - 1072 * 2000 /
    // 49600 = 16.77, cut to 16.
    const double dBytes = d >= 1 ? (nLargestSize - nSmallestSize) * 2000.0 / d : 0.0;
    if (d >= 1 && dBytes != 0.0) {
        // Each probe crosses the line twice.
        const std::string strSpeed = Format("予測回線速度=%.2f Kbps", dBytes * 8 / 1000);
        const int nDelay = static_cast<int>(dwLargest - (nLargestSize + 48) * 2000.0 / dBytes);
        const std::string strDelay = Format("予測回線遅延=%d mSec", nDelay);
        strResult += "\n" + strSpeed + "\n" + strDelay;
        strEvent += strSpeed + strDelay;
    } else if (nAnswers > 0) {
        // Answers came, but their times do not differ, so there is nothing to divide by. This text
        // and the one for no answers go to the result alone, not to the event.
        strResult += "\n高速回線のため回線速度,回線遅延は予測できません。";
    } else {
        strResult += "\n応答がないため回線速度,回線遅延は予測できません。";
    }
}

// Reached from HandleEntry with the timer already stopped. m_nCount is at least 1 here, so the
// rate can be divided by it: 4 answers of 5 give 80.00%.
void CPingSetup::Finish() {
    m_bRunning = false;
    std::string strHeading;
    if (m_nRunMode == MODE_TRACEROUTE)
        strHeading = Format("トレースルート結果(Count=%d:Timeout=%d:Size=%s)=", m_nCount,
                            m_nTimeout, m_strSizeText.c_str());
    else
        strHeading = Format("Ping結果(Count=%d:Timeout=%d:Size=%s)=", m_nCount, m_nTimeout,
                            m_nRunMode == MODE_LINESPEED ? "Auto" : m_strSizeText.c_str());
    m_strResult =
        Format("成功率=%.2f%%   平均応答時間=%dmSec", m_nAnswers * 100.0 / m_nCount, m_nAverage);
    // The heading goes into the event text only. The event is put together before LineSpeedTexts,
    // which appends to both strings.
    m_strEvent = strHeading + m_strResult;
    if (m_nRunMode == MODE_LINESPEED)
        LineSpeedTexts(m_dwLargest, m_nLargestSize, m_dwSmallest, m_nSmallestSize, m_nAnswers,
                       m_strResult, m_strEvent);
    if (CScreenHost* pApp = GetScreenHost())
        pApp->GetDocument().AddEventLog(0, 1, m_pName->text().toStdString(), m_strEvent);
    m_pResult->setText(Q(m_strResult));
}
