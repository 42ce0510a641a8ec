/*
 * Copies the connection settings into the dialog's fields and back, numbers travelling as text.
 * FillFrom runs before the dialog is shown and StoreTo after it is accepted; StoreTo replaces
 * unusable numbers, so what it stores for interval, retries and time-out is positive.
 */
#include "mibtable/ZankoSetupValues.h"

#include "common/viewer/MyCommandLineInfo.h"

void tagZankoSetupValues::FillFrom(const viewer::CViewerSettings& s) {
    m_strAddress = s.m_strAddress;
    m_strComOrUser = s.m_strComOrUser;
    m_strPassword = s.m_strPassword;
    // The mode counts from 1 and the list index from 0: mode 2 selects index 1, and StoreTo adds
    // the 1 again. A mode of 0 maps to -1, no selection, and back to 0.
    m_nSnmpModeIndex = s.m_nSnmpMode - 1;
    m_strPollInt = std::to_string(s.m_nPollInt);
    m_strRetry = std::to_string(s.m_nRetry);
    m_strTimeout = std::to_string(s.m_nTimeout);
}

void tagZankoSetupValues::StoreTo(viewer::CViewerSettings& s) const {
    using viewer::CMyCommandLineInfo;
    s.m_strAddress = m_strAddress;
    s.m_strComOrUser = m_strComOrUser;
    s.m_strPassword = m_strPassword;
    s.m_nSnmpMode = m_nSnmpModeIndex + 1;
    // Each number is parsed once and then tested, so an interval read as 0 is stored as 30 while
    // 45 stays 45.
    const int nPollInt = CMyCommandLineInfo::ParseDecimal(m_strPollInt);
    s.m_nPollInt = nPollInt > 0 ? nPollInt : 30;
    const int nRetry = CMyCommandLineInfo::ParseDecimal(m_strRetry);
    s.m_nRetry = nRetry > 0 ? nRetry : 1;
    const int nTimeout = CMyCommandLineInfo::ParseDecimal(m_strTimeout);
    s.m_nTimeout = nTimeout > 0 ? nTimeout : 3;
}
