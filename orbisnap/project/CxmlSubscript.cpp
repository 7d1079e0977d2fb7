/*
 * Throws out of line for the inline check on tree positions.
 */
#include "CxmlSubscript.h"

#include <stdexcept>

void CxmlThrowInvalidSubscript()
{
    throw std::out_of_range("invalid vector<T> subscript");
}
