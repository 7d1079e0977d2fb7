#include "mfc/CArchive.h"

#include "mfc/CArchiveException.h"
#include "mfc/CFile.h"
#include "win/ByteOrder.h"

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode) {}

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

CArchive& CArchive::operator<<(int32_t value) { return *this << static_cast<uint32_t>(value); }

CArchive& CArchive::operator<<(uint32_t value)
{
    unsigned char bytes[4];
    win::WriteLittleEndian32(bytes, value);
    Write(bytes, 4);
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
    if (Read(bytes, 4) != 4)
        throw new CArchiveException(CArchiveException::endOfFile);
    value = win::ReadLittleEndian32(bytes);
    return *this;
}
