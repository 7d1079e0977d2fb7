// Contexts, their list spaces and context classes, made through ports on Mesa.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "scene/CoglListSpace.h"
#include "scene/CoglTextureRecord.h"
#include "scene/CtqglContext.h"
#include "scene/CtqglDisplay.h"
#include "scene/tests/support/GlTestSupport.h"
#include "wgl/WglTesting.h"

namespace {

using wgl::testing::MakeDescriptor;

constexpr DWORD kGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
using scenetest::GlWindow;

// The context classes and the descriptor table are static and outlive a test, so each test has to
// remove the classes it registered and the fixture resets the table. A name left behind would be
// met by the next test that registers it.
class GlContexts : public ::testing::Test {
protected:
    void SetUp() override { scenetest::UseSoftwareDriver(); }
    void TearDown() override
    {
        // Without a table the driver's own formats are used again. The context is then made
        // non-current on this thread, so the next test starts without one.
        wgl::testing::SetDescriptorTable(std::nullopt);
        wglMakeCurrent(nullptr, nullptr);
    }

    // A class the test removes again, persistent or not, with the context it may keep.
    static void DropClass(const char* name)
    {
        auto& classes = CtvglPort::ContextClasses();
        auto it = classes.find(CtvString(name));
        if (it == classes.end())
            return;
        // The pointer is copied out first because erasing the entry invalidates the iterator.
        // Taking the entry out before deleting also means that the registry never holds a pointer
        // to a deleted class.
        CtvglPort::ContextClass* contextClass = it->second;
        classes.erase(it);
        delete contextClass;
    }

    win::testing::Driver m_driver;
};

TEST_F(GlContexts, PortsOfASharingClassShareOneContextUntilTheLastLetsGo)
{
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "not persistent");
        const char* name = persistent ? "kept views" : "shared views";
        CtvglPort::ContextClassDesc desc;
        desc.share = true;
        desc.persistent = persistent;
        ASSERT_TRUE(CtvglPort::RegisterContextClass(name, desc));
        CtvglPort::ContextClass* contextClass = CtvglPort::ContextClasses().at(CtvString(name));

        GlWindow first(16, 16), second(16, 16);
        CtqglDisplay a, b;
        ASSERT_TRUE(a.Attach(&first.Window(), name));
        ASSERT_TRUE(b.Attach(&second.Window(), name));
        CtqglContext* context = a.GetGlContext();
        EXPECT_EQ(b.GetGlContext(), context);
        // Each attached port holds one reference. A persistent class holds one more itself, which
        // gives 3 instead of 2 and keeps the context alive after both ports have gone.
        EXPECT_EQ(context->GetRefCount(), persistent ? 3 : 2);
        EXPECT_TRUE(b.MakeCurrent());

        a.Release();
        EXPECT_TRUE(context->IsValid());
        // In the non-persistent case this was the last reference, so the context pointer is dead
        // from here on. That branch therefore asks only the class, which is still registered but
        // has an empty context list.
        b.Release();
        if (persistent) {
            EXPECT_EQ(contextClass->keptContext, context);
            EXPECT_EQ(context->GetRefCount(), 1);
            EXPECT_EQ(contextClass->contexts.size(), 1u);
            // The call reports success for a persistent class and yet leaves it registered, so
            // only DropClass really removes it at the end of the pass.
            EXPECT_TRUE(CtvglPort::UnregisterContextClass(name)) << "a persistent class stays";
            EXPECT_EQ(CtvglPort::ContextClasses().count(CtvString(name)), 1u);
        } else {
            EXPECT_TRUE(contextClass->contexts.empty()) << "the context is gone";
        }
        DropClass(name);
    }
}

