/*
 * Implements the callback tables that the construction dialogs call into and logs what arrives.
 * The table entries are free functions without a pointer to their recorder, so they reach it
 * through one shared pointer, g_active. A call is first recorded with its arguments turned into
 * doubles; then it may mark its dialog as open or ended, copy the record, update the texture lists
 * or the preview, and lastly answer from the script or from the host itself. The recorder must
 * exist before a dialog uses the tables, and InitDialog must come again after ExitDialog, or later
 * calls on that table are noted as errors.
 */
#include "hvdlg_host/CallbackRecorder.h"

#include <cstring>
#include <type_traits>

#include "HvFitout/HvFitout.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg_host/ElementOutline.h"
#include "hvdlg_host/HostPreview.h"
#include "win/WinInput.h"

namespace hvdlg_host {

namespace {

// Not owned. The constructor sets it and the destructor clears it, so at most one recorder
// receives calls at a time.
CallbackRecorder* g_active = nullptr;

template <class T>
double Number(T value)
{
    // A pointer cannot be cast straight to double, so it goes through its address; a null pointer
    // is recorded as 0.
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
        return static_cast<double>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<double>(value);
}

template <class... T>
std::vector<double> Numbers(T... values)
{
    // The braces keep the order of the arguments, and a single value gives a vector of one
    // element, not a vector of that size. No arguments give an empty vector.
    return {Number(values)...};
}

// Each callback records itself with the active recorder; without one it answers as a table that
// does nothing would (-1, CanClose 1).
template <class... T>
bool Note(Table table, const char* operation, T... arguments)
{
    if (!g_active)
        return false;
    g_active->Record(table, operation, Numbers(arguments...));
    // True also tells the caller that g_active is set, which is why the callbacks use it without
    // another check after a successful Note.
    return true;
}

template <Table table>
int32_t InitDialog(HWND window, RECT* rect, int32_t parts, HWND* combos, HWND* buttons)
{
    if (!Note(table, "InitDialog", window, rect, parts, combos, buttons))
        return -1;
    // Comes after Note: Record lets InitDialog through even on an ended table, and this then
    // clears the mark for the calls that follow.
    g_active->Opened(table);
    // The preview needs both the window and its rectangle. Without them the dialog still counts as
    // opened and its texture combos are still offered.
    if (window && rect)
        g_active->AttachPreview(table, window, *rect);
    g_active->Textures().Offer(static_cast<int>(table), parts, combos);
    return 1;
}

template <Table table>
int32_t ExitDialog(int32_t result)
{
    if (!Note(table, "ExitDialog", result))
        return -1;
    // Marked only after the call was recorded, so the first ExitDialog is no error, while a second
    // one without an InitDialog between them is.
    g_active->Ended(table);
    g_active->DetachPreview(table);
    return 1;
}

template <Table table>
int32_t SetHandle(void* record)
{
    if (!Note(table, "SetHandle", record))
        return -1;
    // The log holds only the record's address. The copy keeps its contents as they were at this
    // call, whatever the dialog does with the record later. Both this and DrawPreview ignore a
    // null record.
    g_active->KeepCopy(table, record);
    g_active->DrawPreview(table, record);
    return 1;
}

template <Table table>
int32_t SelChange(int32_t part, int32_t index)
{
    if (!Note(table, "SelChange", part, index))
        return -1;
    g_active->Textures().Select(static_cast<int>(table), part, index);
    return 1;
}

// "Parcourir...": the host's file dialog in its textures' folder.
template <Table table>
int32_t QueryTexture(int32_t part)
{
    if (!Note(table, "QueryTexture", part))
        return -1;
    // Without a texture folder there is nothing to browse, so the scripted answer is returned and
    // no file dialog opens.
    if (g_active->Textures().Folder().empty())
        return g_active->Script().queryTexture;
    return g_active->Textures().Browse(static_cast<int>(table), part, GetActiveWindow());
}

// Records by itself instead of through Note, because the number of arguments varies: four for a
// null value (dialog, object, part, 0), and seven otherwise, with present, type and the content
// added.
template <Table table>
int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    if (!g_active)
        return -1;
    std::vector<double> arguments = Numbers(dialog, object, part, value);
    if (value) {
        arguments.push_back(value->present);
        arguments.push_back(value->type);
        // The type decides which member holds the content; only kTransferFloat reads the real one.
        arguments.push_back(value->type == kTransferFloat ? value->value.real : value->value.integer);
    }
    g_active->Record(table, "SetData", std::move(arguments));
    return 1;
}

template <Table table>
int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    if (!Note(table, "GetData", dialog, object, part, value))
        return -1;
    const auto& data = g_active->Script().data;
    // The scripted data is looked up by part alone; the dialog and the object are recorded but do
    // not affect the answer. A part without an entry gives 0 and leaves *value untouched.
    const auto answer = data.find(part);
    if (answer == data.end() || !value)
        return 0;
    *value = answer->second;
    return 1;
}

