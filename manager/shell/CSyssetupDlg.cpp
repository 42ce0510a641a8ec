/*
 * Builds the settings form and moves its values between the public members and the controls.
 * DoModal fills the controls, then runs either the installed runner or the real dialog; the OK
 * button copies the controls back before closing, and Cancel leaves the members as they were. The
 * "<<" buttons pass the current command to the program chooser and put the chosen path into the
 * same edit. Chooser and runner are process-wide pointers shared by all instances.
 */
#include "manager/shell/CSyssetupDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString DefaultChooser(QWidget* pParent, const QString& strInitial) {
    return QFileDialog::getOpenFileName(
        pParent, QString(), strInitial,
        QString::fromUtf8(
            "実行ファイル (*.exe *.EXE *);;BATファイル (*.BAT);;CMDファイル (*.cmd)"));
}

// Never null, since SetProgramChooser puts DefaultChooser back when given null; ChooseProgram
// therefore calls it without a test.
CSyssetupDlg::ProgramChooser g_chooser = &DefaultChooser;
CSyssetupDlg::ModalRunner g_runner = nullptr;

// The box has no parent yet; the layout it is added to hands it to the dialog, which then deletes
// it. The object name is the id in decimal, such as "1336", so findChild can reach it.
QCheckBox* Check(const char* pText, int nId) {
    auto* p = new QCheckBox(QString::fromUtf8(pText));
    p->setObjectName(QString::number(nId));
    return p;
}

QLineEdit* Edit(int nId) {
    auto* p = new QLineEdit();
    p->setObjectName(QString::number(nId));
    return p;
}

} // namespace

void CSyssetupDlg::SetModalRunner(ModalRunner runner) {
    g_runner = runner;
}

void CSyssetupDlg::SetProgramChooser(ProgramChooser chooser) {
    g_chooser = chooser ? chooser : &DefaultChooser;
}

CSyssetupDlg::CSyssetupDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QString::fromUtf8("システム設定"));
    auto* pLayout = new QVBoxLayout(this);

    auto* pTop = new QGridLayout();
    pTop->addWidget(new QLabel(QString::fromUtf8("ラインサイズ")), 0, 0);
    m_pLineSize = new QComboBox();
    m_pLineSize->setObjectName(QStringLiteral("1191"));
    m_pLineSize->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    pTop->addWidget(m_pLineSize, 0, 1);
    pTop->addWidget(new QLabel(QString::fromUtf8("ポーリングログ制限値")), 1, 0);
    m_pPlogLimit = new QComboBox();
    m_pPlogLimit->setObjectName(QStringLiteral("1193"));
    m_pPlogLimit->addItems({QString::fromUtf8("１分単位で１日分"),
                            QString::fromUtf8("１分単位で10日分"),
                            QString::fromUtf8("１分単位で31日分")});
    pTop->addWidget(m_pPlogLimit, 1, 1);
    pLayout->addLayout(pTop);

    m_pMinTray = Check("最小化時は、タスクトレーに隠す。", 1336);
    m_pDelMsg = Check("ノードを削除する時に確認する。", 1348);
    m_pCloseMsg = Check("MAPを閉じる時に確認する。", 1350);
    m_pSavePlog = Check("念のため毎晩ログを保存する。", 1338);
    m_pNoUnknownRp = Check("再ポーリング時に状態を不明にしない。", 1391);
    for (QCheckBox* p : {m_pMinTray, m_pDelMsg, m_pCloseMsg, m_pSavePlog, m_pNoUnknownRp})
        pLayout->addWidget(p);

    auto* pGrid = new QGridLayout();
    // Builds one row of four columns: label, tool name, command, button. Without a name the
    // command spans columns 1 and 2, so TELNET and FTP end flush with the tools below.
    auto addRow = [&](int nRow, const char* pLabel, QLineEdit* pName, QLineEdit* pCommand,
                      int nButton) {
        pGrid->addWidget(new QLabel(QString::fromUtf8(pLabel)), nRow, 0);
        if (pName)
            pGrid->addWidget(pName, nRow, 1);
        pGrid->addWidget(pCommand, nRow, pName ? 2 : 1, 1, pName ? 1 : 2);
        auto* pButton = new QPushButton(QStringLiteral("<<"));
        pButton->setObjectName(QString::number(nButton));
        pGrid->addWidget(pButton, nRow, 3);
        // pCommand is captured by value because the parameters of addRow are gone when the button
        // is clicked.
        QObject::connect(pButton, &QPushButton::clicked, this,
                         [this, pCommand] { ChooseProgram(pCommand); });
    };
    m_pTelnet = Edit(1228);
    m_pFtp = Edit(1230);
    addRow(0, "TELNET", nullptr, m_pTelnet, 1232);
    addRow(1, "FTP", nullptr, m_pFtp, 1235);
    const int nameIds[3] = {1318, 1327, 1331};
    const int commandIds[3] = {1319, 1329, 1332};
    const int buttonIds[3] = {1333, 1334, 1335};
    const char* labels[3] = {"拡張1", "拡張2", "拡張3"};
    for (int i = 0; i < 3; ++i) {
        m_pToolName[i] = Edit(nameIds[i]);
        m_pToolName[i]->setMaximumWidth(120);
        m_pToolCommand[i] = Edit(commandIds[i]);
        // TELNET and FTP take rows 0 and 1, so 拡張3 (i = 2) lands in row 4.
        addRow(2 + i, labels[i], m_pToolName[i], m_pToolCommand[i], buttonIds[i]);
    }
    pGrid->setColumnStretch(2, 1);
    auto* pTools = new QGroupBox();
    pTools->setLayout(pGrid);
    pLayout->addWidget(pTools);
    auto* pNote = new QLabel(QString::fromUtf8(
        "※$IPは、IPアドレスに、$NODEは、ノード名に、$MACは、MACアドレスに変換します。\n"
        "　$WAITを指定した場合、実行確認を行います。"));
    pNote->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pNote);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // FromControls must run before accept, as the caller reads the members once DoModal returns.
    QObject::connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        FromControls();
        accept();
    });
    QObject::connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    resize(560, sizeHint().height());
}

