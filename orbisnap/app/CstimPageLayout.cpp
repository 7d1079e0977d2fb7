/*
 * Keeps the shared layout record in a function-local static, created on first use.
 */
#include "CstimPageLayout.h"

CstimPageLayout& CstimPageLayout::Get()
{
    static CstimPageLayout layout;
    return layout;
}