template <Table table>
int32_t GetTextures(char*** names, int32_t* count)
{
    if (!Note(table, "GetTextures", names, count))
        return -1;
    if (!names || !count)
        return 0;
    // The host's own texture names come first; the library's list is used only when Names returns
    // false.
    if (g_active->Textures().Names(static_cast<int>(table), names, count))
        return 1;
    // Made by the fitout library, so that the library frees them with FensterKonstFreeTextures.
    return FensterKonstHoleTextures(g_active->Script().textureKind, names, count);
}

template <Table table>
int32_t CanClose()
{
    // Each recorded call uses up one scripted answer, so the number of calls matters as well as
    // their order.
    return Note(table, "CanClose") ? g_active->NextCanClose() : 1;
}

template <Table table>
int32_t SetTexture(int32_t part, char* name)
{
    if (!g_active)
        return -1;
    // A null name is stored as empty text, but its number is 0, so the log still tells it from a
    // pointer to an empty string.
    g_active->Record(table, "SetTexture", Numbers(part, name), name ? name : "");
    // A negative scripted answer stands for a refusal: it is returned, and the texture selection
    // stays as it was.
    if (g_active->Script().setTexture >= 0)
        g_active->Textures().Set(static_cast<int>(table), part, name);
    return g_active->Script().setTexture;
}

// Answers from the script even when a texture folder is set, unlike QueryTexture. The result and
// props pointers are only recorded, not called or filled.
template <Table table>
int32_t QueryTextureEx(int32_t part, int32_t value, DlgTextureResult result, tDlgTextureProps* props)
{
    return Note(table, "QueryTextureEx", part, value, reinterpret_cast<void*>(result), props)
               ? g_active->Script().queryTexture
               : -1;
}

// Only the roof's table has this entry; it sits where the window, dormer and stair tables have
// GetTextures.
int32_t RotiereAnimiert(float angle, int32_t animate)
{
    return Note(Table::Roof, "RotiereAnimiert", angle, animate) ? g_active->Script().rotate : -1;
}

int32_t RailingInitDialog(HWND window, RECT* rect)
{
    if (!Note(Table::Railing, "InitDialog", window, rect))
        return -1;
    g_active->Opened(Table::Railing);
    if (window && rect)
        g_active->AttachPreview(Table::Railing, window, *rect);
    return 1;
}

// The second half of what InitDialog does in one call for the other dialogs. Record exempts only
// the name "InitDialog", so after an ExitDialog this must follow RailingInitDialog or it is noted
// as a late call.
int32_t RailingInitTexControls(HWND window, int32_t parts, HWND* combos, HWND* buttons)
{
    if (!Note(Table::Railing, "InitTexControls", window, parts, combos, buttons))
        return -1;
    g_active->Textures().Offer(static_cast<int>(Table::Railing), parts, combos);
    return 1;
}

// This dialog passes no rectangle, so no preview is attached, and the DetachPreview in its
// ExitDialog finds nothing to remove.
int32_t SettingsInitDialog(HWND dialog, int32_t parts, HWND* combos, HWND* buttons)
{
    if (!Note(Table::RoofSettings, "InitDialog", dialog, parts, combos, buttons))
        return -1;
    g_active->Opened(Table::RoofSettings);
    g_active->Textures().Offer(static_cast<int>(Table::RoofSettings), parts, combos);
    return 1;
}

// The entries are matched to the slots by position. The tables are constants outside the recorder,
// so pointers to them outlive it; the callbacks then answer as they do without a recorder.
const tDachDialogCallBacks kRoof{
    InitDialog<Table::Roof>, ExitDialog<Table::Roof>, SetHandle<Table::Roof>, SelChange<Table::Roof>,
    QueryTexture<Table::Roof>, SetData<Table::Roof>, GetData<Table::Roof>, RotiereAnimiert,
    CanClose<Table::Roof>, SetTexture<Table::Roof>, QueryTextureEx<Table::Roof>};

const tFensterDialogCallBacks kWindow{
    InitDialog<Table::Window>, ExitDialog<Table::Window>, SetHandle<Table::Window>, SelChange<Table::Window>,
    QueryTexture<Table::Window>, SetData<Table::Window>, GetData<Table::Window>, GetTextures<Table::Window>,
    CanClose<Table::Window>, SetTexture<Table::Window>, QueryTextureEx<Table::Window>};

