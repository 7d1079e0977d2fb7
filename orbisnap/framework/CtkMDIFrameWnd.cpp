/*
 * Registers the multi-document frame's run-time class for dynamic creation.
 */
#include "CtkMDIFrameWnd.h"

IMPLEMENT_DYNCREATE(CtkMDIFrameWnd, CMDIFrameWnd)