TEST_F(GlContexts, ContextsOfOnePixelFormatNameShareTheirTextures)
{
    CtvglPort::ContextClassDesc desc;
    // Neither class shares its context, so each port gets its own. The common pixel-format name is
    // what links the two contexts, and through it they use one list space.
    desc.pixelFormatName = "panorama views";
    ASSERT_TRUE(CtvglPort::RegisterContextClass("left view", desc));
    ASSERT_TRUE(CtvglPort::RegisterContextClass("right view", desc));
    GlWindow first(16, 16), second(16, 16);
    CtqglDisplay left, right;
    ASSERT_TRUE(left.Attach(&first.Window(), "left view"));
    ASSERT_TRUE(right.Attach(&second.Window(), "right view"));
    ASSERT_NE(left.GetGlContext(), right.GetGlContext());
    EXPECT_EQ(left.GetListSpace(), right.GetListSpace());
    EXPECT_EQ(CtvglPort::PixelFormats().at(CtvString("panorama views")).contexts.size(), 2u);

    ASSERT_TRUE(left.MakeCurrent());
    CtvImageT<CtvColor> image(4, 4);
    const uint32_t id = left.AddTextureFromImage(&image, 0, false);
    ASSERT_NE(id, 0u);
    // The id is the display's own key, while glName is GL's name for the texture. Both must work
    // from the right-hand context: the id through the common list space, the name because GL
    // shares the objects.
    const GLuint name = left.FindTexture(id)->glName;
    ASSERT_TRUE(right.MakeCurrent());
    ASSERT_TRUE(right.HasTexture(id));
    EXPECT_TRUE(right.BindTexture(id, GL_MODULATE, GL_REPEAT, GL_NEAREST));
    EXPECT_TRUE(glIsTexture(name));

    // The texture is released through the port that did not create it, while that port's context
    // is current. It belongs to the list space, not to the port that added it.
    EXPECT_TRUE(right.ReleaseTexture(id));
    left.Release();
    right.Release();
    EXPECT_EQ(CtvglPort::PixelFormats().count(CtvString("panorama views")), 0u) << "unregistered with its last context";
    DropClass("left view");
    DropClass("right view");
}

TEST_F(GlContexts, TheLastPortOfASharedContextTakesItOutOfItsPixelFormatName)
{
    // The port that made the shared context lets go first: the other one drops it last.
    CtvglPort::ContextClassDesc desc;
    desc.share = true;
    desc.pixelFormatName = "shared format";
    ASSERT_TRUE(CtvglPort::RegisterContextClass("shared named", desc));
    GlWindow first(16, 16), second(16, 16);
    CtqglDisplay maker, sharer;
    ASSERT_TRUE(maker.Attach(&first.Window(), "shared named"));
    ASSERT_TRUE(sharer.Attach(&second.Window(), "shared named"));
    maker.Release();
    sharer.Release();
    // The name's entry goes with its last context, whichever port lets go last. An entry left
    // behind would still list the deleted context, and the next context made under the name would
    // try to share with it.
    EXPECT_EQ(CtvglPort::PixelFormats().count(CtvString("shared format")), 0u);

    // A new context under the name has no dead share partner.
    CtqglDisplay again;
    GlWindow third(16, 16);
    ASSERT_TRUE(again.Attach(&third.Window(), "shared named"));
    EXPECT_TRUE(again.MakeCurrent());
    again.Release();
    DropClass("shared named");
}

TEST_F(GlContexts, ASingleBufferedContextOnlyFlushes)
{
    // The flags leave out PFD_DOUBLEBUFFER, and this is the only format in the table, so the class
    // cannot end up with a double-buffered one.
    const PIXELFORMATDESCRIPTOR singleBuffered =
        MakeDescriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 24, 24);
    wgl::testing::SetDescriptorTable(std::vector<PIXELFORMATDESCRIPTOR>{singleBuffered});
    const CtqPixelFormatDescriptor single(singleBuffered);
    CtvglPort::ContextClassDesc desc;
    desc.descriptor = &single;
    ASSERT_TRUE(CtvglPort::RegisterContextClass("single", desc));
    GlWindow window(16, 16);
    CtqglDisplay display;
    ASSERT_TRUE(display.Attach(&window.Window(), "single"));
    EXPECT_FALSE(display.GetGlContext()->IsDoubleBuffered());
    // The counters are cleared right before the call, so the zero below speaks of this SwapBuffers
    // alone. It must still return true, since flushing is the full job for a single buffer.
    wgl::testing::ResetCallCounts();
    EXPECT_TRUE(display.SwapBuffers());
    EXPECT_EQ(wgl::testing::CallCounts().swap, 0);
    display.Release();
    EXPECT_TRUE(CtvglPort::UnregisterContextClass("single"));
    // A class that is not persistent is really removed, so the second call finds no such name and
    // fails.
    EXPECT_FALSE(CtvglPort::UnregisterContextClass("single"));
}

