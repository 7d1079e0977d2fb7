/*
 * Copies the string of the bound data into the caption.
 */
#include "CtwStaticString.h"

#include "core/CtvDataControl.h"

void CtwStaticString::TakeText() { GetText() = GetValueData().GetString(); }
