// The cost-estimate exports: the host creates, reads, stores and destroys the document, runs its
// dialog and asks for result records, which only VernichteErgebnisdaten frees.
#include "hvdlg/core/CKostenschaetzungDlg.h"
#include "hvdlg/core/ExportGuard.h"
#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/core/KostenTypen.h"

namespace {

// The cast from void* checks nothing, so a handle must be a pointer that ErzeugeKostenschaetzung
// or EinlesenKostenschaetzung stored.
CKostenschaetzungDlg* Dokument(void* document) { return static_cast<CKostenschaetzungDlg*>(document); }

}  // namespace

// The new document belongs to the host until VernichteKostenschaetzung. A pointer already in
// *document is overwritten, not deleted.
HVDLG_EXPORT int32_t ErzeugeKostenschaetzung(void** document)
{
    return hvdlg::Guarded("ErzeugeKostenschaetzung", nullptr, 0, [&](CWnd*) {
        if (!document)
            return 0;
        *document = new CKostenschaetzungDlg;
        return 1;
    });
}

// Reads into the document the host already has, or into a new one when *document is null. The
// handle is stored only after a successful read, so a failed call leaves *document as it was.
HVDLG_EXPORT int32_t EinlesenKostenschaetzung(void** document, const void* buffer, int32_t size)
{
    return hvdlg::Guarded("EinlesenKostenschaetzung", nullptr, 0, [&](CWnd*) {
        if (!document)
            return 0;
        // neu is set only if the document is created here. On failure, delete neu therefore frees
        // that one, or does nothing for the null pointer when the host's own document was used.
        CKostenschaetzungDlg* neu = *document ? nullptr : new CKostenschaetzungDlg;
        CKostenschaetzungDlg* ziel = neu ? neu : Dokument(*document);
        if (!ziel->Einlesen(buffer, size)) {
            delete neu;
            return 0;
        }
        *document = ziel;
        return 1;
    });
}

// The size goes out through the pointer; the return value only tells whether it was written.
HVDLG_EXPORT int32_t SpeichergroesseKostenschaetzung(void* document, int32_t* size)
{
    return hvdlg::Guarded("SpeichergroesseKostenschaetzung", nullptr, 0, [&](CWnd*) {
        if (!document || !size)
            return 0;
        *size = Dokument(document)->Speichergroesse();
        return 1;
    });
}

HVDLG_EXPORT int32_t SpeichereKostenschaetzung(void* document, void* buffer, int32_t size)
{
    return hvdlg::Guarded("SpeichereKostenschaetzung", nullptr, 0, [&](CWnd*) {
        return document ? Dokument(document)->Speichere(buffer, size) : 0;
    });
}

HVDLG_EXPORT int32_t DialogKostenschaetzung(void* document, const tKostenProjekt* project, tKostenErgebnis** result,
                                            int32_t connection)
{
    return hvdlg::Guarded("DialogKostenschaetzung", nullptr, 0, [&](CWnd*) {
        // Without a document the result pointer is cleared, so the host does not go on to use an
        // old record.
        if (!document) {
            if (result)
                *result = nullptr;
            return 0;
        }
        return Dokument(document)->Zeige(project, result, connection);
    });
}

HVDLG_EXPORT int32_t LiefereErgebnisdaten(void* document, const tKostenProjekt* project, tKostenErgebnis** result)
{
    return hvdlg::Guarded("LiefereErgebnisdaten", nullptr, 0, [&](CWnd*) {
        // Without a document the answer is 0 and *result is not touched.
        return document ? Dokument(document)->LiefereErgebnis(project, result) : 0;
    });
}

// The document argument is ignored and the record is freed through a static method, so this call
// needs no living document.
HVDLG_EXPORT int32_t VernichteErgebnisdaten(void*, tKostenErgebnis** result)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CKostenschaetzungDlg::VernichteErgebnis(result);
    return 1;
}

HVDLG_EXPORT int32_t VernichteKostenschaetzung(void** document)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Clearing the handle after the delete makes a second call with the same variable do nothing.
    // Null at either level also counts as done and gives 1.
    if (document && *document) {
        delete Dokument(*document);
        *document = nullptr;
    }
    return 1;
}
