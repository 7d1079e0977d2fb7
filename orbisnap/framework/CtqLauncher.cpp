#include "CtqLauncher.h"

#include <string>

#include "win/WinShell.h"
#include "win/WinWindow.h"

namespace {

constexpr INT_PTR kLastShellError = 32;  // ShellExecute answers at or below it are failures

}  // namespace

bool CtqLauncher::Open(const CtvString& pathOrAddress)
{
    const std::string target = pathOrAddress.ToStdString();
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > kLastShellError;
}
