// Points the panorama program's Help > Contents at a page:  orbisnap-help-setting PAGE
// The program only reads its "Help" setting; its run script sets it, before every start, to the
// user guide installed beside the program. The setting lives under the program's name and the
// version of its resources, as the program reads it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RegistrySettings.h"
#include "core/CtvString.h"
#include "framework/CtqApplication.h"
#include "win/WinPath.h"

namespace {

class SettingsApplication : public CtqApplication {
public:
    SettingsApplication() : CtqApplication("Orbisnap") { SetName("Orbisnap"); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbisnap-help-setting PAGE\n");
        return 2;
    }
    char* found = ::realpath(argv[1], nullptr);
    if (!found) {
        std::fprintf(stderr, "orbisnap-help-setting: no page %s\n", argv[1]);
        return 1;
    }
    const CtvString page(win::ToWindowsPath(found).c_str());
    std::free(found);
    SettingsApplication application;
    WriteRegistryString(RegistryValue::kHelp, page);
    if (!(ReadRegistryString(RegistryValue::kHelp, "") == page)) {
        std::fprintf(stderr, "orbisnap-help-setting: cannot write the program's settings\n");
        return 1;
    }
    return 0;
}
