/*
 * Carries a failure's number and text, reached through a pointer into the object itself.
 */
#include "dao/CDaoException.h"

CDaoException::CDaoException(LONG errorCode, std::string description)
    : m_pErrorInfo(&m_errorInfo), m_errorInfo{errorCode, std::move(description)}
{
}
