// Registers the roof editors and the roof-parameters dialog with the library's dialog factories;
// the roof dispatchers open them there.
#pragma once

namespace hvdlg {

void RegistriereDachDialoge();

}  // namespace hvdlg
