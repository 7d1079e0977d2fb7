// Registers the roof companion dialogs of this folder with the library's dialog factories; the
// roof editors and the roof parameters dialog open them there.
#pragma once

namespace hvdlg {

void RegistriereDachBegleitDialoge();

}  // namespace hvdlg
