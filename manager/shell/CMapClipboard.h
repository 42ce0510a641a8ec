#pragma once
// The private map format of the clipboard: object lines as the map file writes them (NODE with
// its property block, WAN and SUBNET on one line), positions relative to the copy's top-left
// corner, CP932, ended by LF NUL NUL. Readers stop at the first NUL.
#include <cstdint>
#include <string>
#include <vector>

class CVIRELDoc;

namespace mapclip {

// The registered name of the format and the MIME type that carries it.
inline constexpr const char* kFormatName = "CF_ORVALE";
inline constexpr const char* kMimeType = "application/x-CF_ORVALE";
// A copy holds fewer objects than this.
inline constexpr int kMaxCopy = 100;
// A longer field makes its paste line invalid (CP932 bytes).
inline constexpr size_t kMaxField = 2559;

// The block for the named objects (in this order) with (dx, dy) subtracted from positions.
std::string BuildBlock(const CVIRELDoc& doc, const std::vector<std::string>& names, int32_t dx,
                       int32_t dy);
// Adds the objects of a block at the anchor point, renaming "A" to "A(1)", "A(2)", ... while the
// name is taken, and logs each; returns the names added. Invalid lines are skipped.
std::vector<std::string> PasteBlock(CVIRELDoc& doc, const std::string& block, int32_t ax,
                                    int32_t ay);

} // namespace mapclip
