/*
 * Registers the frame's run-time class, so that it can be created dynamically.
 */
#include "CtkFrameWnd.h"

IMPLEMENT_DYNCREATE(CtkFrameWnd, CFrameWnd)
