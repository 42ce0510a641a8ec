#include "common/viewergui/ViewerDocument.h"

#include "platform/UserProfile.h"

namespace viewergui {

bool OpenRecentDocument(platform::CRecentFileList& recent, const std::string& strPath,
                        const std::function<bool(const std::string&)>& open,
                        const std::function<void()>& onFailure) {
    if (!open(strPath)) {
        onFailure();
        recent.Remove(strPath);
        return false;
    }
    recent.Add(strPath);
    return true;
}

} // namespace viewergui
