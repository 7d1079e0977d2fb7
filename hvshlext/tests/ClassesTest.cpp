/*
 * Checks the handler classes directly, without going through the registry: which interfaces each
 * one answers, how the file binding changes with Load and Save, and what is refused. Create makes
 * an object and hands back its IUnknown, and the tests reach the interfaces through
 * QueryInterface; only the bound path and mode are read from the class itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/CComPtr.h"
#include "com/Guid.h"
#include "hvshlext/HvShlExtClasses.h"
#include "win/WinText.h"

namespace {

template <class T>
CComPtr<IUnknown> Create()
{
    CComPtr<IUnknown> object;
    EXPECT_EQ(com::CreateInstance<T>(nullptr, nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

bool Answers(IUnknown* object, REFIID iid)
{
    // The reference a successful query adds is dropped when `found` goes out of scope, so asking
    // leaves the object's count as it was.
    CComPtr<IUnknown> found;
    return object->QueryInterface(iid, reinterpret_cast<void**>(&found)) == S_OK;
}

// What each class answers: the interfaces of its kind, and none of the others.
TEST(HandlerClasses, EachClassAnswersTheInterfacesOfItsKind)
{
    enum Kind { Image, Icon, Tip, Sheet };
    struct Case {
        const char* name;
        CComPtr<IUnknown> object;
        Kind kind;
    };
    const Case cases[] = {
        {"HvoImage", Create<HvoImage>(), Image},     {"HvoIcon", Create<HvoIcon>(), Icon},
        {"HvoNameTip", Create<HvoNameTip>(), Tip},   {"HvoPropSheet", Create<HvoPropSheet>(), Sheet},
        {"HvpImage", Create<HvpImage>(), Image},     {"HvpIcon", Create<HvpIcon>(), Icon},
        {"HvpNameTip", Create<HvpNameTip>(), Tip},   {"HvpPropSheet", Create<HvpPropSheet>(), Sheet},
        {"DirImage", Create<DirImage>(), Image},     {"DirIcon", Create<DirIcon>(), Icon},
        {"DirNameTip", Create<DirNameTip>(), Tip},   {"FolderImage", Create<FolderImage>(), Image},
        {"WdsImage", Create<WdsImage>(), Image},     {"WdsIcon", Create<WdsIcon>(), Icon},
        {"WdsNameTip", Create<WdsNameTip>(), Tip},   {"WdsPropSheet", Create<WdsPropSheet>(), Sheet},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.object) << c.name;
        // The answer is compared with the expectation both ways, so an interface too many fails
        // like one missing. A sheet must refuse IPersistFile, for example, and answer
        // IShellExtInit instead.
        EXPECT_EQ(Answers(c.object, IID_IPersistFile), c.kind != Sheet) << c.name;
        EXPECT_EQ(Answers(c.object, IID_IPersist), c.kind != Sheet) << c.name;
        EXPECT_EQ(Answers(c.object, IID_IExtractImage), c.kind == Image) << c.name;
        EXPECT_EQ(Answers(c.object, IID_IExtractIconA), c.kind == Icon) << c.name;
        EXPECT_EQ(Answers(c.object, IID_IQueryInfo), c.kind == Tip) << c.name;
        EXPECT_EQ(Answers(c.object, IID_IShellExtInit), c.kind == Sheet) << c.name;
        EXPECT_EQ(Answers(c.object, IID_IShellPropSheetExt), c.kind == Sheet) << c.name;
    }
    // As many as the cases above: a class added to the table makes this fail until the number is
    // raised, which is the moment to give it a case too.
    EXPECT_EQ(HvShlExtClassTable().size(), 16u);
}

TEST(HandlerClasses, FileBindingFollowsLoadAndSave)
{
    CComPtr<IUnknown> object = Create<FolderImage>();
    CComPtr<IPersistFile> file;
    ASSERT_EQ(object->QueryInterface(&file), S_OK);
    // Goes down from the interface to the class, which is valid only because Create made a
    // FolderImage. `folder` holds no reference of its own and lives as long as `object` or `file`
    // does.
    auto* folder = static_cast<FolderImage*>(static_cast<IPersistFile*>(file));

    CLSID clsid{};
    EXPECT_EQ(file->GetClassID(&clsid), S_OK);
    EXPECT_EQ(com::GuidToString(clsid), "{1D1CE564-825F-477D-948B-40BBCFB00104}");
    EXPECT_EQ(file->GetClassID(nullptr), E_INVALIDARG);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    EXPECT_EQ(file->GetCurFile(nullptr), E_NOTIMPL);
    EXPECT_EQ(file->SaveCompleted(u"C:\\x"), S_OK);
    EXPECT_EQ(folder->BoundPath(), "") << "empty until loaded";

    EXPECT_EQ(file->Load(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(file->Load(u"C:\\Projets\\Maison \u00E9t\u00E9", 0x10), S_OK);
    EXPECT_EQ(folder->BoundPath(), "C:\\Projets\\Maison \u00E9t\u00E9");
    EXPECT_EQ(folder->BoundMode(), 0x10u);
    EXPECT_EQ(file->Save(u"C:\\other", FALSE), S_OK);
    EXPECT_EQ(folder->BoundPath(), "C:\\Projets\\Maison \u00E9t\u00E9") << "remember false keeps the binding";
    EXPECT_EQ(file->Save(nullptr, TRUE), E_INVALIDARG);
    EXPECT_EQ(file->Save(u"C:\\other", TRUE), S_OK);
    EXPECT_EQ(folder->BoundPath(), "C:\\other");

    // The binding holds MAX_PATH bytes with the NUL: a longer path is refused, never cut.
    const std::string longest = "C:\\" + std::string(MAX_PATH - 4, 'a');
    // 3 + 256 = 259 bytes, 260 with the NUL, just fill the binding; one more letter does not fit.
    EXPECT_EQ(file->Load(win::Utf8ToUtf16(longest).c_str(), 0), S_OK);
    EXPECT_EQ(file->Load(win::Utf8ToUtf16(longest + "b").c_str(), 0), E_INVALIDARG);
    EXPECT_EQ(file->Load(win::Utf8ToUtf16("C:\\" + std::string(200, 'a') + std::string(30, '\xE9')).c_str(), 0),
              E_INVALIDARG)
        << "counted in bytes of its UTF-8 form";
    // The two refused loads have left the path bound before them in place.
    EXPECT_EQ(folder->BoundPath(), longest);
}

TEST(HandlerClasses, ServicesAreNotImplementedYet)
{
    CComPtr<IShellExtInit> init;
    // The object made here is a temporary; the reference in `init` keeps it alive past this
    // statement.
    ASSERT_EQ(Create<WdsPropSheet>()->QueryInterface(&init), S_OK);
    EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_NOTIMPL);
}

}  // namespace
