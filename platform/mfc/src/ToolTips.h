// The tooltips of class-library windows, as their notification handling needs them.
#pragma once

#include "win/WinControlStyles.h"

namespace mfc::detail {

// Fills a TTN_NEEDTEXT of the windows' tooltip that nobody answered with the string of the tool's
// id; false when it is no such notice or there is no such string.
bool DefaultToolTipText(NMHDR* header);

}  // namespace mfc::detail
