#pragma once
// The icons of the notification area: one record per icon id with its tip and balloon. A left
// click or double click and the icon's menu item "表示" send the owner's command. Where the
// desktop has no tray the records still exist (and tests read them), nothing is shown.
#include <QIcon>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QMenu;
class QSystemTrayIcon;

class CSysTrayIcon : public QObject {
public:
    // Field sizes of the tip, balloon title and balloon text in CP932 bytes (with room for the
    // terminator of the original fields).
    static constexpr size_t kTipBytes = 127;
    static constexpr size_t kTitleBytes = 63;
    static constexpr size_t kTextBytes = 255;

    CSysTrayIcon();
    ~CSysTrayIcon() override;

    void SetOwner(std::function<void(int)> sendCommand, int nCommandId);
    bool AddIcon(const QIcon& icon, int nId, const std::string& strTip);
    bool ShowIcon(int nId);
    bool SetTip(int nId, const std::string& strTip);
    bool ShowBalloon(int nId, const std::string& strTitle, const std::string& strText,
                     int nInfoFlags, int nSeconds);
    bool RemoveIcon(int nId);

    // The texts of a record (empty for an unknown id).
    std::string GetTip(int nId) const;
    std::string GetLastBalloonText(int nId) const;
    static bool IsTrayAvailable();
    // The icon of a record (nullptr for an unknown id).
    QSystemTrayIcon* GetSystemIcon(int nId) const;

    // Sends the owner's command (left click, double click and the menu's "表示").
    virtual void OnLButtonDblClk(int nId);

private:
    struct tagRecord {
        std::unique_ptr<QMenu> pMenu; // outlives the icon that shows it
        std::unique_ptr<QSystemTrayIcon> pIcon;
        std::string strTip;
        std::string strLastBalloon;
        bool bShown = false;
    };
    tagRecord* Find(int nId);
    const tagRecord* Find(int nId) const;

    std::map<int, tagRecord> m_records;
    std::function<void(int)> m_sendCommand;
    int m_nCommandId = 0;
};
