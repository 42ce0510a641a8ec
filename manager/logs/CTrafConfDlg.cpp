/*
 * Edits a graph definition through a dialog whose members mirror its controls, with UpdateData
 * copying in either direction. Nearly every handler goes through UpdateControls, which first reads
 * the controls into the members and then enables buttons and fields from them. Code that changes a
 * member must therefore push it out with UpdateData(false) before UpdateControls runs, or the old
 * control text overwrites it. The MIB items live only in the list widget, each as a name with an
 * optional label after its first comma. Loading and saving copy members and items from and to a
 * viewer::CGraphDefinition.
 */
#include "manager/logs/CTrafConfDlg.h"

#include "common/viewer/CGraphDefinition.h"
#include "common/viewergui/RunDialog.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const QString kFilter = QStringLiteral("Traffic Files (*.trf)");

} // namespace

CTrafConfDlg::CTrafConfDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("グラフ　ファイル編集"));
}

int CTrafConfDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

// Builds the controls once. A second DoModal returns at the guard, so it shows the same widgets
// with what they last held.
void CTrafConfDlg::OnInitDialog() {
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    auto* pLayout = new QGridLayout(this);
    auto edit = [&](int nId, const char* label, int r, int c) {
        pLayout->addWidget(new QLabel(QString::fromUtf8(label), this), r, c);
        auto* p = new QLineEdit(this);
        p->setObjectName(QString::number(nId));
        pLayout->addWidget(p, r, c + 1);
        return p;
    };
    auto button = [&](int nId, const char* text, auto slot) {
        auto* p = new QPushButton(QString::fromUtf8(text), this);
        p->setObjectName(QString::number(nId));
        // Without this, Qt makes push buttons in a dialog auto-default, and Enter in a text field
        // would press one of them.
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this, slot);
        return p;
    };
    m_pTitle = edit(1247, "タイトル", 0, 0);
    m_pYLabel = edit(1256, "Y軸単位", 1, 0);
    m_pMode = new QComboBox(this);
    m_pMode->setObjectName(QStringLiteral("1091"));
    for (const char* text : {"絶対値", "差分", "単位時間"})
        m_pMode->addItem(QString::fromUtf8(text));
    pLayout->addWidget(m_pMode, 1, 2);
    m_pYMul = edit(1343, "Y軸倍率", 2, 0);
    m_pAutoScale = new QCheckBox(QStringLiteral("Y軸自動スケール"), this);
    m_pAutoScale->setObjectName(QStringLiteral("1342"));
    pLayout->addWidget(m_pAutoScale, 3, 0);
    m_pZeroBase = new QCheckBox(QStringLiteral("Y軸基準０固定"), this);
    m_pZeroBase->setObjectName(QStringLiteral("1347"));
    pLayout->addWidget(m_pZeroBase, 3, 1);
    m_pYMin = edit(1344, "Y軸最小値", 4, 0);
    m_pYMax = edit(1345, "Y軸最大値", 5, 0);
    m_pXMax = edit(1351, "X軸データ数", 6, 0);

    auto* pGroup = new QGroupBox(QStringLiteral("取得ＭＩＢ項目"), this);
    auto* pGroupLayout = new QGridLayout(pGroup);
    m_pItems = new QListWidget(pGroup);
    m_pItems->setObjectName(QStringLiteral("1279"));
    pGroupLayout->addWidget(m_pItems, 0, 0, 1, 4);
    auto* pAdd = button(1285, "追加", [this] { OnAdd(); });
    m_pDelete = button(1287, "削除", [this] { OnDelete(); });
    m_pUp = button(1260, "↑", [this] { OnUp(); });
    m_pDown = button(1263, "↓", [this] { OnDown(); });
    pGroupLayout->addWidget(pAdd, 1, 0);
    pGroupLayout->addWidget(m_pDelete, 1, 1);
    pGroupLayout->addWidget(m_pUp, 1, 2);
    pGroupLayout->addWidget(m_pDown, 1, 3);
    pGroupLayout->addWidget(new QLabel(QStringLiteral("表示ラベル"), pGroup), 2, 0);
    m_pLabel = new QLineEdit(pGroup);
    m_pLabel->setObjectName(QStringLiteral("1346"));
    pGroupLayout->addWidget(m_pLabel, 2, 1, 1, 2);
    m_pSetLabel = button(1292, "設定", [this] { OnSetLabel(); });
    pGroupLayout->addWidget(m_pSetLabel, 2, 3);
    pLayout->addWidget(pGroup, 0, 3, 7, 1);

    auto* pRow = new QHBoxLayout();
    pRow->addWidget(button(1250, "読込", [this] { OnLoad(); }));
    m_pSave = button(1253, "保存", [this] { OnSave(); });
    pRow->addWidget(m_pSave);
    pRow->addStretch();
    // Closing validates first: a number that does not convert or a count out of range keeps the
    // dialog open with the focus on that field.
    pRow->addWidget(button(1, "閉じる", [this] {
        if (UpdateData())
            accept();
    }));
    pLayout->addLayout(pRow, 7, 0, 1, 4);

    // The defaults have to reach the controls before the first UpdateControls below, which reads
    // them back; empty number fields would raise the prompt at once.
    UpdateData(false);
    connect(m_pTitle, &QLineEdit::textEdited, this, [this] { UpdateControls(); });
    connect(m_pYLabel, &QLineEdit::textEdited, this, [this] { UpdateControls(); });
    connect(m_pAutoScale, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    connect(m_pItems, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });

    // The '*' is a placeholder for a file not chosen yet. The open dialog gets it as it stands,
    // while OnSave swaps it for a real name.
    m_strFilePath = platform::ProgramFolderPath("traffic") + "/*.trf";
    UpdateControls();
}