void CSyssetupDlg::ToControls() {
    // The line size is whatever text was stored; an unknown one is shown as typed.
    m_pLineSize->setEditable(true);
    // On a combo box that is not editable, setCurrentText would ignore a text missing from the
    // list.
    m_pLineSize->setCurrentText(m_strLineSize);
    m_pMinTray->setChecked(m_bMinTray);
    m_pDelMsg->setChecked(m_bDelMsg);
    m_pCloseMsg->setChecked(m_bCloseMsg);
    // A stored limit outside 0 to 2 selects the last entry, and OK then stores that: 7 and -1 both
    // become 2.
    m_pPlogLimit->setCurrentIndex(m_nPlogLimit >= 0 && m_nPlogLimit <= 2 ? m_nPlogLimit : 2);
    m_pSavePlog->setChecked(m_bSavePlog);
    m_pNoUnknownRp->setChecked(m_bNoUnknownRp);
    m_pTelnet->setText(m_strTelnet);
    m_pFtp->setText(m_strFtp);
    for (int i = 0; i < 3; ++i) {
        m_pToolName[i]->setText(m_strToolName[i]);
        m_pToolCommand[i]->setText(m_strToolCommand[i]);
    }
}

void CSyssetupDlg::FromControls() {
    m_strLineSize = m_pLineSize->currentText();
    m_bMinTray = m_pMinTray->isChecked();
    m_bDelMsg = m_pDelMsg->isChecked();
    m_bCloseMsg = m_pCloseMsg->isChecked();
    m_nPlogLimit = m_pPlogLimit->currentIndex();
    m_bSavePlog = m_pSavePlog->isChecked();
    m_bNoUnknownRp = m_pNoUnknownRp->isChecked();
    m_strTelnet = m_pTelnet->text();
    m_strFtp = m_pFtp->text();
    for (int i = 0; i < 3; ++i) {
        m_strToolName[i] = m_pToolName[i]->text();
        m_strToolCommand[i] = m_pToolCommand[i]->text();
    }
}

// The controls are filled on each call, so edits left over from a cancelled run are replaced by
// the members.
int CSyssetupDlg::DoModal() {
    ToControls();
    if (g_runner)
        return g_runner(*this);
    return RunDialog(*this);
}

// With "C:\a b\t.exe" $IP the result is C:\a b\t.exe, and telnet.exe $IP gives telnet.exe. An
// unquoted command that is empty, has no blank or starts with one gives *.EXE, because the blank
// must lie above position 0.
QString CSyssetupDlg::InitialProgramName(const QString& strCommand) {
    const qsizetype q1 = strCommand.indexOf('"');
    if (q1 >= 0) {
        const qsizetype q2 = strCommand.indexOf('"', q1 + 1);
        // indexOf returns -1 when there is no second quote, so the test fails and the blank
        // decides.
        if (q2 > q1)
            return strCommand.mid(q1 + 1, q2 - q1 - 1);
    }
    const qsizetype blank = strCommand.indexOf(' ');
    if (blank > 0)
        return strCommand.left(blank);
    return QStringLiteral("*.EXE");
}

void CSyssetupDlg::ChooseProgram(QLineEdit* pEdit) {
    const QString path = g_chooser(this, InitialProgramName(pEdit->text()));
    // An empty path means cancelled and leaves the edit alone. Otherwise the whole text, arguments
    // included, is replaced by the quoted path and a blank. Thanks to the quotes
    // InitialProgramName later finds the path again even if it contains blanks.
    if (!path.isEmpty())
        pEdit->setText(QStringLiteral("\"%1\" ").arg(path));
}
