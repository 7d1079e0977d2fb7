// Applies registration scripts: the text a server module carries (a resource of type REGISTRY) to
// write its registry entries on registration and remove them again on unregistration.
//
// The script language:
//
//     HKCR
//     {
//         Vendor.Thing.1 = s 'A thing'
//         {
//             CLSID = s '{...}'
//         }
//         NoRemove CLSID
//         {
//             ForceRemove {...} = s 'A thing'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Apartment'
//                 }
//             }
//         }
//     }
//
// A script is a list of root keys (HKCR, HKCU, HKLM, HKU or their long names), each with a block
// of keys. A key is a name, bare or in single quotes ('' stands for one quote), with an optional
// default value after '=' and an optional block of subkeys and named values ("val Name = ...").
// Values are s 'text' or d 'number' (a DWORD, decimal or 0x hexadecimal). In names and texts
// %NAME% is replaced by the value added for NAME (the module path for MODULE) and %% by '%'.
// Keywords and root names ignore case.
//
// Registering creates every key, sets its values and keeps what else the key held. Unregistering
// removes the named values and then each key that holds nothing else (no subkeys, no values the
// script did not write). A NoRemove key is never removed (nor its values), only walked into;
// a ForceRemove key is deleted with all its contents before registering and on unregistering.
//
// The whole script is read before anything is written: a script that does not parse changes
// nothing. A registry operation that fails undoes everything that run wrote. Either way the
// result is a failure and Error() names the line.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "win/WinTypes.h"

namespace com {

class Registrar {
public:
    void AddReplacement(std::string name, std::string value);

    // E_FAIL for a script that does not parse; a registry error as a result (HRESULT_FROM_WIN32).
    HRESULT RegisterScript(std::string_view script);
    HRESULT UnregisterScript(std::string_view script);
    // The script in a module's resources (type "REGISTRY" unless another is given).
    HRESULT ResourceRegister(HMODULE module, UINT resourceId, bool doRegister, const char* type = "REGISTRY");

    // Why the last run failed, "line N: ..." for a script's fault; empty after a success.
    const std::string& Error() const { return m_error; }

private:
    HRESULT Run(std::string_view script, bool doRegister);

    std::map<std::string, std::string> m_replacements;  // by upper-case name
    std::string m_error;
};

}  // namespace com
