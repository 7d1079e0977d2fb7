// The file manager's side of the shell extensions: which class the registry names to serve a file
// or folder, and that class's object created and bound to it, as the file manager does before it
// asks for a thumbnail, an icon, an info tip or property pages.
//
// A file's handlers stand in HKEY_CLASSES_ROOT under ShellEx in the key of its type (the ProgID
// that the default value of .ext names) and then in the extension's own key: the thumbnail entry
// {BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}, the info-tip entry {00021500-0000-0000-C000-000000000046},
// IconHandler, and the keys under PropertySheetHandlers. A folder's stand in Directory and Folder.
// An entry's default value is the class id in braces (for a property-sheet handler its key name may
// be, too). Extensions and key names ignore case, as the registry does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/Guid.h"
#include "com/Unknown.h"

namespace shell {

enum class HandlerService { Thumbnail, Icon, InfoTip, PropertySheet };

// "thumbnail", "icon", "tip", "pages".
const char* ServiceName(HandlerService service);
std::optional<HandlerService> ServiceFromName(std::string_view name);

// The class registered to serve `service` for the file or folder at `windowsPath` (a folder must
// exist to be known as one); nullopt when there is none.
std::optional<CLSID> FindHandler(const std::string& windowsPath, HandlerService service);

// Creates the handler through the COM run time and binds it: IPersistFile::Load(path, STGM_READ)
// for thumbnails, icons and tips; IShellExtInit::Initialize with a data object offering the path
// as CF_HDROP and the type's key for property pages. Then answers `iid` of it. REGDB_E_CLASSNOTREG
// when no handler is registered; otherwise the first failing call's result.
HRESULT BindHandler(const std::string& windowsPath, HandlerService service, REFIID iid, void** object);

}  // namespace shell
