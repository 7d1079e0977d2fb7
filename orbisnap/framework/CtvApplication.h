// The application as the framework-neutral code sees it: the process's widget server, with the
// application's name, its version, the path of its preferences file and the preferences kernel.
#pragma once

#include "CtvWidgetServer.h"
#include "core/CtvString.h"

class CtvDocument;
class CtvPreferences;
class CtvPreferencesKernel;

class CtvApplication : public CtvWidgetServer {
public:
    // Message ids of the application's texts.
    static constexpr int kOutOfMemoryMessage = 14000006;
    static constexpr int kInternalErrorMessage = 14000007;
    static constexpr int kVersionFormatMessage = 14000008;

    // Makes sure the process's preferences kernel exists before the application runs.
    CtvApplication();
    ~CtvApplication() override;

    // The class library's application object, when it is one of these.
    static CtvApplication* Instance();

    const CtvString& GetName() const { return m_name; }
    void SetName(const CtvString& name) { m_name = name; }
    const CtvString& GetPreferencesFile() const { return m_preferencesFile; }

    CtvPreferencesKernel& GetPreferencesKernel();
    CtvPreferences& GetPreferences();  // the live preferences of that kernel

    // Tells the person that the program ends: out of memory when that is what stopped it, else an
    // internal error, with the application's name.
    void ReportFatalError(CtvDocument* document);

    // Process-wide: set by the new-handler when memory runs out.
    static bool IsOutOfMemory();
    static void SetOutOfMemory(bool outOfMemory);

    // Stores the path and saves it as the application's setting.
    virtual void SetPreferencesFile(const CtvString& path);
    // The program's version numbers; all 0 when it has none.
    virtual void GetFileVersion(int& major, int& minor, int& release, int& build);
    virtual CtvString GetVersionString();  // "major.minor"
    // The text that formats the four version numbers, for callers that show them all.
    virtual CtvString GetVersionFormat();
    // At start-up: the preferences file named in the application's settings, or, when none is,
    // "<program folder><name>.ini", saved at once; the preferences kernel reads it.
    virtual void ReadSettings();
    virtual void SavePreferencesFilePath() {}  // the class library's application writes the setting

private:
    CtvString m_name;
    CtvString m_preferencesFile;
};
