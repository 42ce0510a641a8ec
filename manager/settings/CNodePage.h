#pragma once
// A page of the node property sheet. Its controls are built the first time it is shown;
// on OK only pages that were built apply their values.
#include <QWidget>

class CNodeNetwork;

class CNodePage : public QWidget {
public:
    using QWidget::QWidget;

    // Builds and fills the page once.
    void Create() {
        if (m_bCreated)
            return;
        m_bCreated = true;
        OnInitDialog();
    }
    bool IsCreated() const { return m_bCreated; }

    // Leaving the page; false keeps it shown.
    virtual bool OnKillActive() { return true; }
    // Writes the page's values into the node.
    virtual void OnOK() {}

    CNodeNetwork* m_pNode = nullptr;

protected:
    virtual void OnInitDialog() = 0;

private:
    bool m_bCreated = false;
};
