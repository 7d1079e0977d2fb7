// The catalogue's database engine (module "VQDB.dll"): its class ids, the type texts of its
// database kinds, and the values its interfaces share. The engine keeps catalogue databases in
// SQLite files; the interfaces are in ICatRoot.h, ICatDatabase.h, ICatHierarchy.h,
// ICatRecordset.h, ICatObjectReader.h, ICatTexCodec.h and ICatExtModule.h.
//
// All engine methods return HRESULTs: negative values are failures and leave out pointers null.
// Texts are UTF-8 (the ANSI side); every text buffer is given with its size in bytes, including
// the terminating zero, and a text that does not fit fails with kCatBufferTooSmall.
#pragma once

#include <string_view>

#include "com/Guid.h"

namespace dao {

// The engine's classes by database kind. Kinds 0 and 1 speak Jet's SQL ('*' and '?' in LIKE, the
// INNER JOIN forms); kind 2 speaks SQLite's own ('%' and '_', comma joins). Kind 1 also serves the
// root (ICatRoot) and the texture codec (ICatTexCodec). Kinds 3 and 4 have no class.
inline constexpr CLSID kCatEngineClass0{0x9D628349, 0xD96F, 0x47AE, {0xBE, 0x8B, 0x6D, 0xC6, 0x63, 0xAC, 0xF2, 0x7C}};
inline constexpr CLSID kCatEngineClass1{0x0E36DD61, 0x65B8, 0x4EB1, {0xA4, 0x79, 0xB2, 0xA9, 0x03, 0x9E, 0xA5, 0x16}};
inline constexpr CLSID kCatEngineClass2{0x739774C3, 0x39DD, 0x470F, {0xAC, 0x9D, 0x5A, 0x46, 0x7A, 0x73, 0x20, 0x1D}};

// The class of a kind, null for kinds without one (3, 4 and any other).
const CLSID* CatEngineClassOfKind(int kind);
// "OLE" 0, "JET" 1, "ORA" 2, "SQLSRV" 3, "WWW" 4, ignoring case; an empty text is 1; -1 otherwise.
int CatEngineKindOfType(std::string_view type);
// An engine object of a kind through CoCreateInstance; REGDB_E_CLASSNOTREG for a kind without a
// class. The out pointer is null on failure.
HRESULT CreateCatEngineObject(int kind, REFIID iid, void** object);

// Success codes of the engine beside S_OK and S_FALSE.
constexpr HRESULT kCatNoValue = 0x10800002;  // GetValue: the column holds no value (Null)
// Failure codes of the engine (FACILITY_ITF).
constexpr HRESULT kCatBufferTooSmall = static_cast<HRESULT>(0x80040201);  // the size out says how much is needed
constexpr HRESULT kCatSqlFailed = static_cast<HRESULT>(0x80040202);  // the SQL text failed: ICatDatabase::GetErrorText
constexpr HRESULT kCatReadOnly = static_cast<HRESULT>(0x80040203);  // the database was opened read-only
constexpr HRESULT kCatNotOpen = static_cast<HRESULT>(0x80040204);
constexpr HRESULT kCatNoRow = static_cast<HRESULT>(0x80040205);  // a position that names no row
constexpr HRESULT kCatCorrupt = static_cast<HRESULT>(0x80040206);  // data that does not read as what it claims to be

// Value types of ICatRecordset::SetValue and GetColumnType.
enum CatValueType : LONG {
    kCatTypeNull = 0,
    kCatTypeInteger = 1,  // 32-bit signed
    kCatTypeFloat = 2,  // 32-bit IEEE
    kCatTypeText = 3,  // zero-ended UTF-8
    kCatTypeBinary = 4,  // bytes of a given length
};

// Object types (the readers of ICatDatabase::GetObjectReader).
enum CatObjectType : LONG {
    kCatObject = 0,  // tblHVO
    kCatGroup = 1,  // tblGRP
    kCatTexture = 2,  // tblBMP
    kCatMaterial = 3,  // tblMAT
    kCatAnimation = 4,  // tblANI
    kCatVariant = 5,  // tblVAR
};

constexpr LONG kCatChunkSize = 4096;  // the most one ReadChunk call delivers
constexpr LONG kCatOpenReadOnly = 8;  // ICatDatabase::Open flag
constexpr LONG kCatEngineVersion = 3;

// Registry: HKEY_CLASSES_ROOT, one value per engine module, named by the module's class id in
// registry text; ICatRoot::EnumModules lists them in value order and creates each by class id.
constexpr const char* kCatModulesKey = "VQDB\\Modules";

}  // namespace dao
