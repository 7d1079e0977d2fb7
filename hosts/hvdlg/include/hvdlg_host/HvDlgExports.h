// The C exports of the dialog library, as its host binds them: by name, at the first call, with
// the host's own declarations of their types. One table per family; each entry is a typed
// function object that throws MissingExport naming the export when the library has none of that
// name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "hvdlg_host/HvDlgTypes.h"
#include "win/WinModule.h"
#include "win/WinTypes.h"

// Turns lists of function names and signatures into structs of callable objects, one struct per
// list, and gathers those structs in HvDlgExports. All of them share one pointer to the caller's
// library handle, so nothing is looked up while the tables are built. A call goes through Export's
// Resolve, which reads the handle as it stands then, fetches the address by name if its cached one
// no longer fits, and throws MissingExport when there is none. The signatures are promises made
// here: a looked-up address carries no type to check them against.
struct MSG;
// Declared at global scope ahead of the namespace; first declared inside it, the name would be a
// new type of hvdlg_host. The signatures use it only through pointers, so its definition is not
// needed here.
struct lmiobjtyp;
struct tSFExportCallBacks;

namespace hvdlg_host {

// Deriving from std::runtime_error lets a general handler print the message, while code that knows
// this type can ask for the bare name.
class MissingExport : public std::runtime_error {
public:
    // For the name "SetData" what() reads "the library has no export SetData" and Name() gives
    // "SetData".
    explicit MissingExport(const std::string& name)
        : std::runtime_error("the library has no export " + name), m_name(name)
    {
    }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// Declared without a body on purpose of matching: only the specialization for function types below
// can be instantiated, so a list entry whose signature is not of the form Result(Arguments...)
// fails to compile.
template <class Signature>
class Export;

// Bound again whenever the library handle changed since the last call (it was unloaded and loaded
// anew), so a table outlives the library it was first used with.
template <class Result, class... Arguments>
class Export<Result(Arguments...)> {
public:
    using Function = Result (*)(Arguments...);

    // Stores both pointers and looks nothing up, so an Export may be made while the handle is
    // still null. Neither target is copied: the name and the handle variable must both outlive
    // this object.
    Export(const char* name, const HMODULE* library) : m_name(name), m_library(library) {}

