// A small catalogue of the maker's stairs in a program folder, as the maker delivers it: the
// catalogue file, the model files, plan drawings and textures, for the runs that open the
// catalogue stairs.
#pragma once

#include <string>

namespace hvdlg_host {

// Writes the catalogue under the program folder (POSIX path): Standard/Stufwerk/kg_standard.ini
// with its Dxf folder, and Stufwerk/Modelle and Stufwerk/Texturen. False when a file could not be
// written.
bool WriteStairCatalogue(const std::string& programFolder);

}  // namespace hvdlg_host