// With false, the members go to the controls and the result is true. With true, fields are taken
// one after the other up to the first that fails. If the Y minimum reads "abc", title, unit, mode,
// auto scale and multiplier are already stored, while the minimum and everything after it keep
// their former values.
bool CTrafConfDlg::UpdateData(bool bSaveAndValidate) {
    if (!bSaveAndValidate) {
        m_pTitle->setText(QString::fromStdString(m_strTitle));
        m_pYLabel->setText(QString::fromStdString(m_strYLabel));
        m_pMode->setCurrentIndex(m_nMode);
        m_pAutoScale->setChecked(m_bAutoScale);
        // Fifteen significant digits let a typed decimal such as 0.1 come back as "0.1" and not
        // with its binary rounding tail.
        m_pYMul->setText(QString::number(m_dYMul, 'g', 15));
        m_pYMin->setText(QString::number(m_dYMin, 'g', 15));
        m_pYMax->setText(QString::number(m_dYMax, 'g', 15));
        m_pLabel->setText(QString::fromStdString(m_strLabel));
        m_pZeroBase->setChecked(m_bZeroBase);
        m_pXMax->setText(QString::number(m_nXMax));
        return true;
    }
    m_strTitle = m_pTitle->text().toStdString();
    m_strYLabel = m_pYLabel->text().toStdString();
    m_nMode = m_pMode->currentIndex();
    m_bAutoScale = m_pAutoScale->isChecked();
    struct {
        QLineEdit* pEdit;
        double* pValue;
    } doubles[] = {{m_pYMul, &m_dYMul}, {m_pYMin, &m_dYMin}, {m_pYMax, &m_dYMax}};
    // Checked in array order, so the prompt and the focus concern the first bad field only. An
    // empty field does not convert either.
    for (auto& d : doubles) {
        bool bOk = false;
        const double v = d.pEdit->text().trimmed().toDouble(&bOk);
        if (!bOk) {
            VirelMessageBox(this, QStringLiteral("数値を入力してください。"), MB_OK);
            d.pEdit->setFocus();
            return false;
        }
        *d.pValue = v;
    }
    m_strLabel = m_pLabel->text().toStdString();
    m_bZeroBase = m_pZeroBase->isChecked();
    bool bOk = false;
    const unsigned n = m_pXMax->text().trimmed().toUInt(&bOk);
    // Both limits are allowed: 100 and 3000 pass, 99 and 3001 do not. Negative or empty text
    // already fails in toUInt.
    if (!bOk || n < 100 || n > 3000) {
        VirelMessageBox(this, QStringLiteral("100 から 3000 の整数を入力してください。"), MB_OK);
        m_pXMax->setFocus();
        return false;
    }
    m_nXMax = n;
    return true;
}

