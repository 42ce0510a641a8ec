#pragma once
// "イベントログ詳細": one event of the map's event log in full, with steps to its older and newer
// neighbours (optionally of the same node) and the distance in time from the event first shown.
#include "manager/model/CEventLog.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CVIRELDoc;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CEventDispDlg : public QDialog {
public:
    explicit CEventDispDlg(QWidget* pParent = nullptr);
    int DoModal();

    // The event list's detail command.
    static void Run(CVIRELDoc& doc, const CEventLog& entry);

    // The readable event text (lines separated by CR LF).
    static std::string MakeEventText(const CEventLog& entry);
    // "%D日%H時間%M分%S秒" of the distance between two times.
    static std::string FormatDistance(int64_t tFrom, int64_t tTo);

    // "通知登録": opens the notification rule editor for the event shown and stores the rule.
    // The program installs it; without one the button stays disabled.
    using RuleRegistrar =
        std::function<void(QWidget* pParent, CVIRELDoc& doc, const CEventLog& entry)>;
    static void SetRuleRegistrar(RuleRegistrar registrar);

    void OnPrevious();
    void OnNext();
    void OnSameNode();

    CVIRELDoc* m_pDoc = nullptr;
    const CEventLog* m_pBaseEvent = nullptr;
    // The event shown now (the base event at start).
    const CEventLog* m_pCurrent = nullptr;

private:
    void Step(int nDirection);
    void FillFields();
    void UpdateButtons();
    // The event list may drop entries while the dialog is open.
    bool IsLive(const CEventLog* pEntry) const;

    CEventLog m_base;
    CEventLog m_current;
    QLineEdit* m_pTime = nullptr;
    QLineEdit* m_pDistance = nullptr;
    QLineEdit* m_pLevel = nullptr;
    QLineEdit* m_pType = nullptr;
    QLineEdit* m_pNode = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    QCheckBox* m_pSameNode = nullptr;
    QPushButton* m_pPrevious = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pRegister = nullptr;
};
