#pragma once
// "ＭＡＰ背景設定": the background picture, its zoom and the background colour, with a preview.
#include <QWidget>

#include <string>

class QComboBox;
class QLineEdit;
class QSlider;
class CBackGrandPreview;

class CBackGrandSetup : public QWidget {
public:
    explicit CBackGrandSetup(QWidget* pParent = nullptr);
    void OnInitDialog();
    void OnOK();
    void OnSelectFile();
    void OnAutoColor();
    bool IsBuilt() const { return m_bBuilt; }
    // "r,g,b" from a colour text (commas and blanks separate three numbers); false and
    // 255,255,255 when it does not parse.
    static bool ParseColor(const std::string& strText, int& r, int& g, int& b);
    // The colour the preview shows now as "%d,%d,%d".
    const std::string& GetAutoColor() const { return m_strAutoColor; }
    // Redraws the preview and updates the automatic colour.
    void UpdatePreview();

    std::string m_strBackground; // full path, empty for none
    int m_nScale = 1;
    std::string m_strBackColor = "255,255,255";

private:
    bool m_bBuilt = false;
    std::string m_strAutoColor;
    QComboBox* m_pFile = nullptr;
    QSlider* m_pScale = nullptr;
    QLineEdit* m_pColor = nullptr;
    CBackGrandPreview* m_pPreview = nullptr;
};