const tGaubenDialogCallBacks kDormer{
    InitDialog<Table::Dormer>, ExitDialog<Table::Dormer>, SetHandle<Table::Dormer>, SelChange<Table::Dormer>,
    QueryTexture<Table::Dormer>, SetData<Table::Dormer>, GetData<Table::Dormer>, GetTextures<Table::Dormer>,
    CanClose<Table::Dormer>, SetTexture<Table::Dormer>, QueryTextureEx<Table::Dormer>};

// SetTexture stands before CanClose here and in the railing's table, but after it in the roof,
// window and dormer tables. Don't copy the order from one to another.
const tTreppenDialogCallBacks kStair{
    InitDialog<Table::Stair>, ExitDialog<Table::Stair>, SetHandle<Table::Stair>, SelChange<Table::Stair>,
    QueryTexture<Table::Stair>, SetData<Table::Stair>, GetData<Table::Stair>, GetTextures<Table::Stair>,
    SetTexture<Table::Stair>, CanClose<Table::Stair>, QueryTextureEx<Table::Stair>};

const tGelaenderDialogCallBacks kRailing{
    RailingInitDialog, RailingInitTexControls, ExitDialog<Table::Railing>, SetHandle<Table::Railing>,
    SelChange<Table::Railing>, QueryTexture<Table::Railing>, SetData<Table::Railing>, GetData<Table::Railing>,
    GetTextures<Table::Railing>, SetTexture<Table::Railing>, CanClose<Table::Railing>,
    QueryTextureEx<Table::Railing>};

const tDachGenerellCallBacks kRoofSettings{SettingsInitDialog, ExitDialog<Table::RoofSettings>,
                                           SelChange<Table::RoofSettings>, QueryTexture<Table::RoofSettings>};

// The title block's export: slots in table order.
void ExportLineStyle(void* context, int32_t style) { Note(Table::TitleExport, "SetLineStyle", context, style); }
void ExportUnused(void* context) { Note(Table::TitleExport, "Unused", context); }
void ExportSlot2(void* context, int32_t value) { Note(Table::TitleExport, "Slot2", context, value); }
void ExportSlot3(void* context, int32_t value) { Note(Table::TitleExport, "Slot3", context, value); }
void ExportColor(void* context, COLORREF color) { Note(Table::TitleExport, "SetColor", context, color); }
// Points are flattened into coordinates: a line from (1, 2) to (3, 4) is recorded as the context
// followed by 1, 2, 3, 4.
void ExportLine(void* context, POINT from, POINT to)
{
    Note(Table::TitleExport, "Line", context, from.x, from.y, to.x, to.y);
}
void ExportRectangle(void* context, POINT corner, POINT opposite, int32_t filled)
{
    Note(Table::TitleExport, "Rectangle", context, corner.x, corner.y, opposite.x, opposite.y, filled);
}
void ExportText(void* context, const tSFExportText* text)
{
    if (!g_active)
        return;
    if (!text) {
        // A null text is still logged, with two numbers (the context and 0) instead of the usual
        // eight.
        g_active->Record(Table::TitleExport, "Text", Numbers(context, text));
        return;
    }
    // Face and text share the one string of the log entry, split by "|"; a null one counts as
    // empty, so a missing face with the text "A" gives "|A".
    g_active->Record(Table::TitleExport, "Text",
                     Numbers(context, text->x, text->y, text->height, text->width, text->zero, text->alignment,
                             text->flags),
                     std::string(text->face ? text->face : "") + "|" + (text->text ? text->text : ""));
}
void ExportPicture(void* context, const char* path, int32_t zero, POINT corner, POINT opposite)
{
    if (g_active)
        g_active->Record(Table::TitleExport, "Picture", Numbers(context, zero, corner.x, corner.y, opposite.x, opposite.y),
                         path ? path : "");
}

const tSFExportCallBacks kTitleExport{ExportLineStyle, ExportUnused, ExportSlot2, ExportSlot3, ExportColor,
                                      ExportLine,      ExportRectangle, ExportText, ExportPicture};

// The returned pointer belongs to the list and stays valid as the list grows, since only the
// owning pointers move, not the characters. The extra byte is the terminator: "Haus" takes five.
char* KeepText(std::vector<std::unique_ptr<char[]>>& texts, const std::string& text)
{
    texts.push_back(std::make_unique<char[]>(text.size() + 1));
    std::memcpy(texts.back().get(), text.c_str(), text.size() + 1);
    return texts.back().get();
}

}  // namespace

