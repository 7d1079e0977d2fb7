/*
 * Ties CMenu objects to menu handles through a map kept per thread. Attach enters an object as the
 * handle's owner and Detach takes it out, while FromHandle finds the object or makes a temporary
 * one around the handle.
 */
#include "mfc/CMenu.h"

#include "HandleMap.h"
#include "TempMaps.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWnd.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

thread_local HandleMap<CMenu, HMENU> t_menus;

std::unique_ptr<CMenu> MenuMakeTemporary(HMENU menu)
{
    auto object = std::make_unique<CMenu>();
    object->m_hMenu = menu;
    return object;
}

}  // namespace

void AfxDeleteTemporaryMenus()
{
    // The wrapper only borrowed its handle, so clearing it lets the wrapper go without the menu.
    t_menus.DeleteTemporaries([](CMenu& menu) { menu.m_hMenu = nullptr; });
}

size_t AfxTemporaryMenuCount() { return t_menus.TemporaryCount(); }

CMenu* CMenu::FromHandle(HMENU menu) { return t_menus.Find(menu, MenuMakeTemporary); }

BOOL CMenu::Attach(HMENU menu)
{
    if (!menu)
        return FALSE;
    m_hMenu = menu;
    t_menus.Attach(menu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu)
        t_menus.Detach(menu, this);
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id))); }

BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenuA(AfxGetResourceHandle(), name)); }

BOOL CMenu::DestroyMenu()
{
    // Detaching first takes the handle out of the map, so it no longer leads to this object once
    // the menu is gone.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    char buffer[512] = "";
    // Text beyond 511 characters is cut off to fit the terminator.
    const int length = ::GetMenuStringA(m_hMenu, item, buffer, sizeof buffer, flags);
    text = buffer;
    return length;
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
