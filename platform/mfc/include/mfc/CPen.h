// CPen is declared with the other GDI object wrappers.
#pragma once

#include "mfc/CGdiObject.h"
