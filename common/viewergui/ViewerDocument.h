#pragma once
// Opening a viewer's document and keeping its recent-file list in step with the outcome.
#include <functional>
#include <string>

namespace platform {
class CRecentFileList;
}

namespace viewergui {

// Opens strPath with open(). On success the path moves to the front of the list; on failure
// onFailure() runs (to tell the user) and the path leaves the list. Returns what open() did.
bool OpenRecentDocument(platform::CRecentFileList& recent, const std::string& strPath,
                        const std::function<bool(const std::string&)>& open,
                        const std::function<void()>& onFailure);

} // namespace viewergui
