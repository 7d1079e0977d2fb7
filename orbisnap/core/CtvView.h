// The pane interface that views implement; the framework tests whether a window is one.
#pragma once

#include "framework/CtvPane.h"

class CtvView : public CtvPane {
};
