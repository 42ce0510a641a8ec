#pragma once
// One line drawn between two object ends. It names its ends; it holds no pointers.
#include <cstdint>
#include <string>

class CVIRELLine {
public:
    CVIRELLine() = default;
    virtual ~CVIRELLine() = default;

    bool operator==(const CVIRELLine&) const = default;

    std::string m_strObject1;
    std::string m_strInterface1; // "ANY": the object as a whole
    std::string m_strObject2;
    std::string m_strInterface2;
    int32_t m_nWidth = 0; // 0: the default width
    int32_t m_nStyle = 0; // 0 solid, else dotted (and width 1)
};
