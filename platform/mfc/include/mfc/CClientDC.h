// CClientDC is declared with CDC.
#pragma once

#include "mfc/CDC.h"
