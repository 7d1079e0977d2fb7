/*
 * Runs the open document: it loads, saves, reverts and empties the project database, drives the
 * undo history, changes the selection and renames elements. Controls reach it by data id through
 * GetValue, SetValue, Execute and UpdateCommand, which hand over to the methods that do the work,
 * and the outcome goes out as published notifiers. While a project loads, the database calls back
 * into the kernel to create shots, find their files and show messages. Setting the document name
 * also marks the project modified, so the order of those two steps matters wherever both occur.
 */
#include "CtvKernel.h"

#include <set>
#include <string>

#include "CatalogueMessage.h"
#include "CtvDataRejectedNotifier.h"
#include "CtvElementRenamedNotifier.h"
#include "CtvMessagePromptNotifier.h"
#include "CtvNameElementAction.h"
#include "CtvSelectionChangeNotifier.h"
#include "CtvShotCheckFileHandler.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDataControl.h"
#include "core/CtvDatabaseBeforeEmptyNotifier.h"
#include "core/CtvDatabaseEmptiedNotifier.h"
#include "core/CtvDatabaseLoadedNotifier.h"
#include "core/CtvDatabaseNameChangedNotifier.h"
#include "core/CtvDatabaseSavedNotifier.h"
#include "core/CtvDatabaseShotLoadedNotifier.h"
#include "core/CtvEntity.h"
#include "core/CtvLocator.h"
#include "core/CtvMonoCalibrationManip.h"
#include "core/CtvPath.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "core/Paths.h"
#include "publish/CtvPreferences.h"
#include "scene/CsgFileTexture.h"
#include "win/WinFile.h"

namespace {

// The manager is built with the default history of 20 actions, then allowed to keep practically
// everything; the wizard sets its own limit once the top kernel stands.
constexpr unsigned kInitialHistoryLimit = 20;
constexpr unsigned kHistoryLimit = 1000000;

constexpr int kKernelAllFlags = 31;

// Data ids of the document.
constexpr int kIdDocumentName = 1000003;
// Reads the same string as 1000003, but SetValue has no case for it, so it is for display only.
constexpr int kIdDocumentNameShown = 1000004;
// Setting it undoes (argument 0) or redoes (argument 1) the number of steps given; reading it
// answers 0.
constexpr int kIdUndoRedoSteps = 1000005;
constexpr int kIdHistoryNames = 1000006;
constexpr int kIdElementName = 1000007;
constexpr int kIdSave = 1000010;
constexpr int kIdRevert = 1000011;
constexpr int kIdUndo = 1000012;
constexpr int kIdRedo = 1000013;

// Messages.
constexpr int kMessageLoadFailed = 1000007;
constexpr int kMessageSaveFailed = 1000010;
constexpr int kMessageLaterVersion = 1000011;  // kinds 0 to 2 of the reader's messages follow
constexpr int kMessageRevertQuestion = 1000014;
constexpr int kMessageReinstall = 1000015;

// The element types with a name, in tag order.
constexpr int kFirstNamedType = kShotElement;
// The selection loops run over each tag between these two, so a type added in between joins them
// at once, but it also needs its own case in GetElementName and RenameElement.
constexpr int kLastNamedType = kMonoCalibrationManipElement;

}  // namespace

// The selection option takes effect in SelectElement and FillSelectionSets: with it, the
// selections of all named types count as one.
CtvKernel::CtvKernel(bool selectAcrossTypes)
    : m_database(true),
      m_actionManager(kInitialHistoryLimit),
      m_historyLimit(kHistoryLimit),
      m_selectAcrossTypes(selectAcrossTypes)
{
    m_actionManager.SetHistoryLimit(kHistoryLimit);
    // The joined kernel object: every action finds its kernel in it.
    m_actionManager.SetHandler(this);
}

CtvKernel::~CtvKernel() = default;

// Values 1000003 to 1000007 and commands 1000010 to 1000013; no group.
void CtvKernel::DeclareIds() { CtvSubKernel::DeclareIds(1000000, 1000001, 1000002, 1000008, 1000009, 1000014); }

// --- Files ---

