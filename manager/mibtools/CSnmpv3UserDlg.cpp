/*
 * Shows the SNMPv3 users and changes them through GetUsmUserList, CreateUsmUser and DeleteUsmUser,
 * with no copy of the table beyond the rows on display. DoModal fills the controls and the list
 * before the dialog runs. OnAdd checks the input and creates a user, OnDelete removes the selected
 * one, and both then read the list anew. UpdateData carries values between members and controls,
 * so a handler has to fetch the controls before it uses the members and write them back after
 * changing them.
 */
#include "manager/mibtools/CSnmpv3UserDlg.h"

#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "common/viewergui/RunDialog.h"
#include "manager/widgets/MibToolsHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

// Serves both as the combo boxes' first entry and as the value OnAdd compares with, so the two
// cannot drift apart.
const QString kNone = QStringLiteral("なし");

// Fields of a line cut at tabs; runs of tabs count as one separator.
std::vector<std::string> TabFields(const std::string& line) {
    // An empty field does not hold its place: "u", two tabs and "MD5" give two fields, not three,
    // and later fields move up.
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        size_t tab = line.find('\t', i);
        if (tab == std::string::npos)
            tab = line.size();
        if (tab > i)
            fields.push_back(line.substr(i, tab - i));
        // At the end of the line tab equals the size, so i passes it and the loop ends.
        i = tab + 1;
    }
    return fields;
}

} // namespace

CSnmpv3UserDlg::CSnmpv3UserDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("SNMPv3ユーザ管理"));
    m_pUser = new QLineEdit(this);
    m_pEngineId = new QLineEdit(this);
    m_pAuthMode = new QComboBox(this);
    m_pAuthMode->addItems({kNone, QStringLiteral("MD5"), QStringLiteral("SHA")});
    m_pAuthPassword = new QLineEdit(this);
    m_pAuthPassword->setEchoMode(QLineEdit::Password);
    m_pPrivMode = new QComboBox(this);
    m_pPrivMode->addItems({kNone, QStringLiteral("DES"), QStringLiteral("AES")});
    m_pPrivPassword = new QLineEdit(this);
    m_pPrivPassword->setEchoMode(QLineEdit::Password);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({QStringLiteral("ユーザ名"), QStringLiteral("認証モード"),
                              QStringLiteral("暗号モード"), QStringLiteral("エンジンID")});
    const int kWidths[] = {64, 80, 80, 80}; // 8 pixels per byte of the titles
    for (int i = 0; i < 4; ++i)
        m_pList->setColumnWidth(i, kWidths[i]);

    auto* pAdd = new QPushButton(QStringLiteral("追加"), this);
    auto* pDelete = new QPushButton(QStringLiteral("削除"), this);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    pClose->setDefault(true);
    connect(pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // Closing has nothing left to store, because the add and delete buttons act on the user table
    // at once.
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* pSettings = new QGroupBox(QStringLiteral("ユーザ設定"), this);
    auto* pGrid = new QGridLayout(pSettings);
    auto label = [this](const char* p) { return new QLabel(QString::fromUtf8(p), this); };
    pGrid->addWidget(label("ユーザ名"), 0, 0);
    pGrid->addWidget(m_pUser, 0, 1);
    pGrid->addWidget(label("エンジンID"), 0, 2);
    pGrid->addWidget(m_pEngineId, 0, 3);
    pGrid->addWidget(m_pAuthMode, 1, 0);
    pGrid->addWidget(label("認証"), 1, 2);
    pGrid->addWidget(m_pAuthPassword, 1, 3);
    pGrid->addWidget(m_pPrivMode, 2, 0);
    pGrid->addWidget(label("暗号化"), 2, 2);
    pGrid->addWidget(m_pPrivPassword, 2, 3);
    auto* pUsers = new QGroupBox(QStringLiteral("ユーザリスト"), this);
    auto* pUsersLayout = new QVBoxLayout(pUsers);
    pUsersLayout->addWidget(m_pList);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pAdd);
    pButtons->addWidget(pDelete);
    pButtons->addStretch();
    pButtons->addWidget(pClose);
    auto* pMain = new QVBoxLayout(this);
    pMain->addWidget(pSettings);
    pMain->addWidget(pUsers, 1);
    pMain->addLayout(pButtons);
    resize(560, 460);
}

CSnmpv3UserDlg::~CSnmpv3UserDlg() = default;

// The controls are filled from the members just before the dialog runs, so values a caller sets
// after construction appear as the starting input.
int CSnmpv3UserDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

// A mode text has to match one of the combo box entries: setCurrentText on these fixed lists
// leaves the selection as it was when it finds no match.
void CSnmpv3UserDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strUser = m_pUser->text();
        m_strEngineId = m_pEngineId->text();
        m_strAuthMode = m_pAuthMode->currentText();
        m_strAuthPassword = m_pAuthPassword->text();
        m_strPrivMode = m_pPrivMode->currentText();
        m_strPrivPassword = m_pPrivPassword->text();
    } else {
        m_pUser->setText(m_strUser);
        m_pEngineId->setText(m_strEngineId);
        m_pAuthMode->setCurrentText(m_strAuthMode);
        m_pAuthPassword->setText(m_strAuthPassword);
        m_pPrivMode->setCurrentText(m_strPrivMode);
        m_pPrivPassword->setText(m_strPrivPassword);
    }
}