// Refreshes the members from the controls and then derives every enabled state from them, so it
// suits any handler that follows a user's edit. It does not write values back to the controls.
void CTrafConfDlg::UpdateControls() {
    UpdateData();
    // Saving needs a title, a Y unit, a chosen mode and at least one item; -1 is the combo box's
    // index when nothing is chosen.
    m_pSave->setEnabled(!m_strTitle.empty() && !m_strYLabel.empty() && m_nMode != -1 &&
                        m_pItems->count() > 0);
    const int nSel = m_pItems->currentRow();
    m_pDelete->setEnabled(nSel >= 0);
    m_pSetLabel->setEnabled(nSel >= 0);
    m_pUp->setEnabled(nSel > 0);
    // With three items, "down" is enabled on rows 0 and 1 but not on row 2, and "up" on rows 1 and
    // 2. With no selection the row is -1 and both are off.
    m_pDown->setEnabled(nSel >= 0 && nSel < m_pItems->count() - 1);
    // Manual limits apply only without auto scaling, and the zero base only with it, so the two
    // groups are enabled in turn.
    m_pYMin->setEnabled(!m_bAutoScale);
    m_pYMax->setEnabled(!m_bAutoScale);
    m_pZeroBase->setEnabled(m_bAutoScale);
}

QStringList CTrafConfDlg::Items() const {
    QStringList out;
    for (int i = 0; i < m_pItems->count(); ++i)
        out.append(m_pItems->item(i)->text());
    return out;
}

// Replaces members and items with a file's definition. When the load fails, the values on screen
// stay, though m_strFilePath already names the file that was picked.
void CTrafConfDlg::OnLoad() {
    UpdateData();
    const QString path = LogsGetOpenFileName(this, {QStringLiteral("設定ファイルを開く"),
                                                    QString::fromStdString(m_strFilePath), kFilter,
                                                    QStringLiteral("trf")});
    if (path.isEmpty())
        return;
    m_strFilePath = path.toStdString();
    viewer::CGraphDefinition def;
    // Seeds the definition with the current title, unit and mode, so that whichever of these Load
    // does not set keeps its present value.
    def.m_strTitle = m_strTitle;
    def.m_strYLabel = m_strYLabel;
    def.m_nMode = m_nMode;
    if (!def.Load(m_strFilePath)) {
        VirelMessageBox(this, QStringLiteral("ファイルの読込ができません。"), MB_OK);
        return;
    }
    m_strTitle = def.m_strTitle;
    m_strYLabel = def.m_strYLabel;
    m_nMode = def.m_nMode;
    m_dYMul = def.m_dYMul;
    m_nXMax = static_cast<unsigned>(def.m_nXMax);
    m_bAutoScale = def.m_bAutoScale;
    m_bZeroBase = def.m_bZeroBase;
    m_dYMin = def.m_dYMin;
    m_dYMax = def.m_dYMax;
    {
        // A row change during the refill would run OnSelChange, whose UpdateData would read the
        // old control texts over the members just loaded.
        const QSignalBlocker block(m_pItems);
        m_pItems->clear();
        for (const std::string& item : def.m_items)
            m_pItems->addItem(QString::fromStdString(item));
    }
    // The order matters: the loaded members go out first, because UpdateControls begins by reading
    // the controls back in.
    UpdateData(false);
    UpdateControls();
}

void CTrafConfDlg::OnSave() {
    UpdateData();
    if (const size_t star = m_strFilePath.find('*'); star != std::string::npos)
        m_strFilePath.replace(star, 1, "新規");
    const QString path = LogsGetSaveFileName(this, {QStringLiteral("設定ファイルの保存"),
                                                    QString::fromStdString(m_strFilePath), kFilter,
                                                    QStringLiteral("trf")});
    if (path.isEmpty())
        return;
    m_strFilePath = path.toStdString();
    viewer::CGraphDefinition def;
    def.m_strTitle = m_strTitle;
    def.m_strYLabel = m_strYLabel;
    def.m_nMode = m_nMode;
    def.m_dYMul = m_dYMul;
    def.m_nXMax = static_cast<int>(m_nXMax);
    def.m_bAutoScale = m_bAutoScale;
    def.m_bZeroBase = m_bZeroBase;
    def.m_dYMin = m_dYMin;
    def.m_dYMax = m_dYMax;
    // The items go out as shown, with their labels still attached behind the comma.
    for (const QString& item : Items())
        def.m_items.push_back(item.toStdString());
    if (!def.Save(m_strFilePath))
        VirelMessageBox(this, QStringLiteral("ファイルの書き込みができません。"), MB_OK);
}

