// A material: a .mat preview picture with its .ini parameter file beside it, or a database
// material whose path is its id text ("*..."). Without a readable parameter file there is no
// material, and the item is not listed.
#pragma once

#include "hvexpldb/CExplItem.h"
#include "hvexpldb/MaterialRecord.h"

class CMatExplItem : public CExplItem {
public:
    explicit CMatExplItem(const std::string& path);

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int BeginDrag(CListView* list, int row) override;
    // Builds the preview sphere over the floor (object of the rendering library, ten values).
    int CreatePreviewObject(void** object, float* values) override;
    // `scene` is the host's instance of the preview object: the exact sphere is attached to it.
    int PreparePreviewObject(void* scene) override;
    // Only where materials may be edited (run-time flag 0x02) and for a material that was read.
    void Open() override;
    void OpenAlternate() override { Open(); }
    int ShowProperties(int startPage, int flags) override;
    // Only where materials may be edited and for a material that was read; "Supprimer" removes
    // both files after asking.
    int OnItemCommand(int command, CWnd* parent) override;
    void DeleteMaterialFiles(CWnd* list);
    uint16_t GetKind() override { return kItemMaterial; }

    // The parameter file of a material path: 0 for a path of four characters or fewer, and for
    // a database id ("*...", which sets `database`); else the path with its last four characters
    // replaced by ".ini", into `path` and 1, when that file exists.
    static int MaterialIniPath(std::string& path, int* database);
    // The parameter file beside the picture (whether it exists or not).
    std::string IniPath() const;

    // Writes the material into a parameter file; 1 on success. The flag 0x01 is never stored:
    // the test texture is a choice of the page, not of the material.
    int SaveMaterial(const std::string& iniPath);

    bool HasMaterial() const { return !m_noMaterial; }
    const MaterialRecord& GetMaterial() const { return m_material; }
    MaterialRecord& Material() { return m_material; }
    void SetMaterialName(const std::string& name) { m_name = name; }
    // A material read from a database: its name and its record.
    void SetDatabaseMaterial(const std::string& name, const MaterialRecord& record);
    const std::string& GetTestTexture() const { return m_testTexture; }
    void SetTestTexture(const std::string& path) { m_testTexture = path; }

    // The first free "Neu0000" to "Neu9999" of `folder` (ending in a backslash) for which neither
    // the ".ini" nor the ".mat" file exists, as the path of its .mat file; empty when none is free.
    static std::string NewMaterialPath(const std::string& folder);

private:
    // Fills name, record and test texture from the parameter file; true when a material was read.
    bool ReadMaterialIni();

    std::string m_name;
    std::string m_testTexture;
    MaterialRecord m_material;
    bool m_noMaterial = true;
};
