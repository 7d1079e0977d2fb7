// The host's callback tables, recording every call with its arguments: the element as it stood at
// each SetHandle, drawn in the dialog's preview; the texture parts answered from the host's
// samples and its file dialog, and the title block's project data from its project-data dialog,
// where the script gives no answer of its own. One recorder is active at a time (the tables are
// plain functions, as the host's are).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HvTitleMacro/HvTitleMacro.h"
#include "hvdlg_host/HostTextures.h"
#include "hvdlg_host/HvDlgTypes.h"
#include "hvdlg_host/ProjectData.h"

namespace hvdlg_host {

// The tables, by the element they serve.
enum class Table { Roof, Window, Dormer, Stair, Railing, RoofSettings, TitleExport, TitleEdit };
const char* TableName(Table table);

struct CallbackCall {
    Table table;
    std::string operation;
    std::vector<double> arguments;  // numbers as they came, pointers and handles as addresses
    std::string text;  // a text argument (SetTexture's name, an exported text)
};

// The element as it stood at a SetHandle: a copy made by the library that owns its kind.
struct RecordCopy {
    Table table;
    std::shared_ptr<void> record;  // DACH_Struktur, FENSTERALLG, GAUBE or TREPPE by the table
};

// The host's answers where a script gives them; without, the host answers as itself: textures
// from its samples and its file dialog, the project data from its project-data dialog.
struct CallbackScript {
    std::deque<int32_t> canClose;  // taken in order; 1 once they run out
    // GetTextures answers FensterKonstHoleTextures of this kind, where the host knows no textures.
    int32_t textureKind = 0;
    int32_t setTexture = 0;
    int32_t queryTexture = 0;  // without a textures' folder
    int32_t rotate = 0;
    std::map<uint32_t, DlgTransferVariant> data;  // GetData by part; a part not here answers 0
    // The title block's edit callback: nonzero fills the records' first entries with these texts.
    std::optional<int32_t> edit;
    std::string client, planner, project;
};

class CallbackRecorder {
public:
    CallbackRecorder();  // becomes the active recorder
    ~CallbackRecorder();
    CallbackRecorder(const CallbackRecorder&) = delete;
    CallbackRecorder& operator=(const CallbackRecorder&) = delete;

    const tDachDialogCallBacks* Roof() const;
    const tFensterDialogCallBacks* Window() const;
    const tGaubenDialogCallBacks* Dormer() const;
    const tTreppenDialogCallBacks* Stair() const;
    const tGelaenderDialogCallBacks* Railing() const;
    const tDachGenerellCallBacks* RoofSettings() const;
    const tSFExportCallBacks* TitleExport() const;
    SchriftfeldEditCallback TitleEdit() const;

    CallbackScript& Script() { return m_script; }
    // The host's textures (offered once their folder is set) and project data.
    HostTextures& Textures() { return m_textures; }
    ProjectData& Project() { return m_project; }
    bool ProjectHandedOver() const { return m_projectHandedOver; }
    const std::vector<CallbackCall>& Calls() const { return m_calls; }
    std::vector<std::string> Operations(Table table) const;  // the operations called, in order
    const std::vector<RecordCopy>& Records() const { return m_records; }
    // Calls the host took as faults: a callback of a dialog that had ended.
    const std::vector<std::string>& Errors() const { return m_errors; }
    void Clear();

    // For the tables.
    static CallbackRecorder* Active();
    void Record(Table table, const char* operation, std::vector<double> arguments, std::string text = {});
    void Opened(Table table);
    void Ended(Table table);
    void KeepCopy(Table table, const void* record);
    int32_t NextCanClose();
    // The host's preview of a table's dialog: attached at its InitDialog, drawn at each SetHandle.
    void AttachPreview(Table table, HWND window, const RECT& rect);
    void DrawPreview(Table table, const void* record);
    void DetachPreview(Table table);

private:
    CallbackScript m_script;
    std::vector<CallbackCall> m_calls;
    std::vector<RecordCopy> m_records;
    std::vector<std::string> m_errors;
    std::map<Table, bool> m_ended;
    std::map<Table, HWND> m_previews;
    HostTextures m_textures;
    ProjectData m_project;
    bool m_projectHandedOver = false;
    // Texts the edit callback put into the host's records, owned by the host.
    std::vector<std::unique_ptr<char[]>> m_texts;
    friend int32_t TitleEditCall(RB_Personendaten_TYP*, RB_Personendaten_TYP*, RB_Projektdaten_TYP*);
};

int32_t TitleEditCall(RB_Personendaten_TYP* client, RB_Personendaten_TYP* planner, RB_Projektdaten_TYP* project);

}  // namespace hvdlg_host