void CTrafConfDlg::OnAdd() {
    CMibTree picker;
    if (picker.DoModal() == IDOK) {
        // A group expanded to readable names adds one item per name. Otherwise, or when the
        // expansion gave no names, the single picked m_strOid is added.
        if (picker.m_bExpandGroup && !picker.m_ReadableNames.isEmpty())
            AddItems(picker.m_ReadableNames);
        else
            AddItems({picker.m_strOid});
    }
    UpdateControls();
}

void CTrafConfDlg::AddItems(const QStringList& names) {
    for (const QString& name : names)
        m_pItems->addItem(name);
    UpdateControls();
}

// Removes the selected item and selects the one above: deleting row 2 selects row 1, deleting row
// 0 selects the new row 0, and deleting the last remaining item leaves -1.
void CTrafConfDlg::OnDelete() {
    const int nSel = m_pItems->currentRow();
    if (nSel < 0)
        return;
    {
        const QSignalBlocker block(m_pItems);
        // takeItem hands the item's ownership to the caller, so it has to be deleted here.
        delete m_pItems->takeItem(nSel);
        m_pItems->setCurrentRow(m_pItems->count() ? std::max(nSel - 1, 0) : -1);
    }
    UpdateControls();
}

// Shifts the selected item by nDelta rows and keeps it selected. No selection, or a target outside
// the list, changes nothing, so the Up and Down handlers need no checks of their own.
void CTrafConfDlg::MoveSelected(int nDelta) {
    const int nSel = m_pItems->currentRow();
    const int nTo = nSel + nDelta;
    if (nSel < 0 || nTo < 0 || nTo >= m_pItems->count())
        return;
    // Taking the item out makes another row current for a moment. Unblocked, OnSelChange would run
    // for that row and show its label.
    const QSignalBlocker block(m_pItems);
    QListWidgetItem* pItem = m_pItems->takeItem(nSel);
    m_pItems->insertItem(nTo, pItem);
    m_pItems->setCurrentRow(nTo);
}

void CTrafConfDlg::OnUp() {
    MoveSelected(-1);
    UpdateControls();
}

void CTrafConfDlg::OnDown() {
    MoveSelected(1);
    UpdateControls();
}

// Shows the label of the newly selected item: "a,b,c" gives "b,c", and an item without a comma, or
// no selection, gives an empty field.
void CTrafConfDlg::OnSelChange() {
    // Has to come before m_strLabel is set, since it reads the label field, still holding the
    // former row's text, into that member.
    UpdateControls();
    m_strLabel.clear();
    if (QListWidgetItem* pItem = m_pItems->currentItem()) {
        const QString text = pItem->text();
        const int comma = text.indexOf(',');
        if (comma >= 0)
            m_strLabel = text.mid(comma + 1).toStdString();
    }
    UpdateData(false);
}

// Replaces all that follows the first comma with the label field's text, so "a,b" with the label
// "x" becomes "a,x". An empty label still leaves the comma, giving "a,".
void CTrafConfDlg::OnSetLabel() {
    // Brings the typed label into m_strLabel, which is used below.
    UpdateControls();
    const int nSel = m_pItems->currentRow();
    if (nSel < 0)
        return;
    QString text = m_pItems->item(nSel)->text();
    const int comma = text.indexOf(',');
    if (comma >= 0)
        text = text.left(comma);
    text += ',' + QString::fromStdString(m_strLabel);
    const QSignalBlocker block(m_pItems);
    m_pItems->item(nSel)->setText(text);
    m_pItems->setCurrentRow(nSel);
}

// The dialog receives keys that the focused child did not handle. A text field uses Delete for its
// own editing, so the key removes an item mainly when the focus is elsewhere.
void CTrafConfDlg::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Delete) {
        OnDelete();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}