bool CtvKernel::Open(const CtvString& path)
{
    // The name is set before the load, and a failed load takes it back through EmptyDatabase.
    // Setting it marks the project modified, which the last step of a successful load overwrites.
    SetDocumentName(path);
    // The reader calls these helpers during the load, so they have to be in place before LoadTVML.
    m_database.SetHostPointer1(this);
    m_database.SetHostPointer2(this);
    m_database.SetHostPointer3(this);
    if (!m_database.LoadTVML(path, -1, nullptr)) {
        EmptyDatabase();
        PublishPrompt(FormatCatalogueMessage(kMessageLoadFailed), CtvMessagePromptNotifier::kIconInformation,
                      CtvMessagePromptNotifier::kButtonsOk, nullptr);
        return false;
    }
    Publish(CtvDatabaseLoadedNotifier());
    Publish(CtvSelectionChangeNotifier(CtvSelectionChangeNotifier::kProjectOpened));
    // A project whose image paths had to be replaced differs from its file.
    m_database.SetModified(m_database.GetSecondFlag());
    return true;
}

// Changes neither the document name nor the modified flag and publishes no saved notifier, so a
// modified project still counts as modified after a successful copy.
bool CtvKernel::SaveCopy(const CtvString& path)
{
    // The open project keeps pointing at its own texture files.
    if (m_database.SaveTVML(path, 2, -1, true))
        return true;
    ReportSaveFailure(path);
    return false;
}

bool CtvKernel::Save()
{
    const CtvString path = m_documentPath;
    if (!m_database.SaveTVML(path, 2, -1, false)) {
        ReportSaveFailure(path);
        return false;
    }
    // Reached only once the file is written: a failed save leaves the modified flag and the undo
    // list as they were.
    m_database.SetModified(false);
    if (GetPreferences().GetClearUndoBufferOnSave())
        m_actionManager.Clear();
    Publish(CtvDatabaseSavedNotifier());
    return true;
}

bool CtvKernel::SaveAs(const CtvString& path)
{
    SetDocumentName(path);
    return Save();
}

bool CtvKernel::Revert()
{
    if (!CanSaveOrRevert())
        return false;
    int answer = CtvMessagePromptNotifier::kAnswerOk;
    PublishPrompt(FormatCatalogueMessage(kMessageRevertQuestion), CtvMessagePromptNotifier::kIconQuestion,
                  CtvMessagePromptNotifier::kButtonsYesNo, &answer);
    // Only a No stops the revert. A prompt that nobody answers keeps the preset kAnswerOk and goes
    // on.
    if (answer == CtvMessagePromptNotifier::kAnswerNo)
        return false;
    // Copied because EmptyDatabase clears m_documentPath, while Open still needs the path.
    const CtvString path = m_documentPath;
    EmptyDatabase();
    return Open(path);
}

void CtvKernel::EmptyDatabase()
{
    // Goes out while the elements still exist, so listeners can still look at them; the emptied
    // notifier follows once name, flag and history are reset as well.
    Publish(CtvDatabaseBeforeEmptyNotifier());
    m_database.Empty();
    SetDocumentName(CtvString());
    // Has to follow SetDocumentName, which marks the project modified even for an empty name.
    m_database.SetModified(false);
    m_actionManager.Clear();
    Publish(CtvDatabaseEmptiedNotifier());
    Publish(CtvSelectionChangeNotifier(CtvSelectionChangeNotifier::kProjectEmptied));
}

// Marks the project modified whatever the name, the same one included. Open and EmptyDatabase
// therefore set the flag again afterwards, and SaveAs leaves it to Save to clear it.
void CtvKernel::SetDocumentName(const CtvString& name)
{
    m_documentPath = name;
    m_database.SetName(name);
    m_database.SetModified(true);
    Refresh(kIdDocumentName, kKernelAllFlags);
    Publish(CtvDatabaseNameChangedNotifier());
}

void CtvKernel::ClearMarkers() { m_database.GetMarkerDatabase().Clear(); }

bool CtvKernel::IsElementNameEditable(int) { return true; }

bool CtvKernel::CanNameElement(int, const CtvString&) { return true; }

// The image sequences of this program share the process-wide cache, whose budget is set once for
// all shots; a new shot has nothing of its own to set up. The top kernel adds its own settings.
void CtvKernel::InitNewShot(CtvShot*) {}

