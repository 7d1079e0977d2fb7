// halvo-host: registers the fake Halvo host's server, or checks a scenario.
//
//   halvo-host --register        writes the server's entries into the registry (HALVO_CONFIG_DIR)
//   halvo-host --unregister      takes them out again
//   halvo-host --check SCENARIO  reads a scenario and prints its building, or the error and its line
#include <cstring>
#include <iostream>
#include <string>

#include "com/ComRuntime.h"
#include "halvo_host/Scenario.h"
#include "host_common/HostLibrary.h"
#include "host_common/SanitizerOptions.h"
#include "win/WinModule.h"


namespace {

int Usage()
{
    std::cerr << "usage: halvo-host --register | --unregister | --check SCENARIO\n";
    return 64;
}

int CallServer(const char* entry)
{
    std::string error;
    HMODULE server = host_common::LoadLibraryByName("HalvoHost.dll", HALVO_HOST_FOLDER, "", error);
    if (!server) {
        std::cerr << "halvo-host: " << error << "\n";
        return 1;
    }
    using Entry = HRESULT (*)();
    const auto function = reinterpret_cast<Entry>(GetProcAddress(server, entry));
    const HRESULT result = function ? function() : E_FAIL;
    FreeLibrary(server);
    if (FAILED(result)) {
        std::cerr << "halvo-host: " << entry << " failed (0x" << std::hex << static_cast<uint32_t>(result) << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--register") == 0)
        return CallServer("DllRegisterServer");
    if (argc == 2 && std::strcmp(argv[1], "--unregister") == 0)
        return CallServer("DllUnregisterServer");
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        halvo_host::Scenario scenario;
        std::string error;
        if (!halvo_host::LoadScenarioFile(argv[2], scenario, error)) {
            std::cerr << argv[2] << ": " << error << "\n";
            return 1;
        }
        std::cout << halvo_host::DescribeScenario(scenario);
        return 0;
    }
    return Usage();
}
