// The window-layout side file of a map ("<map>.ovl"), read only.
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"
#include "platform/AtomicFile.h"

using maptext::Words;
using text::ReadInt;

std::string CVIRELDoc::LayoutPath(const std::string& strMapPath) {
    // The extension of the file name, never a dot in a folder name.
    size_t slash = strMapPath.find_last_of("/\\");
    size_t dot = strMapPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return strMapPath.substr(0, dot) + ".ovl";
}

void CVIRELDoc::ResetLayout() {
    m_bLayoutLoaded = 0;
    m_bNoEdit = 0;
    m_bMenuOff = 0;
    m_bToolbarOff = 0;
    m_bStatusBarOff = 0;
    m_bSplitLock = 0;
    m_nEventWinSize = -1;
    m_nTreeWinSize = -1;
    m_rcWindowPos = {};
}

void CVIRELDoc::LoadLayoutFile(const std::string& strMapPath) {
    ResetLayout();
    std::string path = LayoutPath(strMapPath);
    std::string bytes;
    if (path.empty() || !platform::ReadWholeFile(path, bytes)) {
        return;
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::string line = text::Trim(std::string_view(bytes).substr(pos, end - pos), " \t\r");
        pos = end + 1;
        std::vector<std::string> w = Words(line);
        auto number = [&w]() {
            int32_t n = -1;
            if (w.size() < 2 || !ReadInt(w[1], n)) {
                n = -1;
            }
            return n;
        };
        if (text::StartsWith(line, "MENU_OFF")) {
            m_bMenuOff = 1;
        } else if (text::StartsWith(line, "TOOLBAR_OFF")) {
            m_bToolbarOff = 1;
        } else if (text::StartsWith(line, "STATUSBAR_OFF")) {
            m_bStatusBarOff = 1;
        } else if (text::StartsWith(line, "SPLIT_WIN_LOCK")) {
            m_bSplitLock = 1;
        } else if (text::StartsWith(line, "NO_EDIT")) {
            m_bNoEdit = 1;
        } else if (text::StartsWith(line, "EVENT_WIN_SIZE")) {
            m_nEventWinSize = number();
        } else if (text::StartsWith(line, "TREE_WIN_SIZE")) {
            m_nTreeWinSize = number();
        } else if (text::StartsWith(line, "WINDOW_POS")) {
            tagRect rc;
            if (w.size() >= 5 && ReadInt(w[1], rc.left) && ReadInt(w[2], rc.top) &&
                ReadInt(w[3], rc.right) && ReadInt(w[4], rc.bottom)) {
                m_rcWindowPos = rc;
            } else {
                m_rcWindowPos = {};
            }
        }
    }
    m_bLayoutLoaded = 1;
}
