// The newel-post list for the host; the texts stay valid until the library ends.
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/AfxModuleState.h"

namespace {

// Answer for an index without a post. It has static storage, so the host may keep the pointer as
// it would keep a real text.
const char kEmpty[] = "";

// Gives a pointer into the application's own array, not a copy, or null when there is no list or
// the index is outside it. With three posts the valid indexes are 0 to 2.
const CPfostenObjekt* Post(int32_t index)
{
    const CHvDlgApp* app = GetHvDlgApp();
    if (!app->m_pPfostenObjekte || index < 0 || index >= app->m_anzahlPfostenObjekte)
        return nullptr;
    return &app->m_pPfostenObjekte[index];
}

}  // namespace

HVDLG_EXPORT int32_t GetTreppenAnzahlPfostenObjekte()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The list has to be read before the count is taken; the two text exports make the same call,
    // so they do not depend on the count having been asked for first.
    GetHvDlgApp()->LeseStandardObjekte();
    return GetHvDlgApp()->m_anzahlPfostenObjekte;
}

HVDLG_EXPORT const char* GetTreppenPfostenBezeichnung(int32_t index)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    GetHvDlgApp()->LeseStandardObjekte();
    const CPfostenObjekt* post = Post(index);
    return post ? static_cast<const char*>(post->GetBezeichnung()) : kEmpty;
}

HVDLG_EXPORT const char* GetTreppenPfostenObjektNamen(int32_t index)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    GetHvDlgApp()->LeseStandardObjekte();
    const CPfostenObjekt* post = Post(index);
    return post ? static_cast<const char*>(post->GetObjektName()) : kEmpty;
}

// Reads nothing: before the list is read there is nothing to answer.
HVDLG_EXPORT int32_t GetTreppenPfostenObjektAbmessungen(int32_t index, double* width, double* thickness,
                                                        double* length)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CPfostenObjekt* post = Post(index);
    // The three outputs are written together or not at all: one null pointer or a bad index gives
    // 0 and leaves the others unchanged.
    if (!post || !width || !thickness || !length)
        return 0;
    *width = post->m_breite;
    *thickness = post->m_dicke;
    *length = post->m_laenge;
    return 1;
}
