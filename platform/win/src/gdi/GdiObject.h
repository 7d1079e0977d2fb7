// The base of every GDI object and the lookups that turn handles into objects.
#pragma once

#include <memory>

#include "win/HandleTable.h"
#include "win/WinGdiObjects.h"

namespace win::gdi {

class GdiObject : public KernelObject {
public:
    explicit GdiObject(DWORD type) : m_type(type) {}
    DWORD Type() const { return m_type; }
    HGDIOBJ Handle() const { return m_handle; }
    bool IsStock() const { return m_stock; }
    bool ClosesWithCloseHandle() const override { return false; }  // DeleteObject and DeleteDC end them

    // How many device contexts hold the object selected; DeleteObject refuses while any does.
    int selectionCount = 0;

private:
    friend HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object, bool stock);
    DWORD m_type;
    HGDIOBJ m_handle = nullptr;
    bool m_stock = false;
};

// Gives the object its handle.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object, bool stock = false);

template <class T>
std::shared_ptr<T> LookupObject(const void* handle)
{
    return LookupHandleAs<T>(const_cast<void*>(handle));
}

template <class T, class Handle>
Handle RegisterAs(std::shared_ptr<T> object)
{
    return static_cast<Handle>(RegisterObject(std::move(object)));
}

}  // namespace win::gdi
