/*
 * Keeps the numbers and texts that the viewer's windows share, so code refers to them by name.
 * Command ids key the frame's command table and must therefore differ from each other. The main
 * frame decodes its texts with QString::fromUtf8, so this source has to stay UTF-8. In menu texts
 * the character after & is the access key.
 */
#pragma once
// Command ids, menu texts and strings of the traffic graph viewer.

namespace trafficres {

// Commands
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
// First id of a run: the frame gives entry n, counted from zero, this value plus n, so the third
// file gets 57618. There is room for 48 entries, up to 57663, before the run would meet
// ID_APP_ABOUT.
inline constexpr int ID_FILE_MRU_FIRST = 57616;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_SAVE_DATA = 32771;
inline constexpr int ID_POLL_SETUP = 32773;
inline constexpr int ID_SAVE_IMAGE = 32776;

// The chart control's id and the polling timer
inline constexpr int IDC_CHART = 1;
inline constexpr int ID_TIMER_POLL = 101;
// In milliseconds; a timer with this period ticks at most ten times a second.
inline constexpr int kPollPeriodMs = 100;

// Menu 128
inline constexpr const char* kMenuFile = "ﾌｧｲﾙ(&F)";
inline constexpr const char* kMenuEdit = "編集(&E)";
inline constexpr const char* kMenuView = "表示(&V)";
inline constexpr const char* kMenuHelp = "ﾍﾙﾌﾟ(&H)";
// Access keys need to differ only within one menu: S here does not clash with S of the status bar
// item, which sits in the view menu. Recent files add digits to this menu's keys.
inline constexpr const char* kItemSaveData = "ﾃﾞｰﾀ保存(&S)";
inline constexpr const char* kItemSaveImage = "グラフ画像保存(&B)";
inline constexpr const char* kItemExit = "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)";
inline constexpr const char* kItemPollSetup = "ポーリング設定(&P)";
inline constexpr const char* kItemToolBar = "ﾂｰﾙ ﾊﾞｰ(&T)";
inline constexpr const char* kItemStatusBar = "ｽﾃｰﾀｽ ﾊﾞｰ(&S)";
inline constexpr const char* kItemAbout = "ﾊﾞｰｼﾞｮﾝ情報(traffic) (&A)...";

// Strings
inline constexpr const char* kAboutCaption = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* kAboutText = "ORVALE traffic Version 4.10.0";
// Qt file dialog syntax: ";;" separates the entries and the last parentheses of each hold the
// pattern. The earlier parentheses are part of the visible label, so a change of extension has to
// be made in both.
inline constexpr const char* kFileFilter = "Traffi ﾌｧｲﾙ (*.trf) (*.trf);;すべて(*.*) (*)";
// %1 is a QString::arg placeholder and has to survive any rewording.
inline constexpr const char* kOpenFailedFormat = "%1 を開けません。";
inline constexpr const char* kUnknownSwitchFormat = "不明なスイッチ: %1";
inline constexpr const char* kStatusReady = "レディ";
inline constexpr const char* kUntitled = "無題";

// Chart
inline constexpr const char* kXAxisText = "取得日時";

// Events
inline constexpr const char* kEventFailed = "収集失敗";
inline constexpr const char* kEventSucceeded = "収集成功";
inline constexpr const char* kEventReset = "対象がリセットされた可能性があります。";
inline constexpr const char* kTextNoAnswer = "応答なし";
inline constexpr const char* kTextTooBig = "サイズ超過";
inline constexpr const char* kTextNoSuchName = "指定ＭＩＢ値なし";
inline constexpr const char* kTextAgentError = "エージェントエラー";
inline constexpr const char* kTextInternalError = "内部エラー";
inline constexpr const char* kTextNoUpTime = "sysUpTime.0アクセスエラー:";
inline constexpr const char* kTextGetError = "ＭＩＢ ＧＥＴエラー:";

// Data export
inline constexpr const char* kCsvFilter = "トラフィックログ(*.CSV) (*.csv);;すべてのファイル (*)";
inline constexpr const char* kCsvTimeTitle = "収集日時";
// Unlike the two filters above, this one has no entry for all files.
inline constexpr const char* kImageFilter = "Bitmap Files (*.bmp) (*.bmp)";
inline constexpr const char* kImageCaption = "グラフを画像保存";

// Event list columns, padded as the list shows them
inline constexpr const char* kColumnTime = "発生日時                ";
// The trailing spaces are part of the heading text, so trimming the literal changes what it holds.
inline constexpr const char* kColumnKind = "イベント種別      ";
inline constexpr const char* kColumnText = "イベント内容                         ";

// Polling settings dialog 132
inline constexpr const char* kSetupCaption = "ポーリング設定";
inline constexpr const char* kSetupAddress = "IPアドレス";
inline constexpr const char* kSetupPollInt = "ポーリング間隔";
inline constexpr const char* kSetupRetry = "リトライ";
inline constexpr const char* kSetupTimeout = "タイムアウト";
inline constexpr const char* kSetupMode = "SNMPモード";
inline constexpr const char* kSetupComOrUser = "Community/User";
inline constexpr const char* kSetupPassword = "Password";
inline constexpr const char* kSetupPause = "一時停止する。";
inline constexpr const char* kSetupAutoScale = "Y軸自動スケール";
inline constexpr const char* kSetupZeroBase = "Y軸０ベース固定";
inline constexpr const char* kSetupYMin = "Y軸最小値";
inline constexpr const char* kSetupYMax = "Y軸最大値";
inline constexpr const char* kSetupXMax = "X軸データ数";
// The limits 100 and 3000 are written into the sentence rather than filled in, so a change of the
// accepted range has to be repeated here by hand.
inline constexpr const char* kSetupXMaxRange =
    "X軸データ数は 100 から 3000 の間で入力してください。";
inline constexpr const char* kUnitSeconds = "秒";
inline constexpr const char* kUnitTimes = "回";
inline constexpr const char* kButtonOk = "設定";
inline constexpr const char* kButtonCancel = "取消";

} // namespace trafficres