// The answer is read as soon as Publish returns, so a listener has to set it within that call;
// otherwise the caller gets kAnswerOk. Callers with nothing to ask pass null.
void CtvKernel::PublishPrompt(const CtvString& text, int icon, int buttons, int* answer)
{
    CtvMessagePromptNotifier prompt;
    prompt.SetText(text);
    prompt.SetIcon(icon);
    prompt.SetButtons(buttons);
    prompt.SetAnswer(CtvMessagePromptNotifier::kAnswerOk);
    Publish(prompt);
    if (answer)
        *answer = prompt.GetAnswer();
}

void CtvKernel::ReportSaveFailure(const CtvString& path)
{
    PublishPrompt(FormatCatalogueMessage(kMessageSaveFailed, {GetFileName(path)}),
                  CtvMessagePromptNotifier::kIconInformation, CtvMessagePromptNotifier::kButtonsOk, nullptr);
}

bool CtvKernel::CanSaveOrRevert() const { return !m_documentPath.IsEmpty() && m_database.IsModified(); }

// --- The project reader's helpers ---

CtvShot* CtvKernel::CreateShot()
{
    CtvShot* shot = new CtvShot;
    InitNewShot(shot);
    return shot;
}

bool CtvKernel::ShotLoaded(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath,
                           const CtvString& storedName)
{
    return ResolveShotFile(shot, readPath, storedPath, storedName);
}

bool CtvKernel::ResolveShotFile(CtvShot* shot, const CtvString& readPath, const CtvString& storedPath,
                                const CtvString& storedName)
{
    CtvShotCheckFileHandler handler(shot);
    if (!m_database.ResolveFilePath(handler, readPath, storedPath, storedName))
        return false;
    // Only a shot whose file was resolved is announced; for the others the reader just gets false.
    Publish(CtvDatabaseShotLoadedNotifier(shot->GetId()));
    return true;
}

void CtvKernel::DisplayMessage(int kind)
{
    // Kinds 0, 1 and 2 give messages 1000011, 1000012 and 1000013. Without the check, kind 3 would
    // show the revert question, 1000014.
    if (kind < 0 || kind > 2)
        return;
    PublishPrompt(FormatCatalogueMessage(kMessageLaterVersion + kind), CtvMessagePromptNotifier::kIconInformation,
                  CtvMessagePromptNotifier::kButtonsOk, nullptr);
}

// --- Version ---

void CtvKernel::SetSoftwareVersion(const CtvString& name, int major, int minor, int release, int build)
{
    m_applicationName = name;
    m_major = major;
    m_minor = minor;
    m_release = release;
    m_build = build;
    m_database.SetSoftwareText(FormatSoftwareVersion());
}

// Zeros at the end are dropped, but major and minor stay together and a zero in between is kept:
// after the name, 2, 0, 0, 0 gives 2.0, then 2, 1, 3, 0 gives 2.1.3 and 2, 1, 0, 5 gives 2.1.0.5.
// Four zeros leave the name alone, and without a name the text is empty.
CtvString CtvKernel::FormatSoftwareVersion() const
{
    if (m_applicationName.IsEmpty())
        return CtvString();
    std::string version;
    if (m_major + m_minor + m_release + m_build != 0)
        version = " " + std::to_string(m_major) + "." + std::to_string(m_minor);
    if (m_release + m_build != 0)
        version += "." + std::to_string(m_release);
    if (m_build != 0)
        version += "." + std::to_string(m_build);
    return m_applicationName + CtvString(version);
}

// --- History ---

void CtvKernel::SetHistoryLimit(unsigned limit)
{
    m_historyLimit = limit;
    m_actionManager.SetHistoryLimit(limit);
}

// A step is a whole action group, so renames bundled by RenameSelection go back together. The flag
// stays set over the whole run, not just for one step.
void CtvKernel::UndoSteps(int count)
{
    m_undoing = true;
    for (int i = 0; i < count; ++i)
        m_actionManager.UndoGroup(0, false);
    m_undoing = false;
}

void CtvKernel::RedoSteps(int count)
{
    m_redoing = true;
    for (int i = 0; i < count; ++i)
        m_actionManager.RedoGroup();
    m_redoing = false;
}

// Works like UndoSteps, but counts in the action manager's transactions instead of its groups.
void CtvKernel::UndoTransactions(int count)
{
    m_undoing = true;
    for (int i = 0; i < count; ++i)
        m_actionManager.UndoTransaction(0, false);
    m_undoing = false;
}

