// The class library's application joined with the framework's: version from the program's
// version resource, the preferences file path kept in the application's settings, and a message
// loop that ends with a fatal-error message instead of letting an exception out.
#pragma once

#include "CtkApplication.h"
#include "CtvApplication.h"

class CtqDocument;

class CtqApplication : public CtkApplication, public CtvApplication {
    DECLARE_DYNAMIC(CtqApplication)
public:
    explicit CtqApplication(LPCSTR appName = nullptr);
    ~CtqApplication() override;

    // The program module's file version: the high and low words of its most significant half,
    // then of its least significant half.
    void GetFileVersion(int& major, int& minor, int& release, int& build) override;
    // The value "Preferences File" directly under the application's key.
    void SavePreferencesFilePath() override;

    BOOL InitInstance() override;
    // Exhausted memory and any other exception that escapes the loop show the fatal-error
    // message and answer -1.
    int Run() override;
    int ExitInstance() override;

    // The main frame's active document, else the first template's first document, when it is a
    // framework document.
    CtqDocument* GetActiveDocument();

    // The new-handler Run installs: marks memory as exhausted and reports it as operator new does.
    static void OnOutOfMemory();
};
