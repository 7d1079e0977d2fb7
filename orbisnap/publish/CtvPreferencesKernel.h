// The kernel that owns the program's preferences: the live record, the record its pages edit,
// the preferences file, and the settings of the image formats.
#pragma once

#include <cstdint>

#include "CtvPreferences.h"
#include "core/CtvString.h"
#include "kernel/CtvSubKernel.h"

class CtvImageSaver;
class CtvJPGSaver;
class CtvPNGSaver;
class CtvTGASaver;
class CtvTIFFSaver;

// One kernel serves the whole process (GetPreferencesKernel). The whole-preferences page edits the
// edit record through the value ids of group 2000001; five small pages edit the settings of one
// image format each (groups 2000002 to 2000006) through a block of their own, with a reset command
// each (2000113 to 2000117). Applying a group copies its values into the live record, announces
// what changed and saves the live record to the preferences file.
class CtvPreferencesKernel : public CtvSubKernel {
public:
    // What SetPreferencesFile does with the values when it is given a path alone.
    enum FileMode {
        kLoadFile = 0,
        kLoadKeepingPage = 1,  // load, but keep the values of the current page
        kRenameFile = 2,  // keep every value and save it under the new name
    };
    // The pages whose values kLoadKeepingPage keeps.
    enum Page {
        kNoPage = 0,
        kImPage = 1,  // the "IM-" settings
        kStitchingPage = 2,  // the "ST-" settings and the texture sizes
        kSwPage = 5,  // the "SW-" settings
    };

    CtvPreferencesKernel();
    ~CtvPreferencesKernel() override;

    void DeclareIds() override;
    void SetValue(CtvDataControl* control) override;
    void GetValue(CtvDataControl* control) override;
    void Execute(CtvDataControl* control) override;
    void UpdateCommand(CtvDataControl* control) override;
    void ApplyGroup(int groupId) override;
    void BeginGroup(int groupId) override;

    // The live record.
    CtvPreferences& GetPreferences() override { return m_live; }
    const CtvPreferences& GetPreferencesConst() const { return m_live; }

    void SetPreferencesFile(const CtvString& path);  // with the kernel's file mode
    // Switches to another file. The same path does nothing; otherwise, but in kRenameFile, the live
    // record is reset and the file read into it (an unreadable file leaves the defaults), and the
    // change is announced. Nothing is saved, except by kRenameFile.
    void SetPreferencesFile(const CtvString& path, int mode);
    void SetPreferencesPage(int page) { m_currentPage = page; }
    // Writes the live record to the file. When that fails, the save-impossible notifier lets a
    // subscriber name another file, which is then adopted and tried; a path left as it was ends the
    // attempts, an empty one ends saving altogether.
    void Save();
    void Rename(const CtvString& path);  // adopts the path and saves there
    CtvString GetFileName() const { return m_filePath; }
    void CommitEdit();  // the edit record into the live one, announcing and saving nothing

    // Copies the live settings of the saver's format into it, by its class; other savers are left
    // as they are.
    void ConfigureSaver(CtvImageSaver* saver) const;
    void ConfigureJPEGSaver(CtvJPGSaver& saver) const;
    void ConfigurePNGSaver(CtvPNGSaver& saver) const;
    void ConfigureTGASaver(CtvTGASaver& saver) const;
    void ConfigureTIFFSaver(CtvTIFFSaver& saver) const;

    // The live settings of each format in words.
    CtvString GetJPEGDescription() const;
    CtvString GetPNGDescription() const;
    CtvString GetTGADescription() const;
    CtvString GetTIFFDescription() const;
    CtvString GetSW3DDescription() const;

    // Changes of the live record made at once, without saving.
    void ToggleDisplayGrid();
    void ToggleLookAtAfterStitch();
    void SetObjectTransparency(int32_t transparency);
    void SetClearUndoBufferOnSave(bool clear);
    void SetSoftwareAnnotation(const CtvString& software);

private:
    // The values the five format pages edit.
    struct FormatBlock {
        int32_t jpegQuality;
        bool jpegOptimize;
        bool jpegProgressive;
        int32_t jpegSmoothing;
        int32_t pngCompression;
        bool pngInterlace;
        bool tgaCompression;
        int32_t tiffCompression;
        int32_t sw3DQuality;
        int32_t sw3DGeometryQuality;
    };
    enum class Outcome { kStored, kNothingStored, kRefused, kRefusedAtOnce };

    Outcome Store(CtvDataControl& request);
    Outcome StoreFormatValue(CtvDataControl& request);
    bool GetFormatValue(CtvDataControl& request) const;
    bool IsResetEnabled(int command) const;
    void ResetFormat(int command);
    void Refuse(const CtvDataControl& request, int low, int high, const CtvString& label);
    void RefuseReal(const CtvDataControl& request, const CtvString& label);
    void NotifyValue(int id);
    void NotifyCommand(int id);

    int32_t m_fileMode = kLoadFile;
    int32_t m_currentPage = kNoPage;
    CtvPreferences m_edit;
    FormatBlock m_block;
    CtvPreferences m_live;
    CtvString m_filePath;  // empty until a file is set
    int32_t m_annotationKind = 0;  // which annotation 2000101 shows: 0 artist ... 7 address
};

// The process-wide preferences kernel, built on first use and never destroyed.
CtvPreferencesKernel& GetPreferencesKernel();
// Its live record.
CtvPreferences& GetPreferences();
