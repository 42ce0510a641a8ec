/*
 * Edits a bus or ring segment in a dialog and works out the tap positions of a new one. DoModal
 * fills the widgets from the public members and ReadFields brings the editable ones back. OnOK
 * then either changes the existing segment under its old name or hands the document a body from
 * MakeTapBody. Taps are laid out here only when adding; a change passes the m_bRelayout flag on
 * instead.
 */
#include "manager/shell/CAddModTap.h"

#include "common/viewergui/RunDialog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/DialogButtons.h"
#include "manager/shell/SymbolDialogRows.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Three numbers of at most 11 characters make 40 characters with the keyword and blanks, so the
// buffer holds any line uncut.
void AppendTap(std::string& body, int i, int32_t x, int32_t y) {
    char line[64];
    std::snprintf(line, sizeof(line), "\nTAP %d %d %d", i, x, y);
    body += line;
}

} // namespace

std::string CAddModTap::MakeTapBody(const std::string& strKind, int nTaps, int32_t x, int32_t y) {
    std::string body = "\n{";
    // Every kind other than "RING" takes the bus layout.
    if (strKind == "RING") {
        const double pi = 3.1415926535;
        // Gives each tap 64 units of the circumference: 10 taps make 640 / 2 pi, a radius of about
        // 101.86. The fraction is kept for the positions; the margin test below uses the whole
        // number 101.
        const double r = (nTaps * 64) / (2.0 * pi);
        const int32_t nRadius = static_cast<int32_t>(r);
        int32_t cx = x;
        int32_t cy = y;
        // Moves the centre until the ring's left and top edges are at 64 or more: radius 101 with
        // x at 100 gives cx 165.
        while (cx - nRadius < 64)
            ++cx;
        while (cy - nRadius < 64)
            ++cy;
        for (int i = 0; i < nTaps; ++i) {
            // Adding pi puts tap 0 at the left end of the ring. With no taps the loop does not
            // run, so the division by nTaps is never reached.
            const double a = i * (2 * pi / nTaps) + pi;
            AppendTap(body, i, static_cast<int32_t>(std::cos(a) * r) + cx,
                      static_cast<int32_t>(std::sin(a) * r) + cy);
        }
    } else {
        int32_t px = x;
        int32_t py = y;
        int32_t step = 64;
        for (int i = 0; i < nTaps; ++i) {
            AppendTap(body, i, px, py);
            // Rows hold ten taps and run back and forth. From x 0, tap 9 is at 576; the step out
            // to 640 and the reversed step after it cancel, so tap 10 is again at 576, 96 lower,
            // and tap 11 at 512.
            if ((i + 1) % 10 == 0) {
                px += step;
                step = -step;
                py += 96;
            }
            px += step;
        }
    }
    body += "\n}\n";
    return body;
}

CAddModTap::CAddModTap(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("BUS/RING"));
    auto* pForm = new QFormLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1010"));
    pForm->addRow(QStringLiteral("名称"), m_pName);
    m_pKind = new QLineEdit(this);
    m_pKind->setObjectName(QStringLiteral("1012"));
    m_pKind->setReadOnly(true);
    pForm->addRow(QStringLiteral("種別"), m_pKind);
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("1016"));
    pForm->addRow(QStringLiteral("アドレス"), m_pAddress);
    m_pTapCount = new QComboBox(this);
    m_pTapCount->setObjectName(QStringLiteral("1017"));
    m_pTapCount->setEditable(true);
    m_pTapCount->setInsertPolicy(QComboBox::NoInsert);
    m_pTapCount->addItems({QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("20"),
                           QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")});
    pForm->addRow(QStringLiteral("TAP数"), m_pTapCount);
    m_pRelayout = new QCheckBox(QStringLiteral("再配置する。"), this);
    m_pRelayout->setObjectName(QStringLiteral("1181"));
    pForm->addRow(m_pRelayout);
    pForm->addRow(MakeSetCancelButtons(
        this, [this] { OnOK(); }, &m_pOk));
    // textEdited fires for typing but not for setText, so DoModal has to set the button's first
    // state itself.
    connect(m_pName, &QLineEdit::textEdited, this, &CAddModTap::OnChangeName);
}

int CAddModTap::DoModal() {
    if (!m_pDoc && GetVirelApp())
        m_pDoc = &GetVirelApp()->GetDocument();
    m_pName->setText(QString::fromStdString(m_strName));
    m_pKind->setText(QString::fromStdString(m_strKind));
    m_pAddress->setText(QString::fromStdString(m_strAddress));
    m_pRelayout->setChecked(m_bRelayout);
    if (m_strName.empty())
        m_pOk->setEnabled(false);
    else
        m_strOldName = m_strName;
    if (m_bAdd) {
        m_pRelayout->hide();
    } else {
        // An existing segment's count comes from the document and is for display; the box is
        // disabled below.
        if (m_pDoc)
            m_strTapCount = std::to_string(m_pDoc->GetTapCount(m_strName));
        m_pTapCount->setEnabled(false);
    }
    m_pTapCount->setEditText(QString::fromStdString(m_strTapCount));
    return RunDialog(*this);
}

void CAddModTap::ReadFields() {
    m_strName = m_pName->text().toStdString();
    m_strAddress = m_pAddress->text().toStdString();
    m_strTapCount = m_pTapCount->currentText().toStdString();
    m_bRelayout = m_pRelayout->isChecked();
}

void CAddModTap::OnChangeName() {
    ReadFields();
    m_pOk->setEnabled(!m_strName.empty());
}

void CAddModTap::OnOK() {
    ReadFields();
    if (RefuseForbiddenName(this, m_strName))
        return;
    if (m_strName.empty() || !m_pDoc)
        return;
    if (!m_bAdd) {
        if (!m_pDoc->ModifyBusRing(m_strOldName, m_strName, m_bRelayout, m_strAddress)) {
            VirelMessageBox(this, QStringLiteral("名前の変更に失敗しました。"));
            return;
        }
        accept();
        return;
    }
    // Text without a leading number gives 0, and the body is then a pair of braces with no TAP
    // line.
    const int nTaps = std::atoi(m_strTapCount.c_str());
    m_strBody = MakeTapBody(m_strKind, nTaps, m_x, m_y);
    // The dialog stays open on a refusal, and the log line is written only once the segment is in
    // the document.
    if (!m_pDoc->AddBusRing(m_strKind, m_strName, m_strAddress, m_strBody)) {
        VirelMessageBox(this, QStringLiteral("重複した名前があります。"));
        return;
    }
    m_pDoc->AddEventLog(0, 1, m_strName, m_strKind + "追加");
    accept();
}
