// A port bound to a device context: it sets the device context's pixel format, makes (or shares)
// a WGL context for it through the context class the port is set up with, and releases it again.
// The process-wide registries of named pixel formats and of context classes live here.
#pragma once

#include <map>
#include <set>

#include "CoglPort.h"
#include "CtqPixelFormat.h"
#include "CtqPixelFormatDescriptor.h"
#include "core/CtvString.h"
#include "image/CtvSharedObject.h"
#include "wgl/WinGL.h"

class CDC;
class CtqglContext;

class CtvglPort : public CoglPort {
public:
    // The contexts made under one pixel-format name share their display lists.
    struct PixelFormatEntry {
        CtqPixelFormat format;  // index 0 until a context is made with the name
        std::set<CtqglContext*> contexts;  // not owned; the first is the next context's share partner
    };

    // The arguments of a context class.
    struct ContextClassDesc {
        const CtqPixelFormatDescriptor* descriptor = nullptr;
        CtqPixelFormat pixelFormat;
        bool share = false;
        bool persistent = false;
        const char* pixelFormatName = nullptr;
    };

    // How the contexts of a port are made: which format, whether the ports of the class share one
    // context, and whether the class keeps that context alive while no port uses it.
    class ContextClass : public CtvSharedObject {
    public:
        explicit ContextClass(const ContextClassDesc& desc);
        ~ContextClass() override;

        bool share;
        bool hasPixelFormatName;
        bool persistent;
        CtvString pixelFormatName;
        CtqPixelFormatDescriptor descriptor;  // filled with the format actually used
        CtqPixelFormat pixelFormat;
        CtqglContext* keptContext = nullptr;  // a counted reference, persistent sharing classes only
        std::set<CtqglContext*> contexts;  // not owned
    };

    CtvglPort();
    ~CtvglPort() override;

    bool MakeCurrent() override;
    bool IsCurrent() override;
    bool IsReady() override;
    const CoglContext* GetContext() const override;
    CoglContext* GetContext() override;
    bool CreateFontLists(const CtvString& faceName, int pointSize, int firstList) override;
    // The pixel format index for the device context, 0 for none.
    virtual int ChoosePixelFormat(HDC dc) = 0;

    // False when the port is bound already or no context can be made; a failed set-up leaves the
    // port without a context and without a device context.
    bool Setup(CDC* dc, const char* contextClassName);
    // Drops the port's context reference; the device context and the names stay.
    void Release();
    bool SwapBuffers();

    CDC* GetDC() const { return m_dc; }
    CtqglContext* GetGlContext() const { return m_context; }

    static bool RegisterPixelFormat(const char* name);
    static bool UnregisterPixelFormat(const char* name);
    static bool RegisterContextClass(const char* name, const ContextClassDesc& desc);
    static bool UnregisterContextClass(const char* name);
    // Made on first use and never destroyed, so that a port released during static destruction
    // still finds them.
    static std::map<CtvString, PixelFormatEntry>& PixelFormats();
    static std::map<CtvString, ContextClass*>& ContextClasses();

protected:
    CtqglContext* m_context = nullptr;  // a counted reference
    CDC* m_dc = nullptr;  // not owned
    CtvString m_contextClassName;
    CtvString m_pixelFormatName;
};
