/*
 * Offers the definition files of one program folder together with an index, and keeps the choice
 * in m_strFileName and m_strIndex. OnInitDialog reads m_nMode and both strings to fill and preset
 * the controls, so callers set them before DoModal. Only the OK button copies the controls back
 * through TakeData; cancelling leaves the presets as they were.
 */
#include "manager/logs/CTrafSelect.h"

#include "common/viewergui/RunDialog.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CTrafSelect::CTrafSelect(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("グラフ　ファイル選択"));
}

int CTrafSelect::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

// Mode 0 lists "zko" files of "ZANKO", any other value "trf" files of "traffic". Files that are
// not writable are left out. The suffix is what follows the last dot, so "a.b.TRF" counts as a
// graph file.
std::vector<std::string> CTrafSelect::ListFiles(int nMode) {
    const bool bGraph = nMode != 0;
    const QString folder =
        QString::fromStdString(platform::ProgramFolderPath(bGraph ? "traffic" : "ZANKO"));
    const QString suffix = bGraph ? QStringLiteral("trf") : QStringLiteral("zko");
    std::vector<std::string> names;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries)
        if (info.suffix().compare(suffix, Qt::CaseInsensitive) == 0 && info.isWritable())
            names.push_back(info.fileName().toStdString());
    return names;
}

void CTrafSelect::OnInitDialog() {
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout();
    m_pFiles = new QComboBox(this);
    m_pFiles->setObjectName(QStringLiteral("1144"));
    m_pIndex = new QComboBox(this);
    m_pIndex->setObjectName(QStringLiteral("1127"));
    // Editable, so that an index outside the offered 0 to 6 can be typed.
    m_pIndex->setEditable(true);
    for (int i = 0; i <= 6; ++i)
        m_pIndex->addItem(QString::number(i));
    pForm->addRow(QStringLiteral("定義ファイル"), m_pFiles);
    pForm->addRow(QStringLiteral("インデックス"), m_pIndex);
    pLayout->addLayout(pForm);
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pOk = pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    pOk->setObjectName(QStringLiteral("1"));
    QPushButton* pCancel =
        pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    pCancel->setObjectName(QStringLiteral("2"));
    pLayout->addWidget(pButtons);
    connect(pOk, &QPushButton::clicked, this, [this] {
        TakeData();
        accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (m_nMode == 0)
        setWindowTitle(QStringLiteral("MIB取得項目選択"));
    for (const std::string& name : ListFiles(m_nMode))
        m_pFiles->addItem(QString::fromStdString(name));
    // The preset name picks the first entry that begins with it.
    int nSel = -1;
    // An empty preset would match every entry, hence the test. The loop ends at the first hit:
    // "cpu" selects "CPU1.trf" if that comes first. Without a hit the box stays unselected.
    if (!m_strFileName.isEmpty())
        for (int i = 0; i < m_pFiles->count() && nSel < 0; ++i)
            if (m_pFiles->itemText(i).startsWith(m_strFileName, Qt::CaseInsensitive))
                nSel = i;
    m_pFiles->setCurrentIndex(nSel);
    m_pIndex->setCurrentText(m_strIndex);
}

void CTrafSelect::TakeData() {
    // Nothing selected yields an empty name, which callers can tell from a chosen file.
    m_strFileName = m_pFiles->currentIndex() >= 0 ? m_pFiles->currentText() : QString();
    m_strIndex = m_pIndex->currentText();
}
