/*
 * Lets the user choose a background picture, a zoom and a colour, and shows the result at once.
 * The public members are the input: they must be set before OnInitDialog, which builds the
 * controls from them. Choosing a file writes the path straight back, while zoom and colour text
 * return only in OnOK. Each change of file or colour text runs UpdatePreview, which also works out
 * the automatic colour that the button copies into the colour field.
 */
#include "manager/shell/CBackGrandSetup.h"

#include "common/dib/CDib.h"
#include "common/text/TextUtil.h"
#include "manager/shell/CBackGrandPreview.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cstdio>
#include <sstream>

using text::Q;

// Commas become blanks and three integers are read; a fourth word or a value outside 0..255 fails.
// "10, 20,30" gives 10, 20, 30, while "1,2,3,4" and "256,0,0" both give 255,255,255 and false. The
// outputs are set either way, so UpdatePreview can ignore the result.
bool CBackGrandSetup::ParseColor(const std::string& strText, int& r, int& g, int& b) {
    std::string text = strText;
    for (char& c : text)
        if (c == ',')
            c = ' ';
    std::istringstream in(text);
    int v[3];
    std::string rest;
    if ((in >> v[0] >> v[1] >> v[2]) && !(in >> rest)) {
        bool bRange = true;
        for (int x : v)
            bRange = bRange && x >= 0 && x <= 255;
        if (bRange) {
            r = v[0];
            g = v[1];
            b = v[2];
            return true;
        }
    }
    r = g = b = 255;
    return false;
}

CBackGrandSetup::CBackGrandSetup(QWidget* pParent) : QWidget(pParent) {}

void CBackGrandSetup::OnInitDialog() {
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    auto* pForm = new QFormLayout(this);
    m_pFile = new QComboBox(this);
    m_pFile->setObjectName(QStringLiteral("1006"));
    const QDir bitmap(QString::fromStdString(platform::ProgramPath("bitmap")));
    for (const QString& name : bitmap.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
            m_pFile->addItem(name);
    // The empty entry means no picture. It must stay last, because the selection below falls back
    // to count() - 1.
    m_pFile->addItem(QString());
    pForm->addRow(QStringLiteral("背景ファイル"), m_pFile);
    m_pScale = new QSlider(Qt::Horizontal, this);
    m_pScale->setObjectName(QStringLiteral("1003"));
    m_pScale->setRange(1, 10);
    m_pScale->setSingleStep(1);
    m_pScale->setPageStep(1);
    m_pScale->setTickPosition(QSlider::TicksBelow);
    pForm->addRow(QStringLiteral("倍率"), m_pScale);
    auto* pColorRow = new QHBoxLayout;
    m_pColor = new QLineEdit(this);
    m_pColor->setObjectName(QStringLiteral("1363"));
    auto* pAuto = new QPushButton(QStringLiteral("自動"), this);
    pAuto->setObjectName(QStringLiteral("1326"));
    pColorRow->addWidget(m_pColor);
    pColorRow->addWidget(pAuto);
    pForm->addRow(QStringLiteral("背景色"), pColorRow);
    m_pPreview = new CBackGrandPreview(this);
    pForm->addRow(m_pPreview);

    // The slider clamps to 1..10, so a stored 15 shows as 10 and OnOK reads back 10.
    m_pScale->setValue(m_nScale);
    m_pColor->setText(Q(m_strBackColor));
    // The entry whose name is the file part of the stored path (either separator).
    const size_t slash = m_strBackground.find_last_of("/\\");
    const std::string strFile =
        slash == std::string::npos ? m_strBackground : m_strBackground.substr(slash + 1);
    const int nIndex = m_pFile->findText(Q(strFile));
    m_pFile->setCurrentIndex(nIndex >= 0 ? nIndex : m_pFile->count() - 1);
    // Connected only after the initial values are in place: selecting the empty entry for a file
    // missing from the list would otherwise run OnSelectFile and clear the stored path.
    connect(m_pFile, &QComboBox::currentIndexChanged, this, &CBackGrandSetup::OnSelectFile);
    connect(pAuto, &QPushButton::clicked, this, &CBackGrandSetup::OnAutoColor);
    connect(m_pColor, &QLineEdit::textChanged, this, &CBackGrandSetup::UpdatePreview);
    UpdatePreview();
}

void CBackGrandSetup::OnSelectFile() {
    const std::string strFile = m_pFile->currentText().toStdString();
    m_strBackground = strFile.empty() ? std::string() : platform::ProgramPath("bitmap/" + strFile);
    UpdatePreview();
}

void CBackGrandSetup::UpdatePreview() {
    if (!m_bBuilt)
        return;
    char text[32];
    if (m_strBackground.empty()) {
        int r, g, b;
        ParseColor(m_pColor->text().toStdString(), r, g, b);
        m_pPreview->SetColor(QColor(r, g, b));
        std::snprintf(text, sizeof(text), "%d,%d,%d", r, g, b);
    } else {
        CDib dib;
        if (dib.Load(platform::OpenablePath(m_strBackground)))
            m_pPreview->SetImage(dib.Image());
        else
            m_pPreview->SetColor(Qt::white);
        // The automatic colour is the top left pixel of the picture as stretched; after a failed
        // load it is the white just set.
        const QColor corner = m_pPreview->Render().pixelColor(0, 0);
        std::snprintf(text, sizeof(text), "%d,%d,%d", corner.red(), corner.green(), corner.blue());
    }
    m_strAutoColor = text;
}

void CBackGrandSetup::OnAutoColor() {
    UpdatePreview();
    // With no picture this rewrites the typed colour in plain form: "1 2 3" becomes "1,2,3".
    m_pColor->setText(Q(m_strAutoColor));
}

void CBackGrandSetup::OnOK() {
    if (!m_bBuilt)
        return;
    m_nScale = m_pScale->value();
    m_strBackColor = m_pColor->text().toStdString();
}
