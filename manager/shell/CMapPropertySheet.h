#pragma once
// "ＭＡＰプロパティ": the map's general, background and log and notification pages. Pages are
// built when first shown and only those apply on OK.
#include <QDialog>

class CBackGrandSetup;
class CMapGenProperty;
class CMapLogNotfyProperty;
class CVIRELDoc;
class QTabWidget;

class CMapPropertySheet : public QDialog {
public:
    CMapPropertySheet(CVIRELDoc& doc, QWidget* pParent = nullptr);
    ~CMapPropertySheet() override;

    // The map canvas's command: copies the document into the pages, runs the sheet and on
    // OK applies it. Returns IDOK or IDCANCEL.
    static int Run(CVIRELDoc& doc, QWidget* pParent = nullptr);

    // The document's members into the page members.
    void LoadFromDocument();
    int DoModal();
    // The shown pages' members back into the document, then the receivers, the modified
    // flag and the event.
    void ApplyToDocument();

    CMapGenProperty* GeneralPage() const { return m_pGeneral; }
    CBackGrandSetup* BackgroundPage() const { return m_pBackground; }
    CMapLogNotfyProperty* LogPage() const { return m_pLog; }
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    void OnPageShown(int nIndex);
    void OnOK();

    CVIRELDoc& m_doc;
    QTabWidget* m_pTabs = nullptr;
    CMapGenProperty* m_pGeneral = nullptr;
    CBackGrandSetup* m_pBackground = nullptr;
    CMapLogNotfyProperty* m_pLog = nullptr;
};
