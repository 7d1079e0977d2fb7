// Registers the window-macro editor with the library's dialog factories: the window dispatcher
// opens it for windows of kind 3, and for kind 6 in door mode.
#pragma once

namespace hvdlg {

void RegistriereFensterMakroDialoge();

}  // namespace hvdlg
