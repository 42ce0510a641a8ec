#pragma once
// The frame of the RMON row dialogs: controls by id, "設定" (1) and "取消" (2), and the modal
// run that goes through the probe screen's row-dialog runner.
#include <QDialog>
#include <QString>

#include <map>

class QVBoxLayout;

class CRmonRowDlg : public QDialog {
public:
    explicit CRmonRowDlg(QWidget* pParent);

    // IDOK or IDCANCEL.
    int DoModal();

    QWidget* Control(int nId) const;
    template <class T> T* Control(int nId) const { return qobject_cast<T*>(Control(nId)); }

    // Reads the controls (true) or sets them (false); false when a value is refused (the
    // message has been shown).
    virtual bool UpdateData(bool bSave) = 0;

protected:
    // Called once before the dialog is shown.
    virtual void OnInitDialog() { UpdateData(false); }
    virtual void OnOK();
    void AddControl(int nId, QWidget* pWidget) { m_controls[nId] = pWidget; }
    // The rows of the dialog go here; the buttons follow them.
    QVBoxLayout* Body() const { return m_pBody; }
    // Message box of the manager; returns the button pressed.
    int Message(const QString& strText) const;
    // An unsigned integer edit; false (with the platform's message) when it is none or out of
    // [nMin, nMax].
    bool ReadUnsigned(int nId, unsigned& nValue, unsigned nMin = 0, unsigned nMax = 0xffffffffu);

private:
    QVBoxLayout* m_pBody = nullptr;
    std::map<int, QWidget*> m_controls;
    bool m_bInitialised = false;
};