void CSnmpv3UserDlg::OnInitDialog() {
    UpdateData(false);
    FillList();
}

// A line holds user, engine ID, authentication and encryption in this order, while the columns
// show the engine ID last. Lines with fewer than four fields are left out, and since TabFields
// drops empty fields, a line with one of the four empty counts as too short as well.
void CSnmpv3UserDlg::FillList() {
    m_pList->clear();
    std::vector<std::string> users;
    GetUsmUserList(users);
    for (const auto& line : users) {
        std::vector<std::string> f = TabFields(line);
        if (f.size() < 4)
            continue;
        const std::string& user = f[0];
        const std::string& engine = f[1];
        const std::string& auth = f[2];
        const std::string& priv = f[3];
        // Encryption is tested first: a user without it gets "NORMAL", whatever the authentication
        // says. With encryption but no authentication it is "REPAIR", with both "OFF". So "MD5"
        // with "なし" for encryption gives "NORMAL".
        const char* pIcon = priv.find("なし") != std::string::npos   ? "NORMAL"
                            : auth.find("なし") != std::string::npos ? "REPAIR"
                                                                     : "OFF";
        auto* pRow = new QTreeWidgetItem(m_pList);
        pRow->setText(0, QString::fromStdString(user));
        SetItemIcon(*pRow, 0, pIcon);
        pRow->setText(1, QString::fromStdString(auth));
        pRow->setText(2, QString::fromStdString(priv));
        pRow->setText(3, QString::fromStdString(engine));
    }
    MibToolsHost().SortListColumn(*m_pList, 1);
    MibToolsHost().AutoSizeColumns(*m_pList);
}

// Every check returns before CreateUsmUser, so a refused input leaves the user table and the list
// as they were, and the typed text stays in the controls for correction.
void CSnmpv3UserDlg::OnAdd() {
    UpdateData(true);
    if (m_strUser.isEmpty()) {
        MibToolsHost().MessageBox(this, QStringLiteral("ユーザ名を指定してください。"));
        return;
    }
    // Both stay empty when their mode is "なし", which is how CreateUsmUser is told that the user
    // has no authentication or no encryption.
    std::string auth, priv;
    if (m_strAuthMode != kNone) {
        // The length is taken from Cp932Length and not from the QString; exactly 8 is enough.
        if (charset::Cp932Length(m_strAuthPassword.toStdString()) < 8) {
            MibToolsHost().MessageBox(this,
                                      QStringLiteral("認証のパスワードは8文字以上必要です。"));
            return;
        }
        // Mode and password travel as one string with a blank between them, such as "SHA" followed
        // by the password.
        auth = (m_strAuthMode + QLatin1Char(' ') + m_strAuthPassword).toStdString();
    }
    if (m_strPrivMode != kNone) {
        if (charset::Cp932Length(m_strPrivPassword.toStdString()) < 8) {
            MibToolsHost().MessageBox(this,
                                      QStringLiteral("暗号化のパスワードは8文字以上必要です。"));
            return;
        }
        priv = (m_strPrivMode + QLatin1Char(' ') + m_strPrivPassword).toStdString();
    }
    CreateUsmUser(m_strEngineId.toStdString(), m_strUser.toStdString(), auth, priv);
    // The list is read from the user table again instead of adding a row by hand, so it shows what
    // the table really holds after the call.
    FillList();
}

void CSnmpv3UserDlg::OnDelete() {
    QTreeWidgetItem* pRow = m_pList->currentItem();
    // Qt can keep a current row that is no longer selected, for instance after Ctrl and a click;
    // such a row must not be deleted.
    if (pRow && !pRow->isSelected())
        pRow = nullptr;
    // The texts are copied because FillList below clears the tree and destroys its rows. After
    // that pRow merely tells whether there was a row and must not be dereferenced.
    QString user, engine;
    if (pRow) {
        user = pRow->text(0);
        engine = pRow->text(3);
        // The part of the cell up to the first blank is taken as the engine ID; a cell without a
        // blank is used whole.
        int nBlank = engine.indexOf(QLatin1Char(' '));
        if (nBlank >= 0)
            engine.truncate(nBlank);
        DeleteUsmUser(engine.toStdString(), user.toStdString());
    }
    FillList();
    if (pRow) {
        // Fetching the controls first keeps the modes and passwords typed so far; without it
        // UpdateData(false) would overwrite them with older members. The user name and engine ID
        // are then replaced by those of the row that was selected.
        UpdateData(true);
        m_strUser = user;
        m_strEngineId = engine;
        UpdateData(false);
    }
}
