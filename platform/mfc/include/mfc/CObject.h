// The root of the class library's objects: run-time class information (IsKindOf), dynamic
// creation by class and serialisation through CArchive.
#pragma once

#include "win/WinTypes.h"

class CArchive;
class CObject;

// One per class that declares it: its name, size, schema, maker and base.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF: not serialisable; VERSIONABLE_SCHEMA may be or-ed in
    CObject* (*m_pfnCreateObject)();  // null: not dynamically creatable
    CRuntimeClass* (*m_pfnGetBaseClass)();
    CRuntimeClass* m_pNextClass;  // the list of serialisable classes, for reading them back by name

    // A new object of the class; null when the class cannot be made dynamically.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    CRuntimeClass* BaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

    // The serialisable class of that name (letter case counts), null when none is known.
    static CRuntimeClass* FromName(LPCSTR className);
    // Writes and reads the schema and name of a class as an archive holds them. Load answers null
    // for an unknown class and gives its schema.
    void Store(CArchive& archive) const;
    static CRuntimeClass* Load(CArchive& archive, UINT* schema);
};

// Joins a serialisable class to the list that CRuntimeClass::FromName searches, and takes it out
// again when the module that holds it ends (a library unloaded while the program goes on).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;
    CRuntimeClass* m_pClass;
};

constexpr UINT VERSIONABLE_SCHEMA = 0x80000000;

class CObject {
public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& archive);
    virtual void AssertValid() const {}

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Declarations inside a class; the IMPLEMENT_ forms go into its source file.
#define DECLARE_DYNAMIC(class_name)                   \
public:                                               \
    static CRuntimeClass class##class_name;           \
    static CRuntimeClass* GetThisClass();             \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)   \
    DECLARE_DYNCREATE(class_name)    \
    friend CArchive& operator>>(CArchive& archive, class_name*& object);

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                           \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), schema, \
                                                   create, &base_class_name::GetThisClass, nullptr};        \
    CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }                    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                  \
    CObject* class_name::CreateObject() { return new class_name; }        \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    CObject* class_name::CreateObject() { return new class_name; }                                 \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)      \
    static const AFX_CLASSINIT afxInit##class_name(&class_name::class##class_name);                \
    CArchive& operator>>(CArchive& archive, class_name*& object)                                   \
    {                                                                                              \
        object = static_cast<class_name*>(archive.ReadObject(RUNTIME_CLASS(class_name)));          \
        return archive;                                                                            \
    }

// A cast that checks the object's run-time class: null when it is not of that class.
template <class T>
T* AfxDynamicDownCast(CObject* object)
{
    return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (AfxDynamicDownCast<class_name>(object))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