void CtvKernel::RedoTransactions(int count)
{
    m_redoing = true;
    for (int i = 0; i < count; ++i)
        m_actionManager.RedoTransaction();
    m_redoing = false;
}

// --- Selection ---

template <class Change>
void CtvKernel::ChangeSelection(int kind, Change change)
{
    // The ids are collected before and after the change and published once, at the end: listeners
    // find the new selection in the database and the old one in the notifier. It goes out even
    // when the change made no difference.
    CtvSelectionChangeNotifier notifier(kind);
    FillSelectionSets(notifier, false);
    change();
    FillSelectionSets(notifier, true);
    Publish(notifier);
}

void CtvKernel::SelectElement(int id)
{
    ChangeSelection(CtvSelectionChangeNotifier::kSelectOne, [&] {
        // Across types the element must be alone in all the lists, so each is emptied first.
        // Without the option, the other types are left to SelectOnly.
        if (m_selectAcrossTypes)
            for (int type = kFirstNamedType; type <= kLastNamedType; ++type)
                m_database.ClearSelection(type);
        m_database.SelectOnly(id);
    });
}

void CtvKernel::AddToSelection(int id)
{
    ChangeSelection(CtvSelectionChangeNotifier::kAdd, [&] { m_database.Select(id); });
}

void CtvKernel::ToggleSelection(int id)
{
    ChangeSelection(CtvSelectionChangeNotifier::kToggle, [&] { m_database.ToggleSelection(id); });
}

void CtvKernel::Unselect(int id)
{
    ChangeSelection(CtvSelectionChangeNotifier::kRemove, [&] { m_database.Unselect(id); });
}

void CtvKernel::ClearAllSelections()
{
    ChangeSelection(CtvSelectionChangeNotifier::kClear, [&] { m_database.ClearSelection(); });
}

void CtvKernel::ClearSelection(int type)
{
    ChangeSelection(CtvSelectionChangeNotifier::kClear, [&] { m_database.ClearSelection(type); });
}

// The type reported is the database's current selection type in both modes, even when the ids come
// from several types; a listener that needs the type of one id has to derive it from that id.
void CtvKernel::FillSelectionSets(CtvSelectionChangeNotifier& notifier, bool after)
{
    const int current = m_database.GetSelectionType();
    std::set<int> ids;
    auto collect = [&](int type) {
        if (!m_database.HasSelection(type))
            return;  // asking for the list of a type would make one
        for (CtvDequeIterator<int> it = m_database.GetSelection(type); !it.IsAtEnd(); it.Next())
            ids.insert(it.Get());
    };
    if (m_selectAcrossTypes) {
        for (int type = kFirstNamedType; type <= kLastNamedType; ++type)
            collect(type);
    } else {
        collect(current);
    }
    if (after) {
        notifier.SetAfterType(current);
        for (int id : ids)
            notifier.AddAfterId(id);
    } else {
        notifier.SetBeforeType(current);
        for (int id : ids)
            notifier.AddBeforeId(id);
    }
}

// --- Element names ---

bool CtvKernel::GetElementName(int id, CtvString& name) const
{
    const CtvElementNamed* element = nullptr;
    switch (GetElementType(id)) {
    case kShotElement: element = m_database.FindShot(id); break;
    case kStitchElement: element = m_database.FindStitch(id); break;
    case kCameraDeviceElement: element = m_database.FindCameraDevice(id); break;
    case kEntityElement: element = m_database.FindEntity(id); break;
    case kLocatorElement: element = m_database.FindLocator(id); break;
    case kMonoCalibrationManipElement: element = m_database.FindMonoCalibrationManip(id); break;
    default: break;
    }
    // An id of another type and an element that is not found end alike: false and an empty name.
    if (!element) {
        name = CtvString();
        return false;
    }
    name = element->GetName();
    return true;
}

