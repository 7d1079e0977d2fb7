/*
 * Finds the handler for a command or notification in the target's chain of message maps and calls
 * it with its real signature. OnCmdMsg unpacks the code, AfxFindMessageEntry searches with a
 * per-thread cache in front, and DispatchCommand casts the stored member pointer by the entry's
 * nSig. Given a handler record, OnCmdMsg only reports the handler and does not run it. The wait
 * cursor calls go to the application object and do nothing without one.
 */
#include "mfc/CCmdTarget.h"

#include <unordered_map>

#include "mfc/AfxControlContainer.h"
#include "mfc/CCmdUI.h"
#include "mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of the chain: no handlers, just the AfxSig_end entry that stops a search, and no
    // base map after it.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_EVENTSINKMAP* CCmdTarget::GetThisEventSinkMap()
{
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {{0, 0, nullptr}};
    static const AFX_EVENTSINKMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const { return GetThisEventSinkMap(); }

namespace {

// The map is part of the key because classes may give the same id different handlers.
struct Key {
    const AFX_MSGMAP* map;
    UINT message, code, id;
    bool operator==(const Key& o) const { return map == o.map && message == o.message && code == o.code && id == o.id; }
};

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        size_t h = reinterpret_cast<size_t>(k.map);
        for (UINT v : {k.message, k.code, k.id})
            h = h * 1000003u ^ v;
        return h;
    }
};

// Maps are static tables that never change: what was found for a key stays true.
thread_local std::unordered_map<Key, const AFX_MSGMAP_ENTRY*, KeyHash> t_cache;

// Goes from the most derived map to the base, so a derived class's entry hides its base's, and
// within a map the first match wins. The id range includes both ends: 100 to 109 takes ten ids.
// Registered messages are compared with the variable's present value.
const AFX_MSGMAP_ENTRY* Search(const AFX_MSGMAP* map, UINT message, UINT code, UINT id)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e)
            if ((e->pnRegistered ? *e->pnRegistered == message : e->nMessage == message) && e->nCode == code &&
                id >= e->nID && id <= e->nLastID)
                return e;
    return nullptr;
}

}  // namespace

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id)
{
    // A registered message's number comes from a variable that may be set after a first look-up.
    if (message >= 0xC000 && message <= 0xFFFF)
        return Search(map, message, code, id);
    const Key key{map, message, code, id};
    auto it = t_cache.find(key);
    if (it != t_cache.end())
        return it->second;
    const AFX_MSGMAP_ENTRY* entry = Search(map, message, code, id);
    // Misses are kept too, as null, so a command nobody handles walks the chain once per thread.
    t_cache.emplace(key, entry);
    return entry;
}

namespace {

// The entry's nSig must name the handler's true signature, as the pointer is cast back by it and
// nothing checks the match. Handlers without a result count as having handled the command; those
// answering BOOL may decline with FALSE.
BOOL DispatchCommand(CCmdTarget* target, UINT id, const AFX_MSGMAP_ENTRY* entry, void* extra)
{
    const AFX_PMSG pfn = entry->pfn;
    switch (entry->nSig) {
    case AfxSigCmd_v:
        (target->*pfn)();
        return TRUE;
    case AfxSigCmd_b: return (target->*std::bit_cast<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSigCmd_RANGE:
        (target->*std::bit_cast<void (CCmdTarget::*)(UINT)>(pfn))(id);
        return TRUE;
    case AfxSigCmd_EX: return (target->*std::bit_cast<BOOL (CCmdTarget::*)(UINT)>(pfn))(id);
    case AfxSigCmdUI: {
        auto* state = static_cast<CCmdUI*>(extra);
        // Cleared first, so the command counts as handled unless the handler sets it again to let
        // routing go on.
        state->m_bContinueRouting = FALSE;
        (target->*std::bit_cast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(state);
        return !state->m_bContinueRouting;
    }
    case AfxSigNotify_v: {
        auto* notify = static_cast<AFX_NOTIFY*>(extra);
        (target->*std::bit_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(notify->pNMHDR, notify->pResult);
        return TRUE;
    }
    case AfxSigNotify_b: {
        auto* notify = static_cast<AFX_NOTIFY*>(extra);
        return (target->*std::bit_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(notify->pNMHDR, notify->pResult);
    }
    case AfxSigNotify_RANGE: {
        auto* notify = static_cast<AFX_NOTIFY*>(extra);
        (target->*std::bit_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(id, notify->pNMHDR,
                                                                                       notify->pResult);
        return TRUE;
    }
    // A signature that is not a command or notification form counts as not handled.
    default: return FALSE;
    }
}

}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Other messages than WM_COMMAND come packed as MAKELONG(code, message): WM_NOTIFY and the
    // reflected notifications.
    UINT message = WM_COMMAND;
    UINT entryCode = static_cast<UINT>(code);
    // The update code would itself look packed, so it is excepted. Otherwise 0x004EFFFE splits
    // into message 0x004E (WM_NOTIFY) and code 0xFFFE.
    if (code != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<DWORD>(code)) != 0) {
        message = HIWORD(static_cast<DWORD>(code));
        entryCode = LOWORD(static_cast<DWORD>(code));
    }
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, entryCode, id);
    if (!entry)
        return FALSE;
    // Lets a caller such as CCmdUI::DoUpdate learn whether a handler exists without running it.
    if (handlerInfo) {
        handlerInfo->pTarget = this;
        handlerInfo->pmf = entry->pfn;
        return TRUE;
    }
    return DispatchCommand(this, id, entry, extra);
}

// Adds one where EndWaitCursor takes one away, so the two are to be called in pairs;
// RestoreWaitCursor passes 0 and leaves the count alone.
void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}