int32_t TitleEditCall(RB_Personendaten_TYP* client, RB_Personendaten_TYP* planner, RB_Projektdaten_TYP* project)
{
    if (!Note(Table::TitleEdit, "Edit", client, planner, project))
        return 0;
    CallbackRecorder& recorder = *g_active;
    const CallbackScript& script = recorder.m_script;
    // A scripted answer replaces the host's dialog. An answer of 0 acts as a cancel and leaves the
    // caller's structures untouched; any other fills only the first entry of each structure passed
    // and is returned as it is.
    if (script.edit) {
        if (!*script.edit)
            return 0;
        if (client)
            client->entries[0] = KeepText(recorder.m_texts, script.client);
        if (planner)
            planner->entries[0] = KeepText(recorder.m_texts, script.planner);
        if (project)
            project->entries[0] = KeepText(recorder.m_texts, script.project);
        return *script.edit;
    }
    // The host's own answer: its project data, as the person confirms them in its dialog.
    ProjectData& data = recorder.m_project;
    // The dialog works on the recorder's own project data, so what is entered is there again at
    // the next call. A cancel returns 0 before any entry is written.
    if (!EditProjectData(GetActiveWindow(), data))
        return 0;
    if (client) {
        client->entries[0] = KeepText(recorder.m_texts, data.client);
        client->entries[2] = KeepText(recorder.m_texts, data.clientCity);
    }
    if (planner) {
        planner->entries[0] = KeepText(recorder.m_texts, data.planner);
        planner->entries[2] = KeepText(recorder.m_texts, data.plannerCity);
    }
    if (project) {
        project->entries[0] = KeepText(recorder.m_texts, data.project);
        project->entries[3] = KeepText(recorder.m_texts, data.plot);
    }
    // Set only when the host's dialog was confirmed; a scripted answer does not touch it.
    recorder.m_projectHandedOver = true;
    return 1;
}

const char* TableName(Table table)
{
    switch (table) {
    case Table::Roof:
        return "Dach";
    case Table::Window:
        return "Fenster";
    case Table::Dormer:
        return "Gaube";
    case Table::Stair:
        return "Treppe";
    case Table::Railing:
        return "Gelaender";
    case Table::RoofSettings:
        return "DachGenerell";
    case Table::TitleExport:
        return "SFExport";
    case Table::TitleEdit:
        return "SFEdit";
    }
    // Reached only by a value outside the enumeration. With no default label, a compiler can warn
    // when a new table is missing above.
    return "?";
}

CallbackRecorder::CallbackRecorder() { g_active = this; }

CallbackRecorder::~CallbackRecorder()
{
    // A newer recorder may have taken over. If A and then B are created, destroying A leaves B
    // active; destroying B leaves none, even if A still lives.
    if (g_active == this)
        g_active = nullptr;
}

const tDachDialogCallBacks* CallbackRecorder::Roof() const { return &kRoof; }
const tFensterDialogCallBacks* CallbackRecorder::Window() const { return &kWindow; }
const tGaubenDialogCallBacks* CallbackRecorder::Dormer() const { return &kDormer; }
const tTreppenDialogCallBacks* CallbackRecorder::Stair() const { return &kStair; }
const tGelaenderDialogCallBacks* CallbackRecorder::Railing() const { return &kRailing; }
const tDachGenerellCallBacks* CallbackRecorder::RoofSettings() const { return &kRoofSettings; }
const tSFExportCallBacks* CallbackRecorder::TitleExport() const { return &kTitleExport; }
SchriftfeldEditCallback CallbackRecorder::TitleEdit() const { return TitleEditCall; }

CallbackRecorder* CallbackRecorder::Active() { return g_active; }

// Keeps the order of the calls and any repeats, so a sequence can be compared as a whole.
std::vector<std::string> CallbackRecorder::Operations(Table table) const
{
    std::vector<std::string> operations;
    for (const CallbackCall& call : m_calls)
        if (call.table == table)
            operations.push_back(call.operation);
    return operations;
}

// Starts a new log but leaves the script, the project data, the previews and the kept texts alone,
// so the text pointers handed out by TitleEditCall stay valid.
void CallbackRecorder::Clear()
{
    m_calls.clear();
    m_records.clear();
    m_errors.clear();
    // Dropping the marks makes each table count as not ended again.
    m_ended.clear();
    for (const Table table : {Table::Roof, Table::Window, Table::Dormer, Table::Stair, Table::Railing, Table::RoofSettings})
        m_textures.Forget(static_cast<int>(table));
    m_projectHandedOver = false;
}

void CallbackRecorder::AttachPreview(Table table, HWND window, const RECT& rect)
{
    AttachHostPreview(window, rect);
    m_previews[table] = window;
}