// Renames at once and makes no undo entry itself; a name typed by the user comes through
// RenameSelected, which performs an action. An unknown id changes and publishes nothing.
void CtvKernel::RenameElement(int id, const CtvString& name)
{
    CtvString current;
    if (!GetElementName(id, current))
        return;
    // The database keeps names unique when it is built to.
    switch (GetElementType(id)) {
    case kShotElement: m_database.RenameShot(id, name); break;
    case kStitchElement: m_database.RenameStitch(id, name); break;
    case kCameraDeviceElement: m_database.RenameCameraDevice(id, name); break;
    case kEntityElement: m_database.RenameEntity(id, name); break;
    case kLocatorElement: m_database.RenameLocator(id, name); break;
    // Only the mono calibration manip can be left here, since GetElementName has turned down ids
    // of other types.
    default: m_database.RenameMonoCalibrationManip(id, name); break;
    }
    Refresh(kIdElementName, kKernelAllFlags);
    Publish(CtvElementRenamedNotifier(id));
}

// --- Texture folder and program files ---

void CtvKernel::CleanTextureFolder()
{
    // A document never named has no folder of its own; "_TX" alone would be a folder of the
    // current directory.
    if (m_documentPath.IsEmpty())
        return;
    // The names that the project's texture entities give; a file of the folder is deleted below
    // only if its name is not among them.
    std::set<CtvString> used;
    for (CtvMapIterator<CtvEntity*> it = m_database.GetEntityIterator(); !it.IsAtEnd(); it.Next())
        if (const auto* texture = dynamic_cast<const CsgFileTexture*>(it.Get()))
            used.insert(texture->GetFileName());

    // A document titled Tour has its textures in Tour_TX, in the document's own directory.
    const CtvString folder = GetDirectory(m_documentPath) + GetFileTitle(m_documentPath) + CtvString("_TX");
    if (!CtvPath(folder, false).Exists())
        return;
    // Gathered first and deleted after the search handle is closed, so that the deletions do not
    // disturb the running search.
    std::set<CtvString> unused;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + CtvString("\\*.*")).ToStdString().c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const CtvString name(found.cFileName);
        // Passes over subfolders, and with them the entries . and .. that the search returns too.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !used.count(name))
            unused.insert(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    for (const CtvString& name : unused)
        DeleteFileA((folder + CtvString("\\") + name).ToStdString().c_str());
}

// The caller's path becomes absolute even when the file is missing. A relative path counts from
// the program's directory, not from the current one.
bool CtvKernel::CheckProgramFile(CtvPath& path, bool prompt)
{
    // Kept for the message, which names the path as the caller gave it.
    const CtvString given = path.GetNativePath();
    path = MakeAbsolute(CtvPath(GetProgramDirectory(), false), path);
    if (path.Exists())
        return true;
    if (prompt)
        PublishPrompt(FormatCatalogueMessage(kMessageReinstall, {given}), CtvMessagePromptNotifier::kIconInformation,
                      CtvMessagePromptNotifier::kButtonsOk, nullptr);
    return false;
}

// --- Data ids ---

void CtvKernel::GetValue(CtvDataControl* control)
{
    switch (control->GetData()) {
    case kIdDocumentName:
    case kIdDocumentNameShown: control->SetString(m_database.GetName()); break;
    case kIdUndoRedoSteps: control->SetInt(0); break;
    case kIdHistoryNames: GetHistoryNames(control); break;
    case kIdElementName: GetSelectionName(control); break;
    default: break;
    }
}

void CtvKernel::SetValue(CtvDataControl* control)
{
    switch (control->GetData()) {
    case kIdDocumentName: SetDocumentName(control->GetString()); break;
    case kIdUndoRedoSteps: {
        // The last entry of the list is the number of steps, and an empty list changes nothing. An
        // argument other than 0 or 1 is ignored.
        const std::vector<int>& values = control->GetValues();
        if (values.empty())
            break;
        if (control->GetDataBuffer() == 0)
            UndoSteps(values.back());
        else if (control->GetDataBuffer() == 1)
            RedoSteps(values.back());
        break;
    }
    case kIdElementName: RenameSelection(control); break;
    default: break;
    }
}

void CtvKernel::Execute(CtvDataControl* control)
{
    switch (control->GetData()) {
    case kIdSave: Save(); break;
    case kIdRevert: Revert(); break;
    case kIdUndo: UndoSteps(1); break;
    case kIdRedo: RedoSteps(1); break;
    default: break;
    }
}

