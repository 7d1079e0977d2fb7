/*
 * Binds a device context to a WGL context and undoes that again. Setup looks up the context class
 * by name, takes the class's shared context or settles a pixel format and creates one, and records
 * a new context in the class and in the named pixel-format entry. Release drops the port's
 * reference and, when it was the last, removes the context's address from both registries, using
 * the names Setup stored. The sets hold bare addresses, so a context must leave them when it dies
 * or a later Setup would pick it up.
 */
#include "CtvglPort.h"

#include "CtqglContext.h"
#include "mfc/CDC.h"
#include "mfc/CFont.h"

namespace {

HDC GlPortHandleOf(CDC* dc)
{
    return dc ? dc->GetSafeHdc() : nullptr;
}

}  // namespace

std::map<CtvString, CtvglPort::PixelFormatEntry>& CtvglPort::PixelFormats()
{
    static auto* const registry = new std::map<CtvString, PixelFormatEntry>;
    return *registry;
}

std::map<CtvString, CtvglPort::ContextClass*>& CtvglPort::ContextClasses()
{
    static auto* const registry = new std::map<CtvString, ContextClass*>;
    return *registry;
}

CtvglPort::ContextClass::ContextClass(const ContextClassDesc& desc)
    : share(desc.share),
      hasPixelFormatName(false),
      persistent(desc.persistent),
      pixelFormat(desc.pixelFormat.index)
{
    if (desc.pixelFormatName) {
        pixelFormatName = desc.pixelFormatName;
        hasPixelFormatName = !pixelFormatName.IsEmpty();
    }
    if (desc.descriptor && desc.descriptor->IsPresent())
        descriptor = *desc.descriptor;
}

CtvglPort::ContextClass::~ContextClass()
{
    if (persistent && share && keptContext)
        keptContext->Release();
    contexts.clear();
}

bool CtvglPort::RegisterPixelFormat(const char* name)
{
    if (!name || !*name)
        return false;
    PixelFormats().try_emplace(CtvString(name));
    return true;
}

bool CtvglPort::UnregisterPixelFormat(const char* name)
{
    if (!name)
        return false;
    return PixelFormats().erase(CtvString(name)) > 0;
}

bool CtvglPort::RegisterContextClass(const char* name, const ContextClassDesc& desc)
{
    if (!name || !*name)
        return false;
    // Registering a known name ignores desc and only adds a reference, so two registrations take
    // two unregistrations to remove a non-persistent class.
    ContextClass*& entry = ContextClasses()[CtvString(name)];
    if (!entry)
        entry = new ContextClass(desc);
    entry->AddRef();
    return true;
}

bool CtvglPort::UnregisterContextClass(const char* name)
{
    if (!name)
        return false;
    auto it = ContextClasses().find(CtvString(name));
    if (it == ContextClasses().end())
        return false;
    if (!it->second->persistent && it->second->Release() == 0)
        ContextClasses().erase(it);
    return true;
}

CtvglPort::CtvglPort() = default;

CtvglPort::~CtvglPort() = default;

bool CtvglPort::MakeCurrent()
{
    if (!m_context)
        return false;
    // One context may serve several ports of a sharing class, so it can be current on another
    // port's device context.
    if (m_context->IsCurrent() && GlPortHandleOf(m_dc) == wglGetCurrentDC())
        return true;
    return m_context->MakeCurrent(m_dc);
}

bool CtvglPort::IsCurrent()
{
    return m_context && m_context->IsCurrent() && GlPortHandleOf(m_dc) == wglGetCurrentDC();
}

bool CtvglPort::IsReady()
{
    return GlPortHandleOf(m_dc) && m_context && m_context->IsValid();
}

const CoglContext* CtvglPort::GetContext() const
{
    return m_context;
}

CoglContext* CtvglPort::GetContext()
{
    return m_context;
}

bool CtvglPort::SwapBuffers()
{
    if (!m_context)
        return false;
    glFinish();
    return m_context->SwapBuffers(m_dc) != 0;
}

