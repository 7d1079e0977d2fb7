// A failure of the data access objects, thrown by pointer as the class library's exceptions are:
// `catch (CDaoException* e) { Show(e->m_pErrorInfo->m_strDescription); e->Delete(); }`.
#pragma once

#include <string>

#include "mfc/CException.h"
#include "win/WinTypes.h"

// The texts are std::string until the class library's own text class is there.
struct CDaoErrorInfo {
    LONG m_lErrorCode = 0;  // dao::SqlErrorNumber
    std::string m_strDescription;  // the engine's message for an SQL error; names the file for a file error
};

class CDaoException : public CException {
public:
    CDaoException(LONG errorCode, std::string description);
    CDaoException(const CDaoException&) = delete;
    CDaoException& operator=(const CDaoException&) = delete;

    CDaoErrorInfo* m_pErrorInfo;  // the one error; never null

private:
    CDaoErrorInfo m_errorInfo;
};
