/*
 * Provides the run-time class information behind CObject: type tests, creation by class, lookup by
 * name and storing a class in an archive. AFX_CLASSINIT objects link their classes into one list
 * guarded by a mutex, and FromName searches it. Load reads back what Store wrote and resolves the
 * name through that same list.
 */
#include "mfc/CObject.h"

#include <cstring>
#include <mutex>

#include "mfc/CArchive.h"
#include "mfc/CArchiveException.h"

namespace {

struct ClassList {
    std::mutex mutex;
    CRuntimeClass* first = nullptr;
};

// The list is built on first use and never deleted, so AFX_CLASSINIT constructors and destructors
// can use it whatever order static objects start and end in.
ClassList& Classes()
{
    static ClassList* list = new ClassList;  // classes join during static initialisation
    return *list;
}

}  // namespace

// Schema 0xFFFF marks a class that cannot be serialized, which is what IsSerializable tests.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetThisClass() { return &classCObject; }
CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself; a null base
    // gives FALSE.
    for (const CRuntimeClass* c = this; c; c = c->BaseClass())
        if (c == base)
            return TRUE;
    return FALSE;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass) : m_pClass(newClass)
{
    ClassList& list = Classes();
    std::lock_guard lock(list.mutex);
    newClass->m_pNextClass = list.first;
    list.first = newClass;
}

AFX_CLASSINIT::~AFX_CLASSINIT()
{
    ClassList& list = Classes();
    std::lock_guard lock(list.mutex);
    // Walking the links rather than the nodes lets the first entry be unlinked like any other.
    for (CRuntimeClass** link = &list.first; *link; link = &(*link)->m_pNextClass)
        if (*link == m_pClass) {
            *link = m_pClass->m_pNextClass;
            break;
        }
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    ClassList& list = Classes();
    std::lock_guard lock(list.mutex);
    for (CRuntimeClass* c = list.first; c; c = c->m_pNextClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

// A class is written as its schema (16 bits), the length of its name (16 bits) and the name.
void CRuntimeClass::Store(CArchive& archive) const
{
    const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
    archive << static_cast<WORD>(m_wSchema & 0xFFFF) << length;
    archive.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& archive, UINT* schema)
{
    WORD storedSchema = 0, length = 0;
    archive >> storedSchema >> length;
    char name[64];
    // One byte is kept for the terminator: 63 characters fit, 64 are refused.
    if (length >= sizeof name)
        throw new CArchiveException(CArchiveException::badClass);
    if (archive.Read(name, length) != length)
        throw new CArchiveException(CArchiveException::endOfFile);
    name[length] = '\0';
    if (schema)
        *schema = storedSchema;
    // A name that is not registered gives null rather than an exception, with the schema already
    // set.
    return FromName(name);
}
