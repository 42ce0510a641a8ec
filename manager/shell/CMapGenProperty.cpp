/*
 * Builds a settings page in code and copies values between its plain members and its controls. The
 * members are filled first; OnInitDialog then creates the controls once and shows the values, and
 * OnOK reads them back. A page that was never built has no controls, so OnOK leaves its members as
 * they were. The sound test and the program chooser call OnOK first, so they work with what is on
 * the screen. Texts are taken as typed, without a check here.
 */
#include "manager/shell/CMapGenProperty.h"

#include "common/snmp/MibTree.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/CWavePlayer.h"
#include "manager/widgets/SelectValue.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using text::Q;

namespace {

QStringList Items(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* p : items)
        out << QString::fromUtf8(p);
    return out;
}

// The index is the id of a radio button in m_pBeepLevel, so the order must match the texts and ids
// in OnInitDialog.
const char* const kBeepLevels[] = {"HIGH", "LOW", "OFF"};

} // namespace

// A quoted part wins wherever it stands: "/opt/my app/run" -v gives /opt/my app/run. Without
// quotes the text before the first blank is taken, so "run 1" gives "run". A command with neither
// a quote nor a blank, or with an unclosed quote, gives the pattern "*.EXE".
std::string CMapGenProperty::InitialProgramName(const std::string& strCommand) {
    const size_t quote = strCommand.find('"');
    if (quote != std::string::npos) {
        const size_t close = strCommand.find('"', quote + 1);
        return close == std::string::npos ? "*.EXE"
                                          : strCommand.substr(quote + 1, close - quote - 1);
    }
    const size_t blank = strCommand.find(' ');
    return blank == std::string::npos ? "*.EXE" : strCommand.substr(0, blank);
}

CMapGenProperty::CMapGenProperty(QWidget* pParent) : QWidget(pParent) {}

QComboBox* CMapGenProperty::Combo(const char* pszId, bool bEditable, const QStringList& items) {
    auto* p = new QComboBox(this);
    p->setObjectName(QString::fromLatin1(pszId));
    p->setEditable(bEditable);
    // By default Qt adds a typed text to the list when Enter is pressed; the list is to keep its
    // fixed proposals.
    if (bEditable)
        p->setInsertPolicy(QComboBox::NoInsert);
    p->addItems(items);
    return p;
}

QCheckBox* CMapGenProperty::Check(const char* pszId, const char* pszText) {
    auto* p = new QCheckBox(QString::fromUtf8(pszText), this);
    p->setObjectName(QString::fromLatin1(pszId));
    return p;
}

