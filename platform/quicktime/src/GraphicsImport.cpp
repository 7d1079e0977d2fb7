/*
 * Answers each graphics importer call with an error: no importer is found for any file, the calls
 * that take one report a bad instance, and result pointers are set to null first.
 */
#include "quicktime/GraphicsImport.h"

OSErr GetGraphicsImporterForFile(const FSSpec* file, ComponentInstance* importer)
{
    if (importer)
        *importer = nullptr;
    if (!file || !importer)
        return paramErr;
    return cantFindHandler;
}

ComponentResult GraphicsImportGetImageDescription(GraphicsImportComponent, ImageDescriptionHandle* description)
{
    if (description)
        *description = nullptr;
    return badComponentInstance;
}

ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent, CGrafPtr, GDHandle) { return badComponentInstance; }

ComponentResult GraphicsImportDraw(GraphicsImportComponent) { return badComponentInstance; }
