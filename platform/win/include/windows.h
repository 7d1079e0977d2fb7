// The Win32 API as far as this layer provides it, for code that includes it whole.
// Prefer the narrower win/ headers in new code.
#pragma once

#include "win/HandleTable.h"
#include "win/WinClipboard.h"
#include "win/WinControlStyles.h"
#include "win/WinError.h"
#include "win/WinFile.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinSystem.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"
#include "win/WinTypes.h"
#include "win/WinWindow.h"
