// The objects that wrap handles: permanent ones (made and owned by the program, attached to their
// handle) and temporary ones, which the class library makes for a handle that has none
// (CWnd::FromHandle and its kin) and frees when the application is next idle.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

template <class Object, class Handle>
class HandleMap {
public:
    Object* Permanent(Handle handle) const
    {
        auto it = m_permanent.find(handle);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    // The permanent object, else a temporary one made now by `make` (which attaches nothing).
    template <class Make>
    Object* Find(Handle handle, Make make)
    {
        if (!handle)
            return nullptr;
        if (Object* permanent = Permanent(handle))
            return permanent;
        auto& slot = m_temporary[handle];
        if (!slot)
            slot = make(handle);
        return slot.get();
    }
    void Attach(Handle handle, Object* object) { m_permanent[handle] = object; }
    void Detach(Handle handle, const Object* object)
    {
        auto it = m_permanent.find(handle);
        if (it != m_permanent.end() && it->second == object)
            m_permanent.erase(it);
    }
    bool IsTemporary(const Object* object) const
    {
        for (const auto& [handle, temporary] : m_temporary)
            if (temporary.get() == object)
                return true;
        return false;
    }
    // Frees the temporary objects; `release` first takes each one's handle back, so that freeing
    // the wrapper leaves the handle alone.
    template <class Release>
    void DeleteTemporaries(Release release)
    {
        auto temporaries = std::move(m_temporary);
        m_temporary.clear();
        for (auto& [handle, object] : temporaries)
            release(*object);
    }
    size_t TemporaryCount() const { return m_temporary.size(); }

private:
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, std::unique_ptr<Object>> m_temporary;
};
