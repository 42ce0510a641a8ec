/*
 * Edits the settings of one new RMON alarm and closes with success once they are consistent. The
 * constructor builds the controls and registers them by id, and the other methods fetch them back
 * by that id. The fields and the two item lists are expected to be filled beforehand; OnInitDialog
 * moves them into the controls and empties the lists. On OK the controls are read back into the
 * fields and checked, and the fields then hold the result. Nothing is sent to the probe from here.
 */
#include "manager/rmon/CRmonASetDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Typed text counts as much as a listed item; NoInsert keeps Enter from adding it to the list,
// which stays as it was filled.
QComboBox* EditableCombo(QWidget* pParent) {
    auto* p = new QComboBox(pParent);
    p->setEditable(true);
    p->setInsertPolicy(QComboBox::NoInsert);
    return p;
}

// Ends with the first item selected, replacing whatever text the combo showed. With no items the
// text is emptied, so nothing stale is left to be read back.
void FillCombo(QComboBox& combo, const QStringList& items) {
    combo.clear();
    combo.addItems(items);
    if (combo.count() > 0)
        combo.setCurrentIndex(0);
    else
        combo.setEditText(QString());
}

} // namespace

CRmonASetDlg::CRmonASetDlg(QWidget* pParent) : CRmonRowDlg(pParent) {
    setWindowTitle(QStringLiteral("RMONアラーム設定"));
    auto* pObject = EditableCombo(this);
    auto* pSource = EditableCombo(this);
    // Not editable, because the index itself is the value kept in m_nSampling; reordering the two
    // entries would change what the field means.
    auto* pSampling = new QComboBox(this);
    pSampling->addItems({QStringLiteral("絶対値"), QStringLiteral("差分")});
    auto* pInterval = EditableCombo(this);
    // Adding items makes the first one, 10, current. UpdateData(false) then puts m_strInterval
    // over it, which is 60 by default.
    pInterval->addItems({QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("60"),
                         QStringLiteral("120"), QStringLiteral("300"), QStringLiteral("600")});
    auto* pRising = new QLineEdit(this);
    auto* pRisingStartup = new QCheckBox(QStringLiteral("初回も発生"), this);
    auto* pRisingEvent = EditableCombo(this);
    auto* pFalling = new QLineEdit(this);
    auto* pFallingStartup = new QCheckBox(QStringLiteral("初回も発生"), this);
    auto* pFallingEvent = EditableCombo(this);
    auto* pOwner = new QLineEdit(this);
    AddControl(IDC_OBJECT, pObject);
    AddControl(IDC_SOURCE, pSource);
    AddControl(IDC_SAMPLING, pSampling);
    AddControl(IDC_INTERVAL, pInterval);
    AddControl(IDC_RISING, pRising);
    AddControl(IDC_RISING_STARTUP, pRisingStartup);
    AddControl(IDC_RISING_EVENT, pRisingEvent);
    AddControl(IDC_FALLING, pFalling);
    AddControl(IDC_FALLING_STARTUP, pFallingStartup);
    AddControl(IDC_FALLING_EVENT, pFallingEvent);
    AddControl(IDC_OWNER, pOwner);

    auto* pGrid = new QGridLayout;
    auto label = [this](const char* p) { return new QLabel(QString::fromUtf8(p), this); };
    // The last widget of a row moves the counter on, so a widget added to a row has to come before
    // that r++.
    int r = 0;
    pGrid->addWidget(label("オブジェクト"), r, 0);
    pGrid->addWidget(pObject, r++, 1, 1, 3);
    pGrid->addWidget(label("データソース"), r, 0);
    pGrid->addWidget(pSource, r++, 1, 1, 3);
    pGrid->addWidget(label("取得方法"), r, 0);
    pGrid->addWidget(pSampling, r++, 1);
    pGrid->addWidget(label("取得間隔"), r, 0);
    pGrid->addWidget(pInterval, r, 1);
    pGrid->addWidget(label("秒"), r++, 2);
    pGrid->addWidget(label("上限閾値"), r, 0);
    pGrid->addWidget(pRising, r, 1);
    pGrid->addWidget(pRisingStartup, r, 2);
    pGrid->addWidget(label("イベント"), r, 3);
    pGrid->addWidget(pRisingEvent, r++, 4);
    pGrid->addWidget(label("下限閾値"), r, 0);
    pGrid->addWidget(pFalling, r, 1);
    pGrid->addWidget(pFallingStartup, r, 2);
    pGrid->addWidget(label("イベント"), r, 3);
    pGrid->addWidget(pFallingEvent, r++, 4);
    pGrid->addWidget(label("オーナー文字列"), r, 0);
    pGrid->addWidget(pOwner, r++, 1, 1, 3);
    Body()->addLayout(pGrid);
}

