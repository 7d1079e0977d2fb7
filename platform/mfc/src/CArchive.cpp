/*
 * Writes and reads a tagged object stream over a CFile, with numbers little-endian and texts
 * prefixed by their length. Storing and loading mirror each other: WriteClass and WriteObject
 * number classes and objects in one common sequence from 1, and ClassOfTag and ReadObject must
 * append to m_loaded in the same order, because later tags refer back by that number. Working in
 * the wrong direction, a short read or a bad tag throws a CArchiveException by pointer.
 */
#include "mfc/CArchive.h"

#include <cstring>

#include "mfc/CArchiveException.h"
#include "mfc/CFile.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace {

// Tags of the object stream.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
// Class 5 is written as 0x8005.
constexpr WORD kClassTag = 0x8000;  // or-ed with the index of a class met before
constexpr WORD kBigObjectTag = 0x7FFF;  // an index that needs 32 bits follows
// The class bit of the 32-bit form: class 0x8000 is written as 0x7FFF, then 0x80008000.
constexpr DWORD kBigClassTag = 0x80000000;
// Keeps object indices clear of the class bit of the 32-bit form.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

// Length prefixes of texts.
constexpr BYTE kLongLength = 0xFF;
// Follows a 0xFF byte in the place of a 16-bit length, so no length may be written as this word.
constexpr WORD kWideMarker = 0xFFFE;
constexpr WORD kDwordLength = 0xFFFF;

// T may be no larger than four bytes, or the copy would read past the end of bits.
template <class T>
T FromBits(uint32_t bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int, void*) : m_file(file), m_mode(mode)
{
    m_loaded.push_back(nullptr);  // index 0 is the null object
    // Runs parallel to m_loaded: whatever is pushed there needs its flag pushed here, since the
    // flag decides how the untyped pointer is cast.
    m_loadedIsClass.push_back(false);
}

void CArchive::CheckStoring() const
{
    if (IsLoading())
        throw new CArchiveException(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (IsStoring())
        throw new CArchiveException(CArchiveException::writeOnly);
}

UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    if (!m_file)
        throw new CArchiveException(CArchiveException::genericException);
    return m_file->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckStoring();
    if (!m_file)
        throw new CArchiveException(CArchiveException::genericException);
    m_file->Write(buffer, count);
}

// Read reports a short count without throwing; here it becomes endOfFile, so the extraction
// operators never go on with missing bytes.
void CArchive::ReadExactly(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        throw new CArchiveException(CArchiveException::endOfFile);
}

