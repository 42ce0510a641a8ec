/*
 * Passes the manager's message boxes and their test answer on to the viewers' helper, filling in
 * the title where the caption is empty.
 */
#include "manager/widgets/VirelMessageBox.h"

#include "manager/res/VirelResource.h"

#include <utility>

void SetVirelMessageBoxAnswer(VirelMessageBoxAnswer answer) {
    SetViewerMessageBoxAnswer(std::move(answer));
}

int VirelMessageBox(QWidget* pParent, const QString& strText, unsigned nType,
                    const QString& strCaption) {
    const QString caption = strCaption.isEmpty() ? QString::fromUtf8(kAppTitle) : strCaption;
    return ViewerMessageBox(pParent, strText, nType, caption);
}
