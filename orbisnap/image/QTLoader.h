// Offers every file that no other loader claims to the movie toolbox's graphics importers.
#pragma once

#include <memory>

#include "CptvLoader.h"

struct ComponentInstanceRecord;

// Starts the toolbox when it is made and stops it when it goes; without the toolbox it claims
// nothing. A claimed file is drawn into a new RGBA8 image, opaque when the picture has no alpha.
// Region loads decode the whole file and cut the rectangle from it.
class QTLoader : public CptvLoader {
public:
    QTLoader();
    ~QTLoader() override;
    QTLoader(const QTLoader&) = delete;
    QTLoader& operator=(const QTLoader&) = delete;

    // Asks for an importer of the named file; the stream and the header are not used.
    bool Probe(FILE* file, const unsigned char* header, CtvString fileName) override;
    // Draws the file the last probe claimed; null when the importer cannot describe or draw it.
    CtvImage* Load(FILE* file) override;

private:
    struct ImporterSlot {
        bool isOpen = false;
        ComponentInstanceRecord* importer = nullptr;
    };

    void CloseImporter();
    CtvImage* Draw();

    bool quickTimeReady = false;
    std::unique_ptr<ImporterSlot> m_slot;  // made only once the toolbox has started
};