TEST_F(GlContexts, ReleasingTheLastPortDeletesTheCurrentContextAndLeavesNoneCurrent)
{
    GlWindow window(16, 16);
    CtqglDisplay display;
    ASSERT_TRUE(display.Attach(&window.Window(), nullptr));
    ASSERT_TRUE(display.MakeCurrent());
    ASSERT_NE(wglGetCurrentContext(), nullptr);
    display.Release();
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(display.IsReady());
    // A released port has no context left to make current, so it must refuse instead of passing a
    // dead handle to the driver.
    EXPECT_FALSE(display.MakeCurrent());
    EXPECT_EQ(display.GetContext(), nullptr);
}

TEST_F(GlContexts, AFailedSetupLeavesThePortUnbound)
{
    // Each case stops Attach at a different stage: choosing a format, setting it on the window,
    // and creating the context. Whatever was acquired by then must be given back, so the checks
    // after it are the same for all three.
    struct Case {
        const char* what;
        std::vector<PIXELFORMATDESCRIPTOR> table;  // empty: the driver's formats
        int presetFormat;  // set on the window first, 0 for none
        CtvglPort::ContextClassDesc desc;
    };
    CtvglPort::ContextClassDesc colourIndexFormat;
    // Asking for index 1 directly skips the search for a suitable format. The setup thus gets as
    // far as creating a context, which fails because the format in that case's table lacks
    // PFD_SUPPORT_OPENGL.
    colourIndexFormat.pixelFormat = CtqPixelFormat(1);
    const Case cases[] = {
        {"no usable format", {MakeDescriptor(kGl, PFD_TYPE_COLORINDEX, 8, 32)}, 0, {}},
        {"the window has another format", {}, 2, {}},
        {"the driver makes no context", {MakeDescriptor(PFD_DRAW_TO_WINDOW, PFD_TYPE_COLORINDEX, 8, 32)}, 0,
         colourIndexFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wgl::testing::SetDescriptorTable(c.table.empty() ? std::nullopt : std::make_optional(c.table));
        ASSERT_TRUE(CtvglPort::RegisterContextClass("failing", c.desc));
        GlWindow window(16, 16);
        if (c.presetFormat) {
            // Windows lets a window's pixel format be set only once. With format 2 already in
            // place, a port that chooses another one cannot apply it.
            ASSERT_TRUE(SetPixelFormat(GetDC(window.Handle()), c.presetFormat, nullptr));
        }
        CtqglDisplay display;
        EXPECT_FALSE(display.Attach(&window.Window(), "failing"));
        EXPECT_EQ(display.GetContext(), nullptr);
        EXPECT_EQ(display.GetDC(), nullptr);
        EXPECT_FALSE(display.IsReady());
        // All cases register the same name, so it has to be free again before the next pass.
        DropClass("failing");
    }
}

TEST_F(GlContexts, ABoundPortRefusesASecondSetupAndANamedFormatKeepsItsIndex)
{
    GlWindow first(16, 16), second(16, 16);
    CtqglDisplay display;
    ASSERT_TRUE(display.Attach(&first.Window(), nullptr));
    CtqglContext* context = display.GetGlContext();
    // The refusal must come before anything is changed: the port keeps its first window and
    // context, and its Release below still works on them.
    EXPECT_FALSE(display.Attach(&second.Window(), nullptr));
    EXPECT_EQ(display.GetGlContext(), context);
    display.Release();

    // Two classes under one pixel-format name but asking for different formats.
    CtvglPort::ContextClassDesc one, two;
    one.pixelFormatName = two.pixelFormatName = "one format";
    one.pixelFormat = CtqPixelFormat(1);
    two.pixelFormat = CtqPixelFormat(2);
    ASSERT_TRUE(CtvglPort::RegisterContextClass("format one", one));
    ASSERT_TRUE(CtvglPort::RegisterContextClass("format two", two));
    GlWindow third(16, 16), fourth(16, 16);
    CtqglDisplay a, b;
    ASSERT_TRUE(a.Attach(&third.Window(), "format one"));
    // The first context fixed the name at format 1. Contexts that share objects need matching
    // formats, so a class asking for 2 under that name is refused and not quietly given format 1.
    // Since b never got a context, only a is released.
    EXPECT_FALSE(b.Attach(&fourth.Window(), "format two"));
    a.Release();
    DropClass("format one");
    DropClass("format two");
}

}  // namespace
