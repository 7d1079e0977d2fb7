/*
 * Puts a GDI object in the handle table and records its handle and stock flag on it.
 */
#include "GdiObject.h"

namespace win::gdi {

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object, bool stock)
{
    if (!object)
        return nullptr;
    GdiObject* raw = object.get();
    raw->m_stock = stock;
    raw->m_handle = RegisterHandle(std::move(object));
    return raw->m_handle;
}

}  // namespace win::gdi