void CallbackRecorder::DrawPreview(Table table, const void* record)
{
    const auto found = m_previews.find(table);
    // Nothing is drawn when the table has no preview, the record is null, or the window no longer
    // has its preview.
    if (found == m_previews.end() || !record || !HasHostPreview(found->second))
        return;
    std::vector<OutlineBox> outline;
    // The record comes without a type, so the table alone decides the cast; a record handed over
    // under the wrong table would be misread.
    switch (table) {
    case Table::Roof: outline = RoofOutline(*static_cast<const DACH_Struktur*>(record)); break;
    case Table::Window: outline = WindowOutline(*static_cast<const FENSTERALLG*>(record)); break;
    case Table::Dormer: outline = DormerOutline(*static_cast<const GAUBE*>(record)); break;
    case Table::Stair: outline = StairOutline(*static_cast<const TREPPE*>(record)); break;
    default: break;  // a railing's record is its stair's
    }
    // For a railing the outline is still empty here, and the preview is given that empty outline.
    ShowInHostPreview(found->second, outline);
}

void CallbackRecorder::DetachPreview(Table table)
{
    const auto found = m_previews.find(table);
    // ExitDialog calls this for each table, including those that never attached a preview.
    if (found == m_previews.end())
        return;
    DetachHostPreview(found->second);
    m_previews.erase(found);
}

void CallbackRecorder::Record(Table table, const char* operation, std::vector<double> arguments, std::string text)
{
    // A late call adds an error such as "Fenster::SelChange called after its dialog ended" and is
    // still logged below. The names are compared by content because operation is a plain character
    // pointer.
    if (m_ended[table] && std::strcmp(operation, "InitDialog") != 0)
        m_errors.push_back(std::string(TableName(table)) + "::" + operation + " called after its dialog ended");
    m_calls.push_back({table, operation, std::move(arguments), std::move(text)});
}

void CallbackRecorder::Opened(Table table) { m_ended[table] = false; }

void CallbackRecorder::Ended(Table table) { m_ended[table] = true; }

// Each copy is made by the library that knows the record's type and is held with that library's
// own release function, so it is freed correctly although the list stores only untyped pointers.
// If copying fails, nothing is kept and no error is noted.
void CallbackRecorder::KeepCopy(Table table, const void* record)
{
    if (!record)
        return;
    switch (table) {
    case Table::Roof: {
        DACH_Struktur* copy = nullptr;
        if (Dach32CopyHandle(static_cast<const DACH_Struktur*>(record), &copy))
            m_records.push_back({table, std::shared_ptr<void>(copy, [](void* roof) {
                                     auto* owned = static_cast<DACH_Struktur*>(roof);
                                     // This release function takes the address of the pointer,
                                     // hence the local variable; the window's does the same, while
                                     // the dormer's and the stair's take the pointer itself.
                                     Dach32FreeHandle(&owned);
                                 })});
        break;
    }
    case Table::Window: {
        FENSTERALLG* copy = nullptr;
        if (FensterKopiereHandle(static_cast<const FENSTERALLG*>(record), &copy))
            m_records.push_back({table, std::shared_ptr<void>(copy, [](void* window) {
                                     auto* owned = static_cast<FENSTERALLG*>(window);
                                     FensterLoesche(&owned);
                                 })});
        break;
    }
    case Table::Dormer: {
        GAUBE* copy = nullptr;
        if (GaubenCopyHandle(static_cast<const GAUBE*>(record), &copy))
            m_records.push_back({table, std::shared_ptr<void>(copy, [](void* dormer) {
                                     GaubenFreeHandle(static_cast<GAUBE*>(dormer));
                                 })});
        break;
    }
    case Table::Stair: {
        TREPPE* copy = nullptr;
        if (Treppen32CopyHandle(static_cast<const TREPPE*>(record), &copy))
            m_records.push_back({table, std::shared_ptr<void>(copy, [](void* stair) {
                                     Treppen32FreeHandle(static_cast<TREPPE*>(stair));
                                 })});
        break;
    }
    default:
        break;  // the railing's record belongs to the stair dialog and has no copy of its own
    }
}

int32_t CallbackRecorder::NextCanClose()
{
    // An empty queue allows closing. With 0 and 1 queued, the first call gets 0, the second 1, and
    // all later ones 1.
    if (m_script.canClose.empty())
        return 1;
    const int32_t answer = m_script.canClose.front();
    // The answer is taken out of the recorder's own script, so a further run needs its answers
    // queued again.
    m_script.canClose.pop_front();
    return answer;
}

}  // namespace hvdlg_host
