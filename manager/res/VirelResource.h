/*
 * Gives names to the numbers and texts that the manager's menus, actions and windows share. The
 * constants are inline constexpr, so each including source file can use them without a separate
 * definition. The menu tables in MenuItems.h and MapMenu.cpp write the same command numbers as
 * plain literals, so a number changed here has to be changed there as well, or the menu would send
 * an id that no longer matches its name.
 */
#pragma once
// Command ids, control ids and fixed texts of the manager. Commands keep the numbers the menus,
// context menus and tool bar route by.

// Framework commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
// Recent-file ids count up from here; ID_EDIT_CLEAR at 57632 leaves room for sixteen, 57616 to
// 57631.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// Application commands.
inline constexpr int ID_COPYING = 32815;
inline constexpr int ID_HOMEPAGE = 32816;
inline constexpr int ID_MIBTOOL = 32817;
inline constexpr int ID_SYSTEM_SETTINGS = 32819;
inline constexpr int ID_POLLING_METHODS = 32820;
inline constexpr int ID_CHECK_UPDATE = 32823;
inline constexpr int ID_TRAF_CONF = 32842;
inline constexpr int ID_SNMPV3_USERS = 32844;

// Event list commands.
inline constexpr int ID_LOG_SAVE = 32761;
inline constexpr int ID_LOG_DETAIL = 32836;

// Map canvas commands the tree view starts.
inline constexpr int ID_NODE_STATE = 32788;
// Map canvas editing.
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_ADD_TAP = 32771;
inline constexpr int ID_DELETE_TAP = 32772;
// The line sub-menus of nodes, taps, WANs and subnets all send this id and ID_DISCONNECT_LINE, so
// the id does not say which kind of object was picked.
inline constexpr int ID_CONNECT_LINE = 32781;
inline constexpr int ID_DISCONNECT_LINE = 32794;
inline constexpr int ID_GRID_ALIGN = 32808;
// User tools count up from 33000, so n = 5 would give this id and n = 6 that of ID_IF_MIB; n from
// 0 to 4 stays clear of both.
inline constexpr int ID_COPY_MAP_IMAGE = 33005;
// Map canvas node and map commands.
inline constexpr int ID_MAP_PROPERTIES = 32773;
inline constexpr int ID_NEW_NODE = 32774;
inline constexpr int ID_NEW_WAN = 32775;
inline constexpr int ID_NEW_BUS = 32776;
inline constexpr int ID_NEW_RING = 32777;
inline constexpr int ID_NEW_SUBNET = 32778;
inline constexpr int ID_TAP_PROPERTIES = 32779;
inline constexpr int ID_WAN_PROPERTIES = 32780;
inline constexpr int ID_ACKNOWLEDGE = 32782;
inline constexpr int ID_PANEL_VIEW = 32783;
inline constexpr int ID_GRAPH_VIEW = 32784;
inline constexpr int ID_PING = 32785;
inline constexpr int ID_MIB_BROWSER = 32786;
inline constexpr int ID_REPOLL = 32787;
inline constexpr int ID_NODE_PROPERTIES = 32789;
inline constexpr int ID_SUBNET_PROPERTIES = 32790;
inline constexpr int ID_DISCOVERY = 32792;
inline constexpr int ID_TELNET = 32793;
inline constexpr int ID_PAUSE_POLLING = 32796;
inline constexpr int ID_WEB = 32797;
inline constexpr int ID_FTP = 32798;
// The list goes by use, not by number: 32762 lies next to ID_LOG_SAVE at 32761, so a new id has to
// be checked against the whole header.
inline constexpr int ID_MIB_SET = 32762;
inline constexpr int ID_MIB_TABLE_VIEW = 32809;
inline constexpr int ID_RMON = 32810;
inline constexpr int ID_HR_MIB = 32831;
inline constexpr int ID_PRINTER_MIB = 32832;
inline constexpr int ID_UPS_MIB = 32833;
inline constexpr int ID_SNMPV3_MIB = 32834;
inline constexpr int ID_IF_MIB = 33006;
// Document screens.
inline constexpr int ID_NODE_FINDER = 32821;
inline constexpr int ID_ADDRESS_LIST = 32824;
inline constexpr int ID_LOG_CHART = 32825;
inline constexpr int ID_BUSINESS_HOURS = 32843;
inline constexpr int ID_POLLING_LIST = 33010;
inline constexpr int ID_POLLING_GRAPH = 33011;
// User tools of the node menus: 33000 + n.
inline constexpr int ID_USER_TOOL_BASE = 33000;

// Frame.
inline constexpr int ID_TRAY_OPEN = 1227;
inline constexpr int ID_INDICATOR_STATUS = 116;
inline constexpr int IDR_MAINFRAME = 121;

// Tree view controls.
inline constexpr int IDC_MAP_TABS = 102;
inline constexpr int IDC_MAP_TREE = 105;

// Texts.
inline constexpr const char* kAppTitle = "ORVALEﾏﾈｰｼﾞｬ";
inline constexpr const char* kWindowTitle = "ORVALE";
// Half-width katakana takes three bytes a character in UTF-8, so the byte length is not the shown
// width. The pattern has to name the same ending as kFileExtension.
inline constexpr const char* kFileFilter = "ORVALE ﾌｧｲﾙ (*.vrm)";
inline constexpr const char* kFileExtension = ".vrm";
inline constexpr const char* kUntitled = "無題";
inline constexpr const char* kStatusInitial = "正常=0000 異常=0000                         ";
inline constexpr const char* kTrayTip = "ORVALE";
inline constexpr const char* kSocketInitFailed = "Windows ｿｹｯﾄの初期化に失敗しました。";
inline constexpr const char* kAskCloseMap = "MAPを閉じますか？";
inline constexpr const char* kOpenFailed = "ドキュメントを開くことができませんでした。";
inline constexpr const char* kSaveFailed = "ドキュメントを保存できませんでした。";
// Holds one %s, so it has to go through formatting with exactly one string before it is shown.
inline constexpr const char* kAskSaveChanges = "%s への変更を保存しますか?";
// The wording refuses 100 and more, so 99 is the largest count that fits it.
inline constexpr const char* kCopyTooMany = "100以上のコピーはできません。";
inline constexpr const char* kCannotOpenClipboard = "Cannot open the Clipboard";
inline constexpr const char* kHomePage = "https://www.example.com/orvale/";