void CtvKernel::UpdateCommand(CtvDataControl* control)
{
    switch (control->GetData()) {
    case kIdSave:
    case kIdRevert: control->SetEnabled(CanSaveOrRevert()); break;
    case kIdUndo: UpdateUndoRedoCommand(control, true); break;
    case kIdRedo: UpdateUndoRedoCommand(control, false); break;
    default: break;
    }
}

void CtvKernel::UpdateUndoRedoCommand(CtvDataControl* control, bool undo)
{
    // The enabled state is updated in every case; the text below is built only when menu texts are
    // on.
    control->SetEnabled(undo ? GetUndoCount() > 0 : GetRedoCount() > 0);
    if (!m_menuTexts)
        return;
    std::vector<CtvString> names;
    if (undo)
        m_actionManager.GetUndoNames(names, -1);
    else
        m_actionManager.GetRedoNames(names, -1);
    const CtvString verb(undo ? "Undo" : "Redo");
    // The last name is the action that the next step takes. With an action named Move the item
    // reads Undo Move, and with an empty list just Undo. The tab sets the shortcut apart in a
    // Windows menu.
    const CtvString text = names.empty() ? verb : verb + CtvString(" ") + names.back();
    control->SetString(text + CtvString(undo ? "\tCtrl+Z" : "\tCtrl+Y"));
}

void CtvKernel::GetHistoryNames(CtvDataControl* control)
{
    std::vector<CtvString> names;
    if (control->GetDataBuffer() == 0)
        m_actionManager.GetUndoNames(names, -1);
    else if (control->GetDataBuffer() == 1)
        m_actionManager.GetRedoNames(names, -1);
    // An argument other than 0 or 1 also ends here, since it fills no names.
    if (names.empty()) {
        control->ClearItems();
        return;
    }
    // Keyed by the number of steps that reach the entry from the newest end, so that the key of a
    // chosen entry, set back as 1000005, undoes (or redoes) everything down to it.
    control->SetEnabled(true);
    // With the names A, B and C the keys are 3, 2 and 1: choosing A sends back 3, and SetValue
    // undoes C, B and A.
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i)
        control->AddItem(count - i, names[static_cast<size_t>(i)]);
}

void CtvKernel::GetSelectionName(CtvDataControl* control)
{
    // HasSelection is asked first because GetSelection would make a list for a type that has none.
    const int count = m_database.HasSelection(m_database.GetSelectionType()) ? m_database.GetSelection().GetCount() : 0;
    // Without a selection the control is enabled but gets no text. With several elements it shows
    // the name of the newest and stays enabled, as only a single element is asked whether its name
    // can be edited.
    if (count != 1) {
        control->SetEnabled(true);
        if (count == 0)
            return;
    }
    const int id = m_database.GetSelection().Get();  // the newest
    CtvString name;
    GetElementName(id, name);
    control->SetString(name);
    if (count == 1 && !IsElementNameEditable(id)) {
        control->SetEnabled(false);
        control->SetVisible(true);
    }
}

void CtvKernel::RenameSelection(CtvDataControl* control)
{
    // The ids are copied first, so that the renames and the notifications they cause do not run
    // while the selection is being walked.
    std::vector<int> ids;
    if (m_database.HasSelection(m_database.GetSelectionType()))
        for (CtvDequeIterator<int> it = m_database.GetSelection(); !it.IsAtEnd(); it.Next())
            ids.push_back(it.Get());
    const CtvString name = control->GetString();
    if (ids.size() == 1) {
        RenameSelected(ids.front(), name, *control);
        return;
    }
    // Several names changed at once are one entry of the undo list.
    BeginActionGroup(CtvString("Change Element Name labels"));
    // The first refusal ends the loop; elements renamed before it keep their new name and make up
    // the group.
    for (int id : ids)
        if (!RenameSelected(id, name, *control))
            break;
    EndActionGroup();
}

// The name is checked before an action is made, so a refusal leaves the undo list alone and only
// tells the listeners. False makes RenameSelection stop.
bool CtvKernel::RenameSelected(int id, const CtvString& name, const CtvDataControl& control)
{
    if (!CanNameElement(id, name)) {
        CtvDataRejectedNotifier refusal(control);
        refusal.SetReservedKeyword(CtvString("\"") + name + CtvString("\""));
        Publish(refusal);
        return false;
    }
    PerformAction(new CtvNameElementAction(id, name), false);
    return true;
}
