#pragma once
// A view of the document: registered with it, told of changes by hint numbers.
#include <cstdint>
#include <string>

class CDocView {
public:
    // View hints.
    enum : int32_t { HINT_ALL = 0, HINT_STATE = 112 };

    virtual ~CDocView() = default;
    virtual void OnUpdate(int32_t nHint) = 0;
    // The map canvas answers true (the document looks it up by this).
    virtual bool IsMapListView() const { return false; }
    virtual void SelectMapObject(const std::string& /*strName*/, bool /*bFlag*/) {}
};