bool CtvglPort::Setup(CDC* dc, const char* contextClassName)
{
    if (m_dc || m_context)
        return false;
    m_contextClassName = contextClassName ? contextClassName : "";
    m_pixelFormatName = "";
    ContextClass* contextClass = nullptr;
    auto registered = ContextClasses().find(m_contextClassName);
    if (registered != ContextClasses().end())
        contextClass = registered->second;
    else
        contextClass = new ContextClass(ContextClassDesc{});  // the default class, for this call only
    // Keeps the class alive during the call. For the default class it is the only reference, so
    // the Release at either exit drops it.
    contextClass->AddRef();
    auto fail = [&] {
        m_context = nullptr;
        contextClass->Release();
        return false;
    };
    const HDC handle = GlPortHandleOf(dc);

    if (contextClass->share && !contextClass->contexts.empty()) {
        m_context = *contextClass->contexts.begin();
        // WGL makes a context current only on a device context with the same pixel format, so this
        // one gets the class's format first.
        if (!::SetPixelFormat(handle, contextClass->pixelFormat.index, &contextClass->descriptor.descriptor))
            return fail();
        m_context->AddRef();
        // The shared context may outlive the port that made it: whichever port drops it last takes
        // it out of its pixel-format entry.
        if (contextClass->hasPixelFormatName)
            m_pixelFormatName = contextClass->pixelFormatName;
    } else {
        // A reference, so the index found here stays in a registered class: if the first port ends
        // up with 9, the next one skips both choices and sets 9. The order is the given index,
        // then the class's descriptor, then the port's own ChoosePixelFormat.
        CtqPixelFormat& format = contextClass->pixelFormat;
        if (!format.IsValid() && contextClass->descriptor.IsPresent())
            format.index = ::ChoosePixelFormat(handle, &contextClass->descriptor.descriptor);
        if (!format.IsValid())
            format.index = ChoosePixelFormat(handle);
        if (!format.IsValid())
            return fail();
        ::DescribePixelFormat(handle, format.index, sizeof(PIXELFORMATDESCRIPTOR), &contextClass->descriptor.descriptor);
        if (!::SetPixelFormat(handle, format.index, &contextClass->descriptor.descriptor))
            return fail();

        PixelFormatEntry* entry = nullptr;
        CtqglContext* partner = nullptr;
        if (contextClass->hasPixelFormatName) {
            RegisterPixelFormat(contextClass->pixelFormatName.GetMultiByte());
            entry = &PixelFormats()[contextClass->pixelFormatName];
            // A name stands for one format while it has contexts: with 7 recorded, a class that
            // settled on 9 fails here, before a context is made.
            if (entry->format.IsValid() && entry->format != format)
                return fail();
            if (!entry->contexts.empty())
                partner = *entry->contexts.begin();
        }
        auto* context = new CtqglContext;
        m_context = context;
        if (!context->Create(dc, partner)) {
            delete context;
            return fail();
        }
        context->AddRef();
        if (entry) {
            entry->format = format;
            entry->contexts.insert(context);
            m_pixelFormatName = contextClass->pixelFormatName;
        }
    }

    contextClass->contexts.insert(m_context);
    // This is the class's own reference. When the only port lets go, the count falls from 2 to 1,
    // so the context survives and the next Setup reuses it.
    if (contextClass->persistent && contextClass->share && !contextClass->keptContext) {
        contextClass->keptContext = m_context;
        m_context->AddRef();
    }
    contextClass->Release();
    m_dc = dc;
    return true;
}

void CtvglPort::Release()
{
    if (IsReady())
        MakeCurrent();
    if (!m_context)
        return;
    CtqglContext* context = m_context;
    m_context = nullptr;
    if (context->Release() == 0) {
        // Only the address is used from here on: the context is gone.
        auto registered = ContextClasses().find(m_contextClassName);
        if (registered != ContextClasses().end())
            registered->second->contexts.erase(context);
        auto entry = PixelFormats().find(m_pixelFormatName);
        if (!m_pixelFormatName.IsEmpty() && entry != PixelFormats().end()) {
            entry->second.contexts.erase(context);
            // Dropping the empty entry forgets its format too, so the next context made under the
            // name may use a different one.
            if (entry->second.contexts.empty())
                PixelFormats().erase(entry);
        }
    }
}

bool CtvglPort::CreateFontLists(const CtvString& faceName, int pointSize, int firstList)
{
    if (!m_dc)
        return false;
    CtvString face = faceName;
    CFont font;
    // CreatePointFont takes tenths of a point, so 12 becomes 120.
    if (!font.CreatePointFont(pointSize * 10, face.GetMultiByte()))
        return false;
    CFont* previous = m_dc->SelectObject(&font);
    // Glyphs 0 to 254 go into lists firstList to firstList + 254, so 'A' (65) is at firstList +
    // 65. They are read from the current device context while the font is selected into m_dc, so
    // the port must be current.
    const BOOL built = wglUseFontBitmapsA(wglGetCurrentDC(), 0, 255, static_cast<DWORD>(firstList));
    m_dc->SelectObject(previous);
    font.DeleteObject();
    return built != FALSE;
}
