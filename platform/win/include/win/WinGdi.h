// GDI as a whole, for code that includes it at once. Prefer the narrower headers in new code.
#pragma once

#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinPalette.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
