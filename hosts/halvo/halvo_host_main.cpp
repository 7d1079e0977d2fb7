// halvo-host: registers the fake Halvo host's server, checks a scenario, or runs a client of the
// host as the host program does.
//
//   halvo-host --register        writes the server's entries into the registry (HALVO_CONFIG_DIR)
//   halvo-host --unregister      takes them out again
//   halvo-host --check SCENARIO  reads a scenario and prints its building, or the error and its line
//   halvo-host --run SCENARIO PROGRAM [ARGUMENTS...]
//                                registers the server, then runs the program (the tile editor)
//                                with the host serving the scenario, and ends with it; the host
//                                lives as long as this process: when it ends, killed or
//                                interrupted, the host's window goes and the program ends too.
//                                HALVO_FAKEHOST_OUT names the folder of the host's records (the
//                                current folder by default).
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    std::cerr << "usage: halvo-host --register | --unregister | --check SCENARIO | --run SCENARIO PROGRAM [ARGUMENTS...]\n";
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

// Runs the client with the host's scenario and this process as the host program's; its exit
// status, or 128 and the signal that ended it.
int RunClient(const char* scenarioFile, char** program)
{
    halvo_host::Scenario scenario;
    std::string error;
    if (!halvo_host::LoadScenarioFile(scenarioFile, scenario, error)) {
        std::cerr << scenarioFile << ": " << error << "\n";
        return 1;
    }
    if (const int registered = CallServer("DllRegisterServer"))
        return registered;
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(scenarioFile, ignored).string();
    const pid_t child = fork();
    if (child < 0) {
        std::cerr << "halvo-host: cannot start " << program[0] << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    if (child == 0) {
        setenv("HALVO_FAKEHOST_SCENARIO", absolute.c_str(), 1);
        setenv("HALVO_FAKEHOST_PROCESS", std::to_string(getppid()).c_str(), 1);
        execvp(program[0], program);
        std::cerr << "halvo-host: cannot start " << program[0] << ": " << std::strerror(errno) << "\n";
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--register") == 0)
        return CallServer("DllRegisterServer");
    if (argc == 2 && std::strcmp(argv[1], "--unregister") == 0)
        return CallServer("DllUnregisterServer");
    if (argc >= 4 && std::strcmp(argv[1], "--run") == 0)
        return RunClient(argv[2], argv + 3);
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
