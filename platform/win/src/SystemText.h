// The layer's own texts (buttons of message boxes and property sheets, the common dialogs' labels
// and questions, the help program's messages) in the user's language: French for a French locale,
// German for a German one, English for any other. Private to the layer.
#pragma once

#include <string>

namespace win {

enum class SystemLanguage { English, French, German };

// From the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, read at each call so
// that a test can change it; or the language pinned below.
SystemLanguage CurrentSystemLanguage();
// Pins one language (the test driver pins English), or with null follows the environment again.
void PinSystemLanguage(const SystemLanguage* language);

enum class SystemText {
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    Yes,
    No,
    TryAgain,
    Continue,
    Help,
    Close,
    Error,  // the caption of a message box without one
    // property sheets
    Apply,
    PropertiesTitle,  // "%s" is the sheet's title
    // open and save dialogs
    OpenTitle,
    SaveTitle,
    LookIn,
    SaveIn,
    FileName,
    FilesOfType,
    SaveAsType,
    OpenButton,
    SaveButton,
    ReadOnly,
    HelpButton,
    UpOneLevel,
    PathMissing,  // "%s" is the path
    FileMissing,  // "%s" is the file name
    NameNotValid,
    OneFolderOnly,
    ReplaceQuestion,
    CreateQuestion,
    // folder and colour dialogs
    BrowseForFolder,
    ColorTitle,
    BasicColors,
    CustomColors,
    DefineCustomColors,
    AddToCustomColors,
    Red,
    Green,
    Blue,
    // the help program
    HelpFileMissing,  // "%s" is the help file as the program named it
    HelpFileNotViewable,  // "%s" likewise
    HelpViewerNotStarted,  // "%s" likewise
};

// The text in the current language; never null.
const char* Text(SystemText text);
// The text with its "%s" replaced by the argument.
std::string TextWith(SystemText text, const std::string& argument);

}  // namespace win
