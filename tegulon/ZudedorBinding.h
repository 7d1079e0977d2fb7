// The tile-plan engine as the editor reaches it: the library "Zudedor" loaded by name at the first
// call of any export, each export bound by name at its own first call, typed from the engine's
// public header. A missing library or export raises TegulonError in the calling procedure.
//
//     char buffer[kEngineBufferSize];
//     const int32_t length = Zudedor().GetDatabaseName(buffer);
#pragma once

#include <cstdint>
#include <utility>

#include "fliesen/Zudedor.h"
#include "win/WinModule.h"

namespace tegulon {

// Every buffer that an engine export fills with a path or a text holds this many characters.
constexpr int kEngineBufferSize = 260;

namespace detail {

// The library, loaded on first use; raises TegulonError when it does not load.
HMODULE ZudedorModule();
// The export, raising TegulonError when the library lacks it.
FARPROC ZudedorExport(const char* name);
// Counts library loads, so that an entry bound to an earlier load binds again.
unsigned ZudedorGeneration();

template <class F>
class EngineExport {
public:
    explicit constexpr EngineExport(const char* name) : m_name(name) {}

    template <class... Arguments>
    auto operator()(Arguments&&... arguments)
    {
        return Bind()(std::forward<Arguments>(arguments)...);
    }

private:
    F* Bind()
    {
        if (!m_function || m_generation != ZudedorGeneration()) {
            m_function = reinterpret_cast<F*>(ZudedorExport(m_name));
            m_generation = ZudedorGeneration();
        }
        return m_function;
    }

    const char* m_name;
    F* m_function = nullptr;
    unsigned m_generation = 0;
};

}  // namespace detail

// The exports the editor calls, one entry each.
#define TEGULON_ZUDEDOR_EXPORTS(X)                                                                       \
    X(IncrFPRefCount) X(SetFunctionPointer) X(LoadHalvoLibraries) X(CleanupDLL) X(FPWindowClosed)     \
    X(GetDatabaseName) X(GetININame) X(GetHelpFile) X(GetLastRefusal) X(ShowDisconnectWnd) X(ResIDMsgBox) \
    X(ResTxtMsgBox) X(ExtractPathFromString) X(BrowseDirectory) X(GetLastToolWndPosition)                \
    X(ReadLastSettings) X(WriteLastSettings) X(ExchangeLongValue) X(ExchangeNumValue)                    \
    X(ExchangeStrValue) X(IsBereichSelected) X(HasSelectedBereichTextur) X(IsSelectedBereichMoveable)    \
    X(IsSelectedBereichRemoveable) X(GetAnzBereiche) X(ChangeZOrderOfBereich) X(RecalcZOrder) X(IsDirty) \
    X(FPInitialize) X(DoesFliesenPlanExist) X(FreeLastLoadedPlan) X(GetAnzBereicheForElement)            \
    X(GetAnzBereicheInPlan) X(HasElementIDInFliesenplan) X(TransferFliesenplanInFile) X(UpdateFP)        \
    X(fwOpenFliesenplan) X(fwSaveFliesenplan) X(GetBereichFromPlan) X(GetBereichForElement)              \
    X(GetAnz3DFlaechenForElement) X(SetDispatchIDForBereich) X(Find3DObjectInFP) X(OnHalvoProjectClose)  \
    X(GetPropertyPageInfo) X(fwSetWorkingArea) X(fwSetCorners) X(fwAddWandloch) X(fwAddBodenloch)        \
    X(fwAddFenster) X(fwImportPolygonFromFile) X(SetTexturForBereich) X(SetUrsprungForBereich)           \
    X(SetWinkelForBereich) X(fwCreateGuideLine) X(fwUpdateGuideLine) X(fwDeleteGuideLine)                \
    X(GetAnzHilfslinien) X(IsHilfslinieSelected) X(SetGuideLineValues) X(fwAddFliesenMetaData)           \
    X(GetAnzFliesenInList) X(fwGetTileStatus) X(GetCurrentToolbarPicture) X(PaintFlieseInPropPage)       \
    X(SubclassFliesenPreview) X(SetFliesenPreviewData) X(StartFliesenDefDlg) X(GetLastDlgFliesenDaten)   \
    X(FliesenGroupAction) X(SubclassFPMainForm) X(SubclassDBForm) X(DBExchangeNumValue)                  \
    X(DBExchangeStrValue) X(SetFocToLst) X(fwCreateTileWindow) X(fwResizeTileWindow) X(fwGetOptimalSize) \
    X(fwShowAll) X(fwSetZoom) X(fwScroll) X(fwSetRaster) X(fwSetConturMode) X(fwShowFliesenListe)       \
    X(fwSetMouseTrack) X(fwGetSnapDirection) X(fwSetMouseMode) X(fwToggleObjektSelAtPoint)               \
    X(fwDeleteSelectedObjects) X(fwExchangeBereichData) X(fwDrawSelRect) X(fwDrawSelPolygon)             \
    X(fwMoveSelectedItem) X(fwDrawSpecialHLine) X(ClearTexturCache) X(GetTexturFileForBereich) X(SplitLoHi)

struct ZudedorExports {
#define TEGULON_ZUDEDOR_ENTRY(name) detail::EngineExport<decltype(::name)> name{#name};
    TEGULON_ZUDEDOR_EXPORTS(TEGULON_ZUDEDOR_ENTRY)
#undef TEGULON_ZUDEDOR_ENTRY
};

ZudedorExports& Zudedor();

// Lets go of the library (the program's end, and tests that start the editor afresh); the next
// call loads it again.
void UnloadZudedor();

}  // namespace tegulon
