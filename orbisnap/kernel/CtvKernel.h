// The document kernel: the project database and the undo history of its edits.
#pragma once

#include <vector>

#include "CtvSubKernel.h"
#include "core/CtvActionManager.h"
#include "core/CtvDatabase.h"
#include "core/CtvDequeIterator.h"
#include "core/CtvString.h"
#include "kernel/CtvCreateShotHandler.h"
#include "kernel/CtvDisplayMessageHandler.h"
#include "kernel/CtvShotLoadedHandler.h"

class CtvPath;
class CtvSelectionChangeNotifier;

// Every other kernel reaches the project and the action manager through it. It exists as the
// first kernel joined into the top kernel, which overrides some of its operations: the virtual
// ones below are always called virtually, so such an override takes effect wherever this kernel
// calls them. The joined object is the handler of every action (set at construction).
//
// It opens, saves, reverts and empties the project file, answers the document's data ids (its
// name, the undo and redo lists, the name of the selected element, Save, Revert, Undo and Redo),
// announces every change of the selection, and serves the project reader: it creates its shots,
// resolves their image files and shows its messages.
class CtvKernel : public CtvSubKernel,
                  public CtvCreateShotHandler,
                  public CtvShotLoadedHandler,
                  public CtvDisplayMessageHandler {
public:
    // With selectAcrossTypes, selecting one element clears the selection of every other type and
    // the selection notifiers carry the selection of every type.
    explicit CtvKernel(bool selectAcrossTypes = false);
    ~CtvKernel() override;

    void DeclareIds() override;
    void SetValue(CtvDataControl* control) override;
    void GetValue(CtvDataControl* control) override;
    void Execute(CtvDataControl* control) override;
    void UpdateCommand(CtvDataControl* control) override;

    // Files. Open and the saves answer whether they succeeded; a failure is shown to the user
    // through a message prompt.
    virtual bool Open(const CtvString& path);
    virtual bool SaveCopy(const CtvString& path);  // path, modified flag and history stay
    virtual bool Save();
    virtual bool SaveAs(const CtvString& path);
    virtual bool Revert();  // asks first; false when the user says no or there is nothing to revert
    virtual void EmptyDatabase();
    virtual void SetDocumentName(const CtvString& name);  // marks the document modified
    virtual void ClearMarkers();
    // Hooks of the top kernel: names editable and acceptable by default.
    virtual bool IsElementNameEditable(int id);
    virtual bool CanNameElement(int id, const CtvString& name);
    virtual void InitNewShot(CtvShot* shot);
    virtual bool IsUndoing() const { return m_undoing; }
    virtual bool IsRedoing() const { return m_redoing; }

    // The project reader's helpers.
    CtvShot* CreateShot() override;
    bool ShotLoaded(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath,
                    const CtvString& storedName) override;
    void DisplayMessage(int kind) override;
    // Resolves the shot's image file through the missing-file handler; publishes the shot as
    // loaded when it has its image.
    bool ResolveShotFile(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath,
                         const CtvString& storedName);

    void SetMenuTexts(bool on) { m_menuTexts = on; }
    // Stored, and given to the database as the application that writes the project file.
    void SetSoftwareVersion(const CtvString& name, int major, int minor, int release, int build);
    // "App", "App 2.1", "App 2.1.5", "App 2.1.0.3"; empty without a name.
    CtvString FormatSoftwareVersion() const;

    CtvDatabase& GetDatabase() { return m_database; }
    const CtvDatabase& GetDatabaseConst() const { return m_database; }
    CtvActionManager& GetActionManager() { return m_actionManager; }
    CtvString GetDatabaseFileName() const { return m_documentPath; }

    // History. A step is the newest group of the list (a transaction for the transaction forms).
    unsigned GetHistoryLimit() const { return m_historyLimit; }
    void SetHistoryLimit(unsigned limit);
    int GetUndoCount() const { return m_actionManager.GetUndoCount(); }
    int GetRedoCount() const { return m_actionManager.GetRedoCount(); }
    void ClearHistory() { m_actionManager.Clear(); }
    void UndoSteps(int count);
    void RedoSteps(int count);
    void UndoTransactions(int count);
    void RedoTransactions(int count);

    // Selection. Each change publishes one selection notifier with the selection before and after.
    void SelectElement(int id);  // alone in its type
    void AddToSelection(int id);
    void ToggleSelection(int id);
    void Unselect(int id);
    void ClearAllSelections();
    void ClearSelection(int type);
    // The selection type and ids before (after = false) or after the change.
    void FillSelectionSets(CtvSelectionChangeNotifier& notifier, bool after);
    int GetSelectionType() const { return m_database.GetSelectionType(); }
    bool IsSelectedInCurrentType(int id) { return m_database.IsSelectedInCurrentType(id); }
    bool IsElementSelected(int id) { return m_database.IsSelected(id); }
    bool IsSelectionType(int type) const { return m_database.IsSelectionType(type); }
    bool HasSelection(int type) const { return m_database.HasSelection(type); }
    // Newest first; over the live lists.
    CtvDequeIterator<int> GetCurrentSelection() { return m_database.GetSelection(); }
    CtvDequeIterator<int> GetSelection(int type) { return m_database.GetSelection(type); }

    // Names of shots, stitches, camera devices, entities, locators and calibration manipulators;
    // other ids have none. GetElementName answers false (and an empty name) for them and for
    // missing elements; RenameElement ignores them. RenameElement is not undoable itself: it is
    // the body of the rename action.
    bool GetElementName(int id, CtvString& name) const;
    void RenameElement(int id, const CtvString& name);

    // Deletes the files of the project's texture folder ("<title>_TX" beside the project file)
    // that no file texture of the project names. Nothing for a document never named.
    void CleanTextureFolder();
    // The path resolved against the program's folder (stored back); false, after telling the
    // user when prompt is set, when the file does not exist.
    bool CheckProgramFile(CtvPath& path, bool prompt);

private:
    void PublishPrompt(const CtvString& text, int icon, int buttons, int* answer);
    void ReportSaveFailure(const CtvString& path);
    bool CanSaveOrRevert() const;
    void UpdateUndoRedoCommand(CtvDataControl* control, bool undo);
    void GetHistoryNames(CtvDataControl* control);
    void GetSelectionName(CtvDataControl* control);
    void RenameSelection(CtvDataControl* control);
    // Performs the rename action; false, after publishing the refusal, when the name is refused.
    bool RenameSelected(int id, const CtvString& name, const CtvDataControl& control);
    template <class Change>
    void ChangeSelection(int kind, Change change);

    CtvDatabase m_database;  // names kept unique
    CtvActionManager m_actionManager;
    unsigned m_historyLimit;
    CtvString m_documentPath;  // empty for a document never named
    bool m_menuTexts = false;
    bool m_selectAcrossTypes;
    bool m_undoing = false;
    bool m_redoing = false;
    CtvString m_applicationName{"Tarvell"};
    int m_major = 0;
    int m_minor = 0;
    int m_release = 0;
    int m_build = 0;
};
