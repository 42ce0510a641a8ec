/*
 * Gathers the panel viewer's command ids, timer intervals and Japanese interface texts as
 * compile-time constants, so that menus, dialogs and the view take them from one place. The
 * constants are inline, so each source file that includes them shares a single definition. The
 * texts are plain narrow strings and need decoding as UTF-8, not Latin-1, when turned into a
 * QString.
 */
#pragma once
// Texts, command ids and timer ids of the panel viewer.
namespace trovisres {

// Commands
inline constexpr int ID_FILE_OPEN = 57601;
// The first of a run of ids. The next id used above it is 57664, so 48 entries (57616 to 57663)
// fit before they collide with ID_APP_ABOUT.
inline constexpr int ID_FILE_MRU_FIRST = 57616;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_POLL_SETUP = 32777;
inline constexpr int ID_REFRESH = 32779;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_PORT_ENABLE = 32771;
inline constexpr int ID_PORT_DISABLE = 32772;
inline constexpr int ID_PORT_TRAFFIC = 32773;
inline constexpr int ID_PORT_INFO = 32775;

// Timers
inline constexpr int kViewTimerFirstMs = 500; // timer 101 after an initial update
// Counted from the end of a cycle: one that takes 40 ms makes the next begin 140 ms after it
// began. This is the engine's step, not the poll interval, which is in the settings.
inline constexpr int kViewTimerMs = 100;      // timer 101 after each poll cycle
inline constexpr int kPortTimerMs = 500;      // timer 106

// Menus
inline constexpr const char* kMenuFile = "ﾌｧｲﾙ(&F)";
// The ampersand marks the access key, here O; a literal ampersand would have to be doubled.
inline constexpr const char* kMenuOpen = "開く(&O)...";
inline constexpr const char* kMenuRecent = "最新のﾌｧｲﾙ";
inline constexpr const char* kMenuExit = "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)";
inline constexpr const char* kMenuSetup = "設定(&S)";
inline constexpr const char* kMenuView = "表示(&V)";
inline constexpr const char* kMenuRefresh = "リフレッシュ(&R)";
inline constexpr const char* kMenuToolBar = "ﾂｰﾙ ﾊﾞｰ(&T)";
inline constexpr const char* kMenuStatusBar = "ｽﾃｰﾀｽ ﾊﾞｰ(&S)";
inline constexpr const char* kMenuHelp = "ﾍﾙﾌﾟ(&H)";
inline constexpr const char* kMenuAbout = "ﾊﾞｰｼﾞｮﾝ情報(TROVIS) (&A)...";

// Status bar prompts
inline constexpr const char* kIdleText = "ﾍﾙﾌﾟを表示するには [F1] を押してください。";
inline constexpr const char* kPromptSetup = "ポーリング設定";
inline constexpr const char* kPromptRefresh = "リフレッシュ";
inline constexpr const char* kPromptOpen = "既存のﾌｧｲﾙを開く";

// Port menu 131
inline constexpr const char* kPortMenuControl = "ポート制御";
inline constexpr const char* kPortMenuEnable = "イネーブル";
inline constexpr const char* kPortMenuDisable = "ディスエーブル";
inline constexpr const char* kPortMenuInfo = "情報表示";
inline constexpr const char* kPortMenuTraffic = "ﾄﾗﾌｨｯｸ";

// Document template
inline constexpr const char* kAppTitle = "TROVIS";
// In Qt's filter syntax the parentheses hold the file pattern, so the label before them can change
// freely.
inline constexpr const char* kFileFilter = "TROVIS ﾌｧｲﾙ (*.trv)";

// Messages
inline constexpr const char* kAutoExistsFormat =
    "%1に作成したﾊﾟﾈﾙﾌｧｲﾙが存在します。\nこのﾌｧｲﾙを使用しますか？";
// %1 is the place QString::arg fills in, so a reworded text must keep it.
inline constexpr const char* kOpenFailedFormat = "%1 を開けません。";
inline constexpr const char* kUnknownSwitchFormat = "不明なスイッチ: %1";

// Version dialog 100
inline constexpr const char* kAboutCaption = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* kAboutText = "ORVALEパネル Version 4.10.0";

// Settings dialog 130
inline constexpr const char* kSetupCaption = "ポーリング設定";

// Automatic panel dialog 141
inline constexpr const char* kAutoCaption = "ﾊﾟﾈﾙﾃﾞｰﾀ作成中";
inline constexpr const char* kAutoCancel = "ｷｬﾝｾﾙ";
inline constexpr const char* kAutoCannotSend =
    "自動をパネル作成できません。（ＳＮＭＰリクエストを送信できないためです。）";

} // namespace trovisres
