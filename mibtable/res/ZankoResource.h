/*
 * Collects the command ids, the polling period and the texts shown to the user as compile-time
 * constants, so every source that includes it uses the same values. Qt reads these narrow strings
 * as UTF-8, so the source must stay in that encoding. Ids must remain distinct, and texts
 * containing %1 need that marker for QString::arg.
 */
#pragma once
// Command ids, menu texts and strings of the MIB table viewer.

namespace zankores {

// Commands
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_MRU_FIRST = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_PERIODIC = 32771;
inline constexpr int ID_REFRESH = 32772;
inline constexpr int ID_SETUP = 32773;
inline constexpr int ID_FILE_OUTPUT = 32775;
inline constexpr int ID_MIB_HELP = 32778;

// Status pane 101 and polling timer 1234
inline constexpr int ID_PANE_STATUS = 101;
inline constexpr int ID_TIMER_POLL = 1234;
// The view's timer uses this period for its steps, not for requests: a step only sends when a
// request is due, so a 30 s interval spans about 60 steps.
inline constexpr int kPollPeriodMs = 500;

// Menu 128
inline constexpr const char* kMenuFile = "ﾌｧｲﾙ(&F)";
// In Qt menu texts "&" marks the access key. The five menus use F, E, V, S and H; a new one needs
// a free letter.
inline constexpr const char* kMenuEdit = "編集(&E)";
inline constexpr const char* kMenuView = "表示(&V)";
inline constexpr const char* kMenuSetup = "設定(&S)";
inline constexpr const char* kMenuHelp = "ﾍﾙﾌﾟ(&H)";
inline constexpr const char* kItemFileOutput = "ﾌｧｲﾙ出力(&S)";
inline constexpr const char* kItemExit = "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)";
inline constexpr const char* kItemCopy = "ｺﾋﾟｰ(&C)";
inline constexpr const char* kItemMibHelp = "MIB解説(&H)";
inline constexpr const char* kItemToolBar = "ﾂｰﾙ ﾊﾞｰ(&T)";
inline constexpr const char* kItemStatusBar = "ｽﾃｰﾀｽ ﾊﾞｰ(&S)";
inline constexpr const char* kItemPeriodic = "定期更新(&P)";
inline constexpr const char* kItemRefresh = "更新(&R)";
inline constexpr const char* kItemSetup = "設定(&S)";
inline constexpr const char* kItemAbout = "ﾊﾞｰｼﾞｮﾝ情報(ZANKO) (&A)...";
inline constexpr const char* kItemFileOutputStart = "ﾌｧｲﾙ出力開始";
inline constexpr const char* kItemFileOutputStopFormat = "ﾌｧｲﾙ出力停止(%1)";

// Strings
inline constexpr const char* kStrStatusPaneWidth = "1999/12/31 11:11:11更新"; // 101
inline constexpr const char* kAboutCaption = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* kAboutText = "ORVALE MIBテーブル Version 4.10.0";
inline constexpr const char* kFileFilter = "ZANKO ﾌｧｲﾙ (*.zko);;すべて(*.*) (*)";
// Two semicolons separate the filters, and Qt takes the pattern from the last parentheses of each;
// the earlier "(*.txt)" is only part of the label.
inline constexpr const char* kDumpFilter = "TEXT File (*.txt) (*.txt);;すべて(*.*) (*)";
// Relative name; the view resolves it through platform::ProgramPath before offering it in the save
// dialog.
inline constexpr const char* kDumpDefaultName = "dump/dump.txt";
inline constexpr const char* kOpenFailedFormat = "%1 を開けません。";
inline constexpr const char* kMibHelpCaption = "MIB解説";
// %1 receives the keyword that was looked up, already cut before its index.
inline constexpr const char* kMibHelpNoEntry = "%1 の解説はありません。";
inline constexpr const char* kUnknownSwitchFormat = "不明なスイッチ: %1";

// Settings dialog 131
inline constexpr const char* kSetupCaption = "設定";
inline constexpr const char* kSetupAddress = "ＩＰアドレス";
inline constexpr const char* kSetupPollInt = "ポーリング周期";
inline constexpr const char* kSetupRetry = "リトライ";
inline constexpr const char* kSetupTimeout = "タイムアウト";
inline constexpr const char* kSetupMode = "SNMPモード";
inline constexpr const char* kSetupComOrUser = "Community/User";
inline constexpr const char* kSetupPassword = "Password";
inline constexpr const char* kUnitSeconds = "秒";
inline constexpr const char* kUnitTimes = "回";
inline constexpr const char* kButtonOk = "設定";
inline constexpr const char* kButtonCancel = "取消";

} // namespace zankores
