// Registers the dialog of the maker's catalogue stairs (stair kinds 16 and 17) with the library's
// dialog factories.
#pragma once

namespace hvdlg {

void RegistriereKatalogTreppenDialoge();

}  // namespace hvdlg
