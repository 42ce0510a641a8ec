#pragma once
// The graph definition file (".trf" in the program folder's "traffic" folder): one traffic
// chart's title, Y label, Y multiplier, points per series, mode, Y scale and MIB objects.
//
// The file is CP932 text with CR LF line ends. The manager's editor reads and writes it whole
// (CGraphDefinition); the traffic graph viewer has a reader of its own that accepts less
// (ReadViewerGraph). Texts here are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// As the editor holds a file.
class CGraphDefinition {
public:
    enum : int { kModeNone = -1, kModeAbs = 0, kModeDelta = 1, kModePs = 2 };

    std::string m_strTitle;
    std::string m_strYLabel;
    double m_dYMul = 1.0;
    int m_nXMax = 1440;
    int m_nMode = kModeNone; // the editor makes the user choose one
    bool m_bAutoScale = true;
    bool m_bZeroBase = true;
    double m_dYMin = 0;
    double m_dYMax = 100;
    // One MIB object per item, optionally followed by "," and a series label.
    std::vector<std::string> m_items;

    // Sets the defaults every read starts from (title, Y label and mode stay as they are), then
    // applies the lines of the CP932 file text.
    void Read(std::string_view cp932);
    // The file text in CP932, lines as the editor writes them. False, with nothing written,
    // while no mode is chosen.
    bool Write(std::string& cp932) const;

    bool Load(const std::string& strPath);
    // Rewrites the file through a temporary file, so a failure never leaves it truncated.
    bool Save(const std::string& strPath) const;

    static const char* ModeWord(int nMode); // "ABS", "DELTA", "PS"; "" for none
};

// One charted object as the viewer reads it.
struct tagGraphObject {
    std::string strName;  // as requested, the index appended when it had no instance part
    std::string strLabel; // series name
};

// What the viewer holds of a file; lines that a file lacks leave the values as they are.
struct tagViewerGraph {
    std::string strTitle;
    std::string strYLabel;
    std::string strMode = "PS"; // "PS", "ABS" or "DELTA" give values; others give 0
    double dYMul = 1.0;
    bool bAutoScale = true;
    double dYMin = 0;
    double dYMax = 0;
    int nXMax = 1440;
    std::vector<tagGraphObject> objects; // at most kMaxObjects
};

inline constexpr int kMaxGraphObjects = 8;

// The viewer's reader: applies the CP932 file text to graph, appending its objects (reading
// stops after the eighth). strIndex is the "/Index=" value appended to names without ".".
void ReadViewerGraph(std::string_view cp932, const std::string& strIndex, tagViewerGraph& graph);

} // namespace viewer