void CRmonASetDlg::OnInitDialog() {
    // Has to run before the FillCombo calls, which overwrite the text of the object, data source
    // and event combos with their first item. Run after them, it would put the fields' texts back.
    UpdateData(false);
    FillCombo(*Control<QComboBox>(IDC_OBJECT),
              {QStringLiteral("etherStatsDropEvents"), QStringLiteral("etherStatsOctets"),
               QStringLiteral("etherStatsPkts"), QStringLiteral("etherStatsBroadcastPkts"),
               QStringLiteral("etherStatsMulticastPkts"),
               QStringLiteral("etherStatsCRCAlignErrors"),
               QStringLiteral("etherStatsUndersizePkts"), QStringLiteral("etherStatsOversizePkts"),
               QStringLiteral("etherStatsFragments"), QStringLiteral("etherStatsJabbers"),
               QStringLiteral("etherStatsCollisions")});
    FillCombo(*Control<QComboBox>(IDC_SOURCE), m_DataSourceItems);
    m_DataSourceItems.clear();
    FillCombo(*Control<QComboBox>(IDC_RISING_EVENT), m_EventItems);
    FillCombo(*Control<QComboBox>(IDC_FALLING_EVENT), m_EventItems);
    // Emptied only after both event combos have their copy. Running this method again would need
    // the two lists filled anew.
    m_EventItems.clear();
}

bool CRmonASetDlg::UpdateData(bool bSave) {
    auto* pObject = Control<QComboBox>(IDC_OBJECT);
    auto* pSource = Control<QComboBox>(IDC_SOURCE);
    auto* pSampling = Control<QComboBox>(IDC_SAMPLING);
    auto* pInterval = Control<QComboBox>(IDC_INTERVAL);
    auto* pRisingStartup = Control<QCheckBox>(IDC_RISING_STARTUP);
    auto* pRisingEvent = Control<QComboBox>(IDC_RISING_EVENT);
    auto* pFallingStartup = Control<QCheckBox>(IDC_FALLING_STARTUP);
    auto* pFallingEvent = Control<QComboBox>(IDC_FALLING_EVENT);
    auto* pOwner = Control<QLineEdit>(IDC_OWNER);
    if (!bSave) {
        pObject->setEditText(m_strObject);
        pSource->setEditText(m_strDataSource);
        pSampling->setCurrentIndex(std::clamp(m_nSampling, 0, 1));
        pInterval->setEditText(m_strInterval);
        Control<QLineEdit>(IDC_RISING)->setText(QString::number(m_nRising));
        pRisingStartup->setChecked(m_bRisingStartup);
        pRisingEvent->setEditText(m_strRisingEvent);
        Control<QLineEdit>(IDC_FALLING)->setText(QString::number(m_nFalling));
        pFallingStartup->setChecked(m_bFallingStartup);
        pFallingEvent->setEditText(m_strFallingEvent);
        pOwner->setText(m_strOwner);
        return true;
    }
    // Both thresholds are read into locals first, so that a bad number returns false with none of
    // the fields changed.
    unsigned nRising = 0;
    unsigned nFalling = 0;
    if (!ReadUnsigned(IDC_RISING, nRising) || !ReadUnsigned(IDC_FALLING, nFalling))
        return false;
    m_strObject = pObject->currentText();
    m_strDataSource = pSource->currentText();
    // A combo without a selection reports -1, which is stored as 0, absolute.
    m_nSampling = std::max(0, pSampling->currentIndex());
    m_strInterval = pInterval->currentText();
    m_nRising = nRising;
    m_bRisingStartup = pRisingStartup->isChecked();
    m_strRisingEvent = pRisingEvent->currentText();
    m_nFalling = nFalling;
    m_bFallingStartup = pFallingStartup->isChecked();
    m_strFallingEvent = pFallingEvent->currentText();
    m_strOwner = pOwner->text();
    return true;
}

void CRmonASetDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // A missing data source, owner or interval keeps the dialog open without a message.
    if (m_strDataSource.isEmpty() || m_strOwner.isEmpty() || m_strInterval.isEmpty())
        return;
    // Equal thresholds pass: falling 100 with rising 100 is accepted, falling 101 with rising 100
    // is refused.
    if (m_nFalling > m_nRising) {
        Message(QStringLiteral("上下の閾値が正しくありません。"));
        return;
    }
    // The RMON startup alarm can be rising, falling or either one; it has no value for neither, so
    // one check must be set.
    if (!m_bRisingStartup && !m_bFallingStartup) {
        Message(QStringLiteral("初回は、どちらか設定が必要です。"));
        return;
    }
    accept();
}
