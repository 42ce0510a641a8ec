#pragma once
// Every message box of the manager goes through the viewers' helper, under the manager's caption,
// so that tests can answer them.
#include "common/viewergui/ViewerMessageBox.h"

// Shows text (plain text, never markup) and returns the button pressed; an empty caption means
// the manager's title.
int VirelMessageBox(QWidget* pParent, const QString& strText, unsigned nType = MB_OK,
                    const QString& strCaption = QString());

// Tests: answer every message box with this function instead of showing it; an empty
// function shows them again.
using VirelMessageBoxAnswer = ViewerMessageBoxAnswer;
void SetVirelMessageBoxAnswer(VirelMessageBoxAnswer answer);