void CMapGenProperty::OnInitDialog() {
    // A second call changes nothing, so entries the user has typed are not overwritten by the
    // members and no second set of controls is made.
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pPollInt = Combo("1024", true, Items({"1", "5", "10", "30", "60", "180", "300", "600"}));
    m_pTimeout = Combo("1026", true, Items({"1", "2", "3", "5", "10", "15", "30", "60"}));
    m_pRetry = Combo("1025", true, Items({"0", "1", "2", "3", "5", "10", "15"}));
    // m_nSnmpMode is the position in this list, so reordering the entries would change the meaning
    // of stored values. The limit 6 in the index check further down must follow the number of
    // entries.
    m_pSnmpMode = Combo("1212", false,
                        Items({"SNMPv1", "SNMPv2C", "SNMPv3(MD5認証)", "SNMPv3(MD5認証DES暗号化）",
                               "SNMPv3(SHA認証）", "SNMPv3(SHA認証AES暗号化）"}));
    m_pComOrUser = new QLineEdit(this);
    m_pComOrUser->setObjectName(QStringLiteral("1208"));
    m_pPasswd = new QLineEdit(this);
    m_pPasswd->setObjectName(QStringLiteral("1155"));
    m_pPasswd->setEchoMode(QLineEdit::Password);
    pForm->addRow(QStringLiteral("ポーリング間隔"), m_pPollInt);
    pForm->addRow(QStringLiteral("タイムアウト"), m_pTimeout);
    pForm->addRow(QStringLiteral("リトライ"), m_pRetry);
    pForm->addRow(QStringLiteral("SNMPモード"), m_pSnmpMode);
    pForm->addRow(QStringLiteral("Community\n/User"), m_pComOrUser);
    pForm->addRow(QStringLiteral("Password"), m_pPasswd);
    m_pUnalarm = Check("1389", "不明=>正常の変化も通知");
    pForm->addRow(m_pUnalarm);
    m_pSyslogPort = Combo("1190", true, Items({"受信しない", "514"}));
    m_pSyslogNot = Check("1229", "syslogの障害で通知する。");
    m_pSyslogLevel = Combo("1204", false, Items({"全て", "注意以上", "軽度以上", "重度以上"}));
    pForm->addRow(QStringLiteral("syslogポート"), m_pSyslogPort);
    pForm->addRow(m_pSyslogNot);
    pForm->addRow(QStringLiteral("syslogログレベル"), m_pSyslogLevel);
    m_pDhcpMon = Check("1226", "DHCPをモニタする。");
    m_pDhcpQuiet = Check("1359", "DHCP通信のログを最小限にする。");
    m_pNoMacAdcLog = Check("1361", "MACアドレス変化のログを記録しない。");
    pForm->addRow(m_pDhcpMon);
    pForm->addRow(m_pDhcpQuiet);
    pForm->addRow(m_pNoMacAdcLog);
    m_pTrapPort = Combo("1215", true, Items({"受信しない", "162"}));
    m_pIgnTrapAf = Check("1364", "SNMPv3の認証エラーTRAPは無視する。");
    pForm->addRow(QStringLiteral("TRAPポート"), m_pTrapPort);
    pForm->addRow(m_pIgnTrapAf);
    pLayout->addLayout(pForm);

    auto* pBeep = new QGroupBox(this);
    auto* pBeepLayout = new QGridLayout(pBeep);
    // The group makes the three buttons exclusive and gives them the ids 0 to 2, which OnOK turns
    // into a text through kBeepLevels.
    m_pBeepLevel = new QButtonGroup(this);
    const char* const ids[] = {"1027", "1029", "1030"};
    const char* const texts[] = {"重度障害の時だけならす。", "軽度障害でもならす。",
                                 "常にならさない。"};
    for (int i = 0; i < 3; ++i) {
        auto* pRadio = new QRadioButton(QString::fromUtf8(texts[i]), pBeep);
        pRadio->setObjectName(QString::fromLatin1(ids[i]));
        m_pBeepLevel->addButton(pRadio, i);
        pBeepLayout->addWidget(pRadio, i, 0, 1, 3);
    }
    m_pBeepInterval = Combo("1159", true, Items({"5", "10", "20", "30", "60"}));
    pBeepLayout->addWidget(m_pBeepInterval, 3, 0);
    pBeepLayout->addWidget(new QLabel(QStringLiteral("秒間隔でならす。"), pBeep), 3, 1);
    QStringList sounds;
    const QDir wav(QString::fromStdString(platform::ProgramPath("wav")));
    // A folder that does not exist gives an empty list. The suffix test ignores case, so "A.WAV"
    // is listed too.
    for (const QString& name : wav.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
            sounds << name;
    // Added after the files, so the list has at least this entry.
    sounds << QStringLiteral("BEEP");
    m_pBeepSound = Combo("1031", false, sounds);
    auto* pTest = new QPushButton(QStringLiteral("TEST"), pBeep);
    pTest->setObjectName(QStringLiteral("1041"));
    pBeepLayout->addWidget(new QLabel(QStringLiteral("音色"), pBeep), 4, 0);
    pBeepLayout->addWidget(m_pBeepSound, 4, 1);
    pBeepLayout->addWidget(pTest, 4, 2);
    pLayout->addWidget(pBeep);

    auto* pCommandRow = new QHBoxLayout;
    m_pMapsCExe = new QLineEdit(this);
    m_pMapsCExe->setObjectName(QStringLiteral("1362"));
    auto* pBrowse = new QPushButton(QStringLiteral("<<"), this);
    pBrowse->setObjectName(QStringLiteral("1325"));
    pCommandRow->addWidget(new QLabel(QStringLiteral("実行コマンド"), this));
    pCommandRow->addWidget(m_pMapsCExe);
    pCommandRow->addWidget(pBrowse);
    pLayout->addLayout(pCommandRow);
    pLayout->addWidget(new QLabel(
        QStringLiteral("※$MAPSTATをMAPの状態値に、$OPRATEを稼働率に変換します。"), this));
    m_pEngine = new QLineEdit(this);
    m_pEngine->setObjectName(QStringLiteral("1082"));
    m_pEngine->setReadOnly(true);
    // Shown for information; OnOK does not read this field back.
    m_pEngine->setText(Q(GetLocalEngineText()));
    auto* pEngineRow = new QFormLayout;
    pEngineRow->addRow(QStringLiteral("SNMPv3情報"), m_pEngine);
    pLayout->addLayout(pEngineRow);
    connect(pTest, &QPushButton::clicked, this, &CMapGenProperty::OnTest);
    connect(pBrowse, &QPushButton::clicked, this, &CMapGenProperty::OnBrowseCommand);

    m_pPollInt->setEditText(Q(m_strPollInt));
    m_pTimeout->setEditText(Q(m_strTimeout));
    m_pRetry->setEditText(Q(m_strRetry));
    // An index outside the list would leave the box without a selection, so it falls back to the
    // first entry.
    m_pSnmpMode->setCurrentIndex(m_nSnmpMode >= 0 && m_nSnmpMode < 6 ? m_nSnmpMode : 0);
    m_pComOrUser->setText(Q(m_strComOrUser));
    m_pPasswd->setText(Q(m_strPasswd));
    m_pUnalarm->setChecked(m_bUnalarm);
    // "0" is shown as a phrase, and OnOK stores the shown text unchanged. After OnOK the member
    // can therefore hold this phrase instead of a number; the TRAP port below works the same way.
    m_pSyslogPort->setEditText(m_strSyslogPort == "0" ? QStringLiteral("受信しない")
                                                      : Q(m_strSyslogPort));
    m_pSyslogNot->setChecked(m_bSyslogNot);
    m_pSyslogLevel->setCurrentIndex(m_nSyslogLevel >= 0 && m_nSyslogLevel < 4 ? m_nSyslogLevel : 0);
    m_pDhcpMon->setChecked(m_bDhcpMon);
    m_pDhcpQuiet->setChecked(m_bDhcpQuiet);
    m_pNoMacAdcLog->setChecked(m_bNoMacAdcLog);
    m_pTrapPort->setEditText(m_strTrapPort == "0" ? QStringLiteral("受信しない")
                                                  : Q(m_strTrapPort));
    m_pIgnTrapAf->setChecked(m_bIgnTrapAf);
    // Any text other than "HIGH" and "LOW" counts as "OFF", so one button is checked in every
    // case.
    const int nLevel = m_strBeepLevel == "HIGH" ? 0 : m_strBeepLevel == "LOW" ? 1 : 2;
    m_pBeepLevel->button(nLevel)->setChecked(true);
    m_pBeepInterval->setEditText(Q(m_strBeepInterval));
    // A sound this installation lacks stays the map's sound unless the user picks another.
    SelectValue(m_pBeepSound, Q(m_strBeepSound));
    m_pMapsCExe->setText(Q(m_strMapsCExe));
}

void CMapGenProperty::OnOK() {
    // The control pointers are null until OnInitDialog has run.
    if (!m_bBuilt)
        return;
    m_strPollInt = m_pPollInt->currentText().toStdString();
    m_strTimeout = m_pTimeout->currentText().toStdString();
    m_strRetry = m_pRetry->currentText().toStdString();
    m_nSnmpMode = m_pSnmpMode->currentIndex();
    m_strComOrUser = m_pComOrUser->text().toStdString();
    m_strPasswd = m_pPasswd->text().toStdString();
    m_bUnalarm = m_pUnalarm->isChecked();
    m_strSyslogPort = m_pSyslogPort->currentText().toStdString();
    m_bSyslogNot = m_pSyslogNot->isChecked();
    m_nSyslogLevel = m_pSyslogLevel->currentIndex();
    m_bDhcpMon = m_pDhcpMon->isChecked();
    m_bDhcpQuiet = m_pDhcpQuiet->isChecked();
    m_bNoMacAdcLog = m_pNoMacAdcLog->isChecked();
    m_strTrapPort = m_pTrapPort->currentText().toStdString();
    m_bIgnTrapAf = m_pIgnTrapAf->isChecked();
    const int nLevel = m_pBeepLevel->checkedId();
    // checkedId is -1 when no button is checked; that case is stored as "OFF".
    m_strBeepLevel = kBeepLevels[nLevel >= 0 && nLevel < 3 ? nLevel : 2];
    m_strBeepInterval = m_pBeepInterval->currentText().toStdString();
    m_strBeepSound = m_pBeepSound->currentText().toStdString();
    m_strMapsCExe = m_pMapsCExe->text().toStdString();
}

void CMapGenProperty::OnTest() {
    // Reads the page first, so the sound picked just now is played. All other members take the
    // state of the controls as well.
    OnOK();
    if (m_strBeepSound.empty())
        return;
    CWavePlayer::PlaySound(m_strBeepSound, [](const std::string& strText) {
        // The application is looked up when the text arrives, not when the test starts, and the
        // text is dropped if there is none.
        if (CVIRELApp* pApp = GetVirelApp())
            pApp->GetDocument().AddEventLog(1, 0, "", strText);
    });
}

void CMapGenProperty::OnBrowseCommand() {
    OnOK();
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), Q(InitialProgramName(m_strMapsCExe)), QStringLiteral("実行ファイル (*)"));
    if (path.isEmpty())
        return;
    // The quotes keep a path with blanks together for InitialProgramName, and the blank at the end
    // lets arguments be typed straight on. The whole command is replaced, including its earlier
    // arguments. A cancelled chooser returns above and leaves it alone.
    m_strMapsCExe = "\"" + path.toStdString() + "\" ";
    m_pMapsCExe->setText(Q(m_strMapsCExe));
}