CArchive& CArchive::operator<<(BYTE value)
{
    Write(&value, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD value)
{
    unsigned char bytes[2];
    win::WriteLittleEndian16(bytes, value);
    Write(bytes, 2);
    return *this;
}

// The signed forms share the bytes of the unsigned ones: -1 goes out as FF FF.
CArchive& CArchive::operator<<(int16_t value) { return *this << static_cast<WORD>(value); }
CArchive& CArchive::operator<<(char value) { return *this << static_cast<BYTE>(value); }
CArchive& CArchive::operator<<(int32_t value) { return *this << static_cast<uint32_t>(value); }

CArchive& CArchive::operator<<(uint32_t value)
{
    unsigned char bytes[4];
    win::WriteLittleEndian32(bytes, value);
    Write(bytes, 4);
    return *this;
}

CArchive& CArchive::operator<<(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return *this << bits;
}

CArchive& CArchive::operator<<(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The low half goes first, so that the eight bytes as a whole are little-endian: 1.0 gives 00
    // 00 00 00 00 00 F0 3F.
    return *this << static_cast<uint32_t>(bits) << static_cast<uint32_t>(bits >> 32);
}

CArchive& CArchive::operator>>(BYTE& value)
{
    ReadExactly(&value, 1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& value)
{
    unsigned char bytes[2];
    ReadExactly(bytes, 2);
    value = win::ReadLittleEndian16(bytes);
    return *this;
}

CArchive& CArchive::operator>>(int16_t& value)
{
    WORD word;
    *this >> word;
    value = static_cast<int16_t>(word);
    return *this;
}

CArchive& CArchive::operator>>(char& value)
{
    BYTE byte;
    *this >> byte;
    value = static_cast<char>(byte);
    return *this;
}

CArchive& CArchive::operator>>(int32_t& value)
{
    uint32_t word;
    *this >> word;
    value = static_cast<int32_t>(word);
    return *this;
}

CArchive& CArchive::operator>>(uint32_t& value)
{
    unsigned char bytes[4];
    ReadExactly(bytes, 4);
    value = win::ReadLittleEndian32(bytes);
    return *this;
}

CArchive& CArchive::operator>>(float& value)
{
    uint32_t bits;
    *this >> bits;
    value = FromBits<float>(bits);
    return *this;
}

CArchive& CArchive::operator>>(double& value)
{
    uint32_t low, high;
    *this >> low >> high;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const uint64_t bits = low | (static_cast<uint64_t>(high) << 32);
    std::memcpy(&value, &bits, sizeof value);
    return *this;
}

namespace {

// Takes the shortest of three forms: 200 is C8, 300 is FF 2C 01, and 70000 is FF FF FF 70 11 01
// 00. A length of exactly 0xFFFE needs the long form, because that word is the wide marker.
void WriteLength(CArchive& archive, DWORD length)
{
    if (length < kLongLength) {
        archive << static_cast<BYTE>(length);
    } else if (length < kWideMarker) {
        archive << kLongLength << static_cast<WORD>(length);
    } else {
        archive << kLongLength << kDwordLength << static_cast<uint32_t>(length);
    }
}

// The length of a text; `wide` when it is the UTF-16 form.
DWORD ReadLength(CArchive& archive, bool& wide)
{
    wide = false;
    // Runs at most twice: the wide marker FF FE FF is followed by a complete new prefix, and a
    // second marker throws.
    for (;;) {
        BYTE byte;
        archive >> byte;
        if (byte < kLongLength)
            return byte;
        WORD word;
        archive >> word;
        if (word == kWideMarker) {
            if (wide)
                throw new CArchiveException(CArchiveException::genericException);
            wide = true;  // the length prefix follows again
            continue;
        }
        if (word < kDwordLength)
            return word;
        uint32_t length;
        archive >> length;
        return length;
    }
}

}  // namespace

void CArchive::WriteString(const CString& text)
{
    CheckStoring();
    const std::string utf8(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
    const std::string narrow = win::Utf8ToWindows1252(utf8);
    // Text that survives the round trip is stored as Windows-1252, one byte a character. Anything
    // the code page lacks would come back changed, and such text is stored as UTF-16.
    if (win::Windows1252ToUtf8(narrow) == utf8) {
        WriteLength(*this, static_cast<DWORD>(narrow.size()));
        Write(narrow.data(), static_cast<UINT>(narrow.size()));
        return;
    }
    const std::u16string wide = win::Utf8ToUtf16(utf8);
    *this << kLongLength << kWideMarker;
    // Counts UTF-16 units, not bytes; a character outside the basic plane counts as two.
    WriteLength(*this, static_cast<DWORD>(wide.size()));
    for (char16_t c : wide)
        *this << static_cast<WORD>(c);
}

void CArchive::ReadString(CString& text)
{
    CheckLoading();
    bool wide = false;
    const DWORD length = ReadLength(*this, wide);
    if (wide) {
        std::u16string units;
        // Read unit by unit, so a length larger than the data ends in endOfFile and no buffer of
        // that size is made.
        for (DWORD i = 0; i < length; ++i) {
            WORD unit;
            *this >> unit;
            units.push_back(static_cast<char16_t>(unit));
        }
        text = win::Utf16ToUtf8(units).c_str();
        return;
    }
    // Read in pieces, so that a damaged length ends at the end of the data instead of allocating it.
    std::string narrow;
    char chunk[4096];
    for (DWORD left = length; left > 0;) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        const UINT n = left < sizeof chunk ? left : static_cast<UINT>(sizeof chunk);
        ReadExactly(chunk, n);
        narrow.append(chunk, n);
        left -= n;
    }
    const std::string utf8 = win::Windows1252ToUtf8(narrow);
    text = CString(utf8.c_str(), static_cast<int>(utf8.size()));
}

CArchive& operator<<(CArchive& archive, const CString& text)
{
    archive.WriteString(text);
    return archive;
}

CArchive& operator>>(CArchive& archive, CString& text)
{
    archive.ReadString(text);
    return archive;
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    CheckStoring();
    // A schema of 0xFFFF marks a class that cannot be serialised.
    if (!runtimeClass || runtimeClass->m_wSchema == 0xFFFF)
        throw new CArchiveException(CArchiveException::badClass);
    auto it = m_stored.find(runtimeClass);
    if (it != m_stored.end()) {
        // Index 0x7FFF already needs the long form: as an object it would read as the big tag, and
        // with the class bit added as 0xFFFF, the new-class tag.
        if (it->second < kBigObjectTag)
            *this << static_cast<WORD>(kClassTag | it->second);
        else
            *this << kBigObjectTag << static_cast<uint32_t>(kBigClassTag | it->second);
        return;
    }
    *this << kNewClassTag;
    runtimeClass->Store(*this);
    // The null object has no entry in m_stored, hence the 1 added: the first class gets index 1,
    // as on loading, where slot 0 of m_loaded is taken.
    const DWORD index = static_cast<DWORD>(m_stored.size() + 1);
    m_stored.emplace(runtimeClass, index);
}

void CArchive::WriteObject(const CObject* object)
{
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    // Objects are known by their address, so a stored object must stay alive until the archive is
    // finished; another one made at the same address would be written as a reference to the first.
    auto it = m_stored.find(object);
    if (it != m_stored.end()) {
        if (it->second < kBigObjectTag)
            *this << static_cast<WORD>(it->second);
        else
            *this << kBigObjectTag << static_cast<uint32_t>(it->second);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    const DWORD index = static_cast<DWORD>(m_stored.size() + 1);
    if (index > kMaxMapCount)
        throw new CArchiveException(CArchiveException::badIndex);
    // Entered before Serialize, so that an object reached again through its own members becomes a
    // reference instead of endless recursion. Two objects of one class give FFFF and the class
    // (index 1), the first's data (2), then 8001 and the second's data (3); writing the first
    // again gives just 0002.
    m_stored.emplace(object, index);
    const_cast<CObject*>(object)->Serialize(*this);
}

namespace {

// The index means nothing when isNew is set; a new class takes the next free one.
struct Tag {
    bool isClass = false;
    bool isNew = false;
    DWORD index = 0;
};

Tag TagOf(CArchive& archive, WORD word)
{
    Tag tag;
    // Tested first, because 0xFFFF has the class bit set as well. Otherwise 0x8001 is class 1 and
    // 0x0002 is object 2.
    if (word == kNewClassTag) {
        tag.isClass = tag.isNew = true;
    } else if (word == kBigObjectTag) {
        uint32_t big;
        archive >> big;
        tag.isClass = (big & kBigClassTag) != 0;
        tag.index = big & ~kBigClassTag;
    } else {
        tag.isClass = (word & kClassTag) != 0;
        tag.index = word & ~kClassTag;
    }
    return tag;
}

}  // namespace

// Turns a class tag into a runtime class: a new one is loaded by name and gets the next index, a
// known one is looked up. Either way it must derive from the requested class, if one is given.
CRuntimeClass* CArchive::ClassOfTag(bool isNew, DWORD index, const CRuntimeClass* requested, UINT& schema)
{
    CRuntimeClass* runtimeClass = nullptr;
    if (isNew) {
        runtimeClass = CRuntimeClass::Load(*this, &schema);
        if (!runtimeClass)
            throw new CArchiveException(CArchiveException::badClass);
        const UINT own = runtimeClass->m_wSchema;
        // A class that is not versionable accepts only its own schema number; a versionable one is
        // let through and has to sort out the stored number in Serialize.
        if (!(own & VERSIONABLE_SCHEMA) && (own & 0xFFFF) != schema)
            throw new CArchiveException(CArchiveException::badSchema);
        m_loaded.push_back(runtimeClass);
        m_loadedIsClass.push_back(true);
    } else {
        // The index comes from the data, so its range and kind are checked before the untyped
        // pointer is cast; slot 0 and object entries are refused.
        if (index == 0 || index >= m_loaded.size() || !m_loadedIsClass[index])
            throw new CArchiveException(CArchiveException::badIndex);
        runtimeClass = static_cast<CRuntimeClass*>(const_cast<void*>(m_loaded[index]));
        schema = runtimeClass->m_wSchema & 0xFFFF;
    }
    if (requested && !runtimeClass->IsDerivedFrom(requested))
        throw new CArchiveException(CArchiveException::badClass);
    return runtimeClass;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema)
{
    CheckLoading();
    WORD word;
    *this >> word;
    const Tag tag = TagOf(*this, word);
    if (!tag.isClass)
        throw new CArchiveException(CArchiveException::badClass);
    UINT storedSchema = 0;
    CRuntimeClass* runtimeClass = ClassOfTag(tag.isNew, tag.index, requested, storedSchema);
    if (schema)
        *schema = storedSchema;
    return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    CheckLoading();
    WORD word;
    *this >> word;
    if (word == kNullTag)
        return nullptr;
    const Tag tag = TagOf(*this, word);
    if (!tag.isClass) {
        // An object read before.
        if (tag.index == 0 || tag.index >= m_loaded.size() || m_loadedIsClass[tag.index] || !m_loaded[tag.index])
            throw new CArchiveException(CArchiveException::badIndex);
        // May be an object whose Serialize is still running, when the data refers back in a
        // circle.
        auto* object = static_cast<CObject*>(const_cast<void*>(m_loaded[tag.index]));
        if (requested && !object->IsKindOf(requested))
            throw new CArchiveException(CArchiveException::badClass);
        return object;
    }
    UINT schema = 0;
    CRuntimeClass* runtimeClass = ClassOfTag(tag.isNew, tag.index, requested, schema);
    CObject* object = runtimeClass->CreateObject();
    if (!object)
        throw new CArchiveException(CArchiveException::badClass);
    const size_t slot = m_loaded.size();
    // Takes its index before its members are read, in step with WriteObject; otherwise each later
    // index would be off by one or more.
    m_loaded.push_back(object);
    m_loadedIsClass.push_back(false);
    m_schema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        // A half-read object goes, and so does its entry; the failure goes on to the caller.
        m_loaded[slot] = nullptr;
        // Nulling the slot instead of removing it keeps the later indices in place, and a
        // reference to it is then refused as badIndex.
        delete object;
        throw;
    }
    m_schema = static_cast<UINT>(-1);
    return object;
}

// Answers the schema once and then -1. Serialize has to call it before reading any member object,
// because a nested ReadObject puts its own value in m_schema and leaves -1 behind.
UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_schema;
    m_schema = static_cast<UINT>(-1);
    return schema;
}
