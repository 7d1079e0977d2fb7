/*
 * Keeps two per-user DWORD settings in the registry, each behind a cache shared by the whole
 * process, and shows the restart note. The exported getters and setters hand their own cache to
 * Get or Set, which do the registry work. Get goes to the registry until the key has been opened
 * once and answers from memory after that; Set changes both the cache and the registry.
 */
#include "hvshlext/HvShlExtSettings.h"

#include <atomic>

#include "hvshlext/HvShlExtServer.h"
#include "win/WinMessageBox.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"

namespace {

constexpr const char* kSettingsKey = "Software\\Ternwick\\Shell Extensions";
constexpr UINT kRestartNoteText = 103;
constexpr UINT kRestartNoteCaption = 104;

// One setting's process-wide cache: a single 32-bit value and whether the registry was read.
struct CachedSetting {
    const char* name;
    // The default, reported until the registry or Set supplies another value.
    std::atomic<DWORD> value{1};
    std::atomic<bool> read{false};
};

CachedSetting g_showPreviews{"ShowPreviews"};
CachedSetting g_showDesignMode{"ShowDesignMode"};

// Once the key has been opened, a change made to the registry by another process is not seen here.
DWORD Get(CachedSetting& setting)
{
    if (setting.read)
        return setting.value;
    HKEY key = nullptr;
    // A key that cannot be opened reads as the default and leaves the cache unread, so that a
    // key made later is still found.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 1;
    DWORD value = 0;
    DWORD size = sizeof value;
    // A missing value, or one that is not four bytes long, leaves the cached value as it is.
    if (RegQueryValueExA(key, setting.name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        size == sizeof value)
        setting.value = value;
    RegCloseKey(key);
    // Set after the value, so a thread that sees `read` true also finds the value in place.
    setting.read = true;
    return setting.value;
}

void Set(CachedSetting& setting, DWORD value)
{
    setting.value = value;
    HKEY key = nullptr;
    // Creates the key if it does not exist yet.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, setting.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

}  // namespace

DWORD HvShlExtGetShowPreviews() { return Get(g_showPreviews); }
DWORD HvShlExtGetShowDesignMode() { return Get(g_showDesignMode); }
void HvShlExtSetShowPreviews(DWORD value) { Set(g_showPreviews, value); }
void HvShlExtSetShowDesignMode(DWORD value) { Set(g_showDesignMode, value); }

void HvShlExtShowRestartNote(HWND owner)
{
    const HINSTANCE module = hvshlext::ResourceModule();
    // Zeroed, so a string that cannot be loaded shows as empty text.
    char text[512] = {};
    char caption[128] = {};
    LoadStringA(module, kRestartNoteText, text, sizeof text);
    LoadStringA(module, kRestartNoteCaption, caption, sizeof caption);
    MessageBoxA(owner, text, caption, MB_ICONINFORMATION | MB_OK);
    HvShlExtNotifyAssocChanged();
}
