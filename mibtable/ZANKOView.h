#pragma once
// The list of the main window: name and value rows, or one row per index of a table. Its timer
// drives the document's polling step; it carries the commands on the list.
#include "mibtable/ZANKODoc.h"

#include <QTableWidget>
#include <QTimer>

class CZANKOView : public QTableWidget, public CZANKODocView {
    Q_OBJECT
public:
    CZANKOView(CZANKODoc& doc, QWidget* pParent = nullptr);
    ~CZANKOView() override;

    // Clears the list and starts the polling timer (after a document was opened or made).
    void OnInitialUpdate();
    void OnUpdate(int nHint) override;

    // Command handlers and their enabled states.
    void OnRefresh();
    void OnPeriodic();
    void OnEditCopy();
    void OnFileOutput();
    void OnMibHelp();
    void OnColumnClick(int nColumn);
    bool CanRequest() const; // agent address and objects both given
    bool CanCopy() const;
    bool CanMibHelp() const;

    // The MIB help shows the description of the word before the first ".", blank, tab or line
    // feed of text.
    static QString HelpKeyword(const QString& text);
    void ShowMibHelp(const QString& keyword);

    CZANKODoc& m_doc;
    QTimer m_timer; // 1234

signals:
    void Stepped(); // after each polling step, for the status pane and the commands

private:
    void FitColumn(int nColumn, const QString& text, int nMax);
};