    // The address is resolved anew for each call, so a missing export throws before anything of
    // the library runs. Arguments are converted to the types of the signature, not to those the
    // library was built with.
    Result operator()(Arguments... arguments) const { return Resolve()(arguments...); }
    Function Resolve() const
    {
        // Two cases need a lookup. The handle differs from the one last bound, or there is no
        // address yet: on the very first call with a null handle both handles are null and equal,
        // and only the second test holds. A name that was not found is therefore tried again at
        // each call.
        if (m_boundTo != *m_library || !m_function) {
            // A null handle gives a null address without asking GetProcAddress, so calling with no
            // library loaded ends in MissingExport too. The cast takes the signature on trust: a
            // wrong parameter list in a list entry compiles and goes wrong only in the call.
            m_function = *m_library ? reinterpret_cast<Function>(GetProcAddress(*m_library, m_name)) : nullptr;
            // Noted even when the lookup failed. Say the address was bound under handle A: once
            // the variable holds null, A differs, the old address is dropped and the call throws;
            // when it then holds B, it differs again and the name is looked up in B.
            m_boundTo = *m_library;
        }
        if (!m_function)
            throw MissingExport(m_name);
        return m_function;
    }
    // Asks by binding, so a true answer leaves the address cached for the next call. False covers
    // both a library without that name and no library at all.
    bool Present() const
    {
        try {
            Resolve();
            return true;
        } catch (const MissingExport&) {
            // Only the missing export is turned into an answer; any other exception passes through
            // to the caller.
            return false;
        }
    }
    const char* Name() const { return m_name; }

private:
    // Not owned. The names given in this header are string literals, which last as long as the
    // program.
    const char* m_name;
    // Points to the caller's handle variable instead of holding its value; a copied handle would
    // never show that the library was loaded anew.
    const HMODULE* m_library;
    // The cache is mutable because calling an export is const to its users, though the first call
    // fills it in.
    mutable HMODULE m_boundTo = nullptr;
    mutable Function m_function = nullptr;
};

// X(name, signature) lists of each family.
#define HVDLG_SETUP_EXPORTS(X)                                                              \
    X(HalvoDlgSetStartOptions, int32_t(int32_t, const char*, const char*, const char*))     \
    X(HalvoDlgSetMassEinheit, void(int32_t))                                                \
    X(DialogSetzeMassEinheit, int32_t(int32_t))                                             \
    X(DialogSetzeMassEinheitUndFormat, int32_t(int32_t, int32_t, int32_t))                  \
    X(ShowStartup, void(int32_t, int32_t, const char*, const char*, const char*, HBITMAP))  \
    X(GetIniPath, const char*())                                                            \
    X(GetHelpPath, const char*())                                                           \
    X(GetHalvoTyp, int16_t())

#define HVDLG_STRING_EXPORTS(X)             \
    X(LoadStringID, const char*(int32_t))   \
    X(LoadStrID_n, const char*(int32_t, int32_t))

// The storey record crosses as an untyped pointer, so the compiler accepts any address here;
// passing the right record is up to the caller.
#define HVDLG_STOREY_EXPORTS(X)                    \
    X(SetGeschossInfo, void(const void*))          \
    X(GetGeschossInfo, void(void*))                \
    X(IsGeschossAbOKRohdecke, int32_t())           \
    X(SetzeGeschossAbOKRohdecke, void(int32_t))

#define HVDLG_MESSAGE_HOOK_EXPORTS(X)    \
    X(FilterDllMsg, int32_t(const MSG*)) \
    X(ProcessDllIdle, void())

// Handles of the video library pass through as opaque pointers.
#define HVDLG_AVI_EXPORTS(X)                                                                         \
    X(vqAVIFileInit, void())                                                                         \
    X(vqAVIFileExit, void())                                                                         \
    X(vqAVIFileOpen, HRESULT(void**, const char*, UINT, const void*))                                \
    X(vqAVIFileInfo, HRESULT(void*, void*, int32_t))                                                 \
    X(vqAVIFileCreateStream, HRESULT(void*, void**, void*))                                          \
    X(vqAVIFileRelease, ULONG(void*))                                                                \
    X(vqAVIStreamWrite, HRESULT(void*, int32_t, int32_t, void*, int32_t, DWORD, int32_t*, int32_t*)) \
    X(vqAVIStreamSetFormat, HRESULT(void*, int32_t, void*, int32_t))                                 \
    X(vqAVIStreamRelease, ULONG(void*))                                                              \
    X(vqAVIMakeCompressedStream, HRESULT(void**, void*, void*, void*))                               \
    X(vqICCompressorChoose, BOOL(HWND, UINT, void*, void*, void*, const char*))                      \
    X(vqICCompressorFree, void(void*))

// Records go by the address of the host's record pointer (the stair record by itself). The
// object forms (Show...) take the parent as the library's window object (null here) and the host's
// own callback object (the runner's CallbackObjects.h) where the table forms take a table.
#define HVDLG_ELEMENT_EXPORTS(X)                                                                         \
    X(DachEditDialog, int32_t(HWND, void**, const tDachDialogCallBacks*, int32_t, int32_t))              \
    X(DachGenerellDialog, int32_t(HWND, const tDachGenerellCallBacks*, int32_t))                         \
    X(FensterPromptDialog, int32_t(HWND, void**, const tFensterDialogCallBacks*, int32_t))               \
    X(FensterSpiritPromptDialog, int32_t(HWND, void**, const tFensterDialogCallBacks*, int32_t))         \
    X(GaubenPromptDialog, int32_t(HWND, void**, const tGaubenDialogCallBacks*, int32_t, int32_t, int32_t)) \
    X(TreppenPromptDialog, int32_t(HWND, void*, const tTreppenDialogCallBacks*, int32_t, int32_t))       \
    X(VarGelPromptDialog, int32_t(HWND, int32_t, const tGelaenderDialogCallBacks*))                  \
    X(ShowDachEditDialog, int32_t(void*, void**, void*))                                                \
    X(ShowFensterDialog, int32_t(void*, void**, void*))                                                 \
    X(ShowTuerenDialog, int32_t(void*, void**, void*))                                                  \
    X(ShowGaubenDialog, int32_t(void*, void**, void*, int32_t, int32_t))                                \
    X(ShowTreppenDialog, int32_t(void*, void*, void*, int32_t))

#define HVDLG_HOST_CONNECTION_EXPORTS(X)                                                \
    X(JoinDialog, int32_t(void*, HWND, HICON, int32_t, int32_t))                        \
    X(SetData, int32_t(void*, int32_t, int32_t, const DlgTransferVariant*))             \
    X(GetData, int32_t(void*, int32_t, int32_t, DlgTransferVariant*))                   \
    X(ExternalDlgClosed, int32_t(void*, int32_t))                                       \
    X(EnableCalculation, int32_t(void*, int32_t))

// The lists come in three shapes that are easy to mix up: the first two take an HBITMAP* and a
// number, the next four an HBITMAP** with an int32_t* as last argument, and those ending in ForLV
// two HBITMAP** and a number. An entry copied from the wrong group still compiles.
#define HVDLG_PICTURE_EXPORTS(X)                                        \
    X(TreppenGetBitmapIDs, int32_t(HBITMAP*, int32_t))                  \
    X(DaecherGetBitmapIDs, int32_t(HBITMAP*, int32_t))                  \
    X(GaubenGetBitmapIDs, int32_t(HBITMAP**, int32_t, int32_t*))        \
    X(FensterGetBitmapIDs, int32_t(HBITMAP**, int32_t, int32_t*))       \
    X(DachFensterGetBitmapIDs, int32_t(HBITMAP**, int32_t, int32_t*))   \
    X(TuerenGetBitmapIDs, int32_t(HBITMAP**, int32_t, int32_t*))        \
    X(TreppenGetBitmapsForLV, int32_t(HBITMAP**, HBITMAP**, int32_t))   \
    X(DaecherGetBitmapsForLV, int32_t(HBITMAP**, HBITMAP**, int32_t))   \
    X(GaubenGetBitmapsForLV, int32_t(HBITMAP**, HBITMAP**, int32_t))    \
    X(FensterKonstGetBitmapsForLV, int32_t(HBITMAP**, HBITMAP**, int32_t))

#define HVDLG_CANCEL_BOX_EXPORTS(X)                 \
    X(ZeigeAbbruchDialog, int32_t(const char*))     \
    X(AbbruchDialogWurdeAbgebrochen, int32_t())     \
    X(BeendeAbbruchDialog, int32_t())

#define HVDLG_POST_EXPORTS(X)                                                           \
    X(GetTreppenAnzahlPfostenObjekte, int32_t())                                        \
    X(GetTreppenPfostenBezeichnung, const char*(int32_t))                               \
    X(GetTreppenPfostenObjektNamen, const char*(int32_t))                               \
    X(GetTreppenPfostenObjektAbmessungen, int32_t(int32_t, double*, double*, double*))

// The first three entries take the address of the caller's pointer (void**), the others the
// pointer itself (void*). The compiler catches only one mix-up: a void* does not pass as void**,
// but a void** converts silently to void*, so SpeichereSchriftfeld(&block, ...) compiles with the
// wrong address.
#define HVDLG_TITLE_BLOCK_EXPORTS(X)                                                                       \
    X(ErzeugeSchriftfeld, int32_t(void**))                                                                 \
    X(VernichteSchriftfeld, int32_t(void**))                                                               \
    X(EinlesenSchriftfeld, int32_t(void**, const void*, int32_t))                                          \
    X(SpeichereSchriftfeld, int32_t(void*, void*, int32_t))                                                \
    X(GroesseSchriftfeld, int32_t(void*, int32_t*, int32_t*, int32_t*))                                    \
    X(SetzeAngabenSchriftfeld, int32_t(void*, const RB_Personendaten_TYP*, const RB_Personendaten_TYP*,    \
                                       const RB_Projektdaten_TYP*, const char*, const char*, const char*)) \
    X(SetzeBlattgroesseSchriftfeld, int32_t(void*, double, double))                                        \
    X(ZeichneSchriftfeld, int32_t(void*, HDC, int32_t, int32_t))                                           \
    X(ExportiereSchriftfeld, int32_t(void*, void*, const tSFExportCallBacks*))                             \
    X(DialogSchriftfeld, int32_t(void*, int32_t*, SchriftfeldEditCallback, int32_t))

// The project and result records of the cost estimate pass as opaque pointers.
#define HVDLG_COST_ESTIMATE_EXPORTS(X)                                      \
    X(ErzeugeKostenschaetzung, int32_t(void**))                             \
    X(EinlesenKostenschaetzung, int32_t(void**, const void*, int32_t))      \
    X(SpeichergroesseKostenschaetzung, int32_t(void*, int32_t*))            \
    X(SpeichereKostenschaetzung, int32_t(void*, void*, int32_t))            \
    X(DialogKostenschaetzung, int32_t(void*, const void*, void**, int32_t)) \
    X(LiefereErgebnisdaten, int32_t(void*, const void*, void**))            \
    X(VernichteErgebnisdaten, int32_t(void*, void**))                       \
    X(VernichteKostenschaetzung, int32_t(void**))

// The polygon record goes in an integer as wide as a pointer.
#define HVDLG_POLYGON_EXPORTS(X) X(SlapShowDialog, int32_t(HWND, intptr_t))

// One token serves as both member name and lookup name, so a list entry must be spelled exactly as
// the library exports it. X(GetHalvoTyp, int16_t()) becomes Export<int16_t()>
// GetHalvoTyp{"GetHalvoTyp", m_library}. Commas inside a signature's parentheses do not split the
// macro's arguments.
#define HVDLG_EXPORT_MEMBER(name, signature) Export<signature> name{#name, m_library};

// m_library must stay declared before the list: members are initialized in order of declaration,
// and each generated Export reads it in its own initializer. Placed after the list, it would be
// read before it had a value.
#define HVDLG_EXPORT_FAMILY(Family, LIST)                                  \
    struct Family {                                                        \
        explicit Family(const HMODULE* library) : m_library(library) {}    \
        const HMODULE* m_library;                                          \
        LIST(HVDLG_EXPORT_MEMBER)                                          \
    };

// A new family needs its list, a line here, and a member with its initializer in HvDlgExports. The
// two generating macros are undefined after the last family, while the lists stay defined for
// whoever includes this header.
HVDLG_EXPORT_FAMILY(SetupExports, HVDLG_SETUP_EXPORTS)
HVDLG_EXPORT_FAMILY(StringExports, HVDLG_STRING_EXPORTS)
HVDLG_EXPORT_FAMILY(StoreyExports, HVDLG_STOREY_EXPORTS)
HVDLG_EXPORT_FAMILY(MessageHookExports, HVDLG_MESSAGE_HOOK_EXPORTS)
HVDLG_EXPORT_FAMILY(AviExports, HVDLG_AVI_EXPORTS)
HVDLG_EXPORT_FAMILY(ElementExports, HVDLG_ELEMENT_EXPORTS)
HVDLG_EXPORT_FAMILY(HostConnectionExports, HVDLG_HOST_CONNECTION_EXPORTS)
HVDLG_EXPORT_FAMILY(PictureExports, HVDLG_PICTURE_EXPORTS)
HVDLG_EXPORT_FAMILY(CancelBoxExports, HVDLG_CANCEL_BOX_EXPORTS)
HVDLG_EXPORT_FAMILY(PostExports, HVDLG_POST_EXPORTS)
HVDLG_EXPORT_FAMILY(TitleBlockExports, HVDLG_TITLE_BLOCK_EXPORTS)
HVDLG_EXPORT_FAMILY(CostEstimateExports, HVDLG_COST_ESTIMATE_EXPORTS)
HVDLG_EXPORT_FAMILY(PolygonExports, HVDLG_POLYGON_EXPORTS)

#undef HVDLG_EXPORT_FAMILY
#undef HVDLG_EXPORT_MEMBER

// The members of the library's preview window (CPreView) that the host calls on the preview a
// dialog hands it, bound by the names the library exports them under; the preview comes first.
struct PreviewMembers {
    // These are C++ member functions, so the lookup needs their mangled names. The digits count
    // letters: 8 for CPreView, 13 for ChangeVisuObj, 9 for lmiobjtyp, with PP for pointer to
    // pointer and Ev for no parameters. A changed class, method or parameter type means another
    // string.
    explicit PreviewMembers(const HMODULE* library)
        : changeVisuObj("_ZN8CPreView13ChangeVisuObjEPP9lmiobjtyp", library), closeVisu("_ZN8CPreView9CloseVisuEv", library)
    {
    }
    // The preview goes in the void*, where the member function expects its this pointer. The
    // mangled name does not carry the return type, so int32_t is only declared here and a lookup
    // cannot disprove it.
    Export<int32_t(void*, lmiobjtyp**)> changeVisuObj;  // shows a null-terminated list of instances
    Export<void(void*)> closeVisu;
};

// Every table of the library over one handle.
struct HvDlgExports {
    // Every table gets the same pointer, so one change of the handle variable is seen by all of
    // them at their next calls. The variable must outlive this object, yet may still be null here.
    explicit HvDlgExports(const HMODULE* library)
        : setup(library), strings(library), storey(library), messageHooks(library), avi(library),
          elements(library), hostConnection(library), pictures(library), cancelBox(library), posts(library),
          titleBlock(library), costEstimate(library), polygon(library), preview(library)
    {
    }
    SetupExports setup;
    StringExports strings;
    StoreyExports storey;
    MessageHookExports messageHooks;
    AviExports avi;
    ElementExports elements;
    HostConnectionExports hostConnection;
    PictureExports pictures;
    CancelBoxExports cancelBox;
    PostExports posts;
    TitleBlockExports titleBlock;
    CostEstimateExports costEstimate;
    PolygonExports polygon;
    PreviewMembers preview;
};

// The names of every C export the host binds, sorted.
std::vector<std::string> HvDlgExportNames();

}  // namespace hvdlg_host
