// The host's callback tables, recording every call with its arguments and answering from a
// script: what a dialog asked of the host, in call order, and the element as it stood at each
// SetHandle. One recorder is active at a time (the tables are plain functions, as the host's are).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvTitleMacro/HvTitleMacro.h"
#include "hvdlg_host/HvDlgTypes.h"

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

// The host's answers.
struct CallbackScript {
    std::deque<int32_t> canClose;  // taken in order; 1 once they run out
    int32_t textureKind = 0;  // GetTextures answers FensterKonstHoleTextures of this kind
    int32_t setTexture = 0;
    int32_t queryTexture = 0;
    int32_t rotate = 0;
    std::map<uint32_t, DlgTransferVariant> data;  // GetData by part; a part not here answers 0
    // The title block's edit callback: nonzero fills the records' first entries with these texts.
    int32_t edit = 0;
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

private:
    CallbackScript m_script;
    std::vector<CallbackCall> m_calls;
    std::vector<RecordCopy> m_records;
    std::vector<std::string> m_errors;
    std::map<Table, bool> m_ended;
    // Texts the edit callback put into the host's records, owned by the host.
    std::vector<std::unique_ptr<char[]>> m_texts;
    friend int32_t TitleEditCall(RB_Personendaten_TYP*, RB_Personendaten_TYP*, RB_Projektdaten_TYP*);
};

int32_t TitleEditCall(RB_Personendaten_TYP* client, RB_Personendaten_TYP* planner, RB_Projektdaten_TYP* project);

}  // namespace hvdlg_host
