/*
 * Looks up the layer's own wording in one of three languages. A table holds one row per text with
 * a column for each language, and a lookup first settles the language, from a pinned value if
 * there is one and otherwise from the environment. A change of language therefore shows at the
 * next lookup, while texts already fetched keep theirs. The strings are UTF-8 literals that live
 * as long as the program, so callers need not copy or free them.
 */
#include "SystemText.h"

#include <cstdlib>
#include <optional>

namespace win {

namespace {

// One row of the table. An & marks the letter after it as the keyboard shortcut, as in Win32
// labels, and %s is where TextWith puts its argument. Another language needs a column here, an
// enumerator, a case in Text and a test in CurrentSystemLanguage.
struct Entry {
    SystemText id;
    const char* english;
    // Letters outside ASCII are written as UTF-8 bytes. A literal is broken after such a byte when
    // the next letter is also a hexadecimal digit, like the e of "essayer", because the escape
    // would otherwise take that letter in.
    const char* french;
    const char* german;
};

// The wording each language's own system uses for these buttons, labels and questions.
constexpr Entry kTexts[] = {
    {SystemText::Ok, "OK", "OK", "OK"},
    {SystemText::Cancel, "Cancel", "Annuler", "Abbrechen"},
    {SystemText::Abort, "&Abort", "&Abandonner", "&Abbrechen"},
    {SystemText::Retry, "&Retry", "&Recommencer", "&Wiederholen"},
    {SystemText::Ignore, "&Ignore", "&Ignorer", "&Ignorieren"},
    {SystemText::Yes, "&Yes", "&Oui", "&Ja"},
    {SystemText::No, "&No", "&Non", "&Nein"},
    {SystemText::TryAgain, "&Try Again", "&R\xC3\xA9" "essayer", "&Wiederholen"},
    {SystemText::Continue, "&Continue", "&Continuer", "&Weiter"},
    {SystemText::Help, "Help", "Aide", "Hilfe"},
    {SystemText::Close, "Close", "Fermer", "Schlie\xC3\x9F" "en"},
    {SystemText::Error, "Error", "Erreur", "Fehler"},
    {SystemText::Apply, "&Apply", "&Appliquer", "\xC3\x9C&" "bernehmen"},
    {SystemText::PropertiesTitle, "%s Properties", "Propri\xC3\xA9t\xC3\xA9s de %s", "Eigenschaften von %s"},
    {SystemText::OpenTitle, "Open", "Ouvrir", "\xC3\x96" "ffnen"},
    {SystemText::SaveTitle, "Save As", "Enregistrer sous", "Speichern unter"},
    {SystemText::LookIn, "Look &in:", "Regarder &dans :", "Su&chen in:"},
    {SystemText::SaveIn, "Save &in:", "&Enregistrer dans :", "Speichern &in:"},
    {SystemText::FileName, "File &name:", "&Nom du fichier :", "Datei&name:"},
    {SystemText::FilesOfType, "Files of &type:", "&Fichiers de type :", "Datei&typ:"},
    {SystemText::SaveAsType, "Save as &type:", "&Type :", "Datei&typ:"},
    {SystemText::OpenButton, "&Open", "&Ouvrir", "\xC3\x96&" "ffnen"},
    {SystemText::SaveButton, "&Save", "&Enregistrer", "&Speichern"},
    {SystemText::ReadOnly, "Open as &read-only", "Ouvrir en &lecture seule", "&Schreibgesch\xC3\xBCtzt \xC3\xB6" "ffnen"},
    {SystemText::HelpButton, "&Help", "&Aide", "&Hilfe"},
    {SystemText::UpOneLevel, "Up", "Parent", "Aufw\xC3\xA4rts"},
    {SystemText::PathMissing, "%s\nPath does not exist.\nCheck the path and try again.",
     "%s\nLe chemin d'acc\xC3\xA8s n'existe pas.\nV\xC3\xA9rifiez le chemin d'acc\xC3\xA8s et r\xC3\xA9" "essayez.",
     "%s\nDer Pfad existiert nicht.\n\xC3\x9C" "berpr\xC3\xBC" "fen Sie den Pfad, und wiederholen Sie den Vorgang."},
    {SystemText::FileMissing, "%s\nFile not found.\nCheck the file name and try again.",
     "%s\nFichier introuvable.\nV\xC3\xA9rifiez le nom du fichier et r\xC3\xA9" "essayez.",
     "%s\nDatei nicht gefunden.\n\xC3\x9C" "berpr\xC3\xBC" "fen Sie den Dateinamen, und wiederholen Sie den Vorgang."},
    {SystemText::NameNotValid, "%s\nThe file name is not valid.", "%s\nLe nom de fichier n'est pas valide.",
     "%s\nDer Dateiname ist ung\xC3\xBCltig."},
    {SystemText::OneFolderOnly, "%s\nThe files of one choice must be in one folder.",
     "%s\nLes fichiers choisis ensemble doivent se trouver dans un m\xC3\xAAme dossier.",
     "%s\nZusammen gew\xC3\xA4hlte Dateien m\xC3\xBCssen in einem Ordner liegen."},
    {SystemText::ReplaceQuestion, "%s already exists.\nDo you want to replace it?",
     "%s existe d\xC3\xA9j\xC3\xA0.\nVoulez-vous le remplacer ?", "%s ist bereits vorhanden.\nM\xC3\xB6" "chten Sie sie ersetzen?"},
    {SystemText::CreateQuestion, "%s\nThis file does not exist.\nDo you want to create it?",
     "%s\nCe fichier n'existe pas.\nVoulez-vous le cr\xC3\xA9" "er ?", "%s\nDiese Datei existiert nicht.\nM\xC3\xB6" "chten Sie sie erstellen?"},
    {SystemText::BrowseForFolder, "Browse For Folder", "Rechercher un dossier", "Ordner suchen"},
    {SystemText::ColorTitle, "Color", "Couleur", "Farbe"},
    {SystemText::BasicColors, "&Basic colors:", "Couleurs de &base :", "&Grundfarben:"},
    {SystemText::CustomColors, "&Custom colors:", "&Couleurs personnalis\xC3\xA9" "es :", "&Benutzerdefinierte Farben:"},
    {SystemText::DefineCustomColors, "&Define Custom Colors >>", "&D\xC3\xA9" "finir les couleurs personnalis\xC3\xA9" "es >>",
     "&Farben definieren >>"},
    {SystemText::AddToCustomColors, "&Add to Custom Colors", "&Ajouter aux couleurs personnalis\xC3\xA9" "es",
     "Farben &hinzuf\xC3\xBCgen"},
    {SystemText::Red, "&Red:", "&Rouge :", "&Rot:"},
    {SystemText::Green, "&Green:", "&Vert :", "&Gr\xC3\xBCn:"},
    {SystemText::Blue, "Bl&ue:", "Ble&u :", "&Blau:"},
    {SystemText::HelpFileMissing, "Cannot find the %s file.", "Impossible de trouver le fichier %s.",
     "Die Datei %s wurde nicht gefunden."},
    {SystemText::HelpFileNotViewable, "The help file %s cannot be shown on this system: its format is not supported.",
     "Le fichier d'aide %s ne peut pas \xC3\xAAtre affich\xC3\xA9 sur ce syst\xC3\xA8me : "
     "son format n'y est pas pris en charge.",
     "Die Hilfedatei %s kann auf diesem System nicht angezeigt werden, da ihr Format nicht "
     "unterst\xC3\xBCtzt wird."},
    {SystemText::HelpViewerNotStarted, "No viewer could be started to show the help file %s.",
     "Aucun programme n'a pu \xC3\xAAtre lanc\xC3\xA9 pour afficher le fichier d'aide %s.",
     "Es konnte kein Programm gestartet werden, das die Hilfedatei %s anzeigt."},
};

// A locale name such as "fr_FR.UTF-8" names the language whose code it starts with.
bool LocaleOfLanguage(const char* locale, const char* languageCode)
{
    // A locale shorter than the code fails here at its terminating NUL, so nothing past its end is
    // read: "f" against "fr" stops at the second letter.
    for (; *languageCode; ++locale, ++languageCode)
        if (*locale != *languageCode)
            return false;
    return true;
}

// Holds the pinned language, empty while the environment decides. As a static inside the function
// it is set up at the first call, so it is ready even for code that runs during static
// initialisation.
std::optional<SystemLanguage>& Pinned()
{
    static std::optional<SystemLanguage> pinned;
    return pinned;
}

}  // namespace

void PinSystemLanguage(const SystemLanguage* language)
{
    // The value is copied, so the caller's variable may go away after the call.
    Pinned() = language ? std::optional<SystemLanguage>(*language) : std::nullopt;
}

SystemLanguage CurrentSystemLanguage()
{
    if (Pinned())
        return *Pinned();
    // POSIX's order for the language of messages.
    const char* locale = nullptr;
    // The first non-empty value decides alone: with LC_ALL=C and LANG=de_DE.UTF-8 the result is
    // English, because LANG is not looked at any more. An empty LC_ALL counts as unset and gives
    // LC_MESSAGES its turn.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale)
        return SystemLanguage::English;
    if (LocaleOfLanguage(locale, "fr"))
        return SystemLanguage::French;
    if (LocaleOfLanguage(locale, "de"))
        return SystemLanguage::German;
    return SystemLanguage::English;
}

const char* Text(SystemText text)
{
    const SystemLanguage language = CurrentSystemLanguage();
    for (const Entry& e : kTexts) {
        if (e.id != text)
            continue;
        // Without a default case, compilers can warn when an enumerator is added and not handled
        // here.
        switch (language) {
        case SystemLanguage::French: return e.french;
        case SystemLanguage::German: return e.german;
        case SystemLanguage::English: return e.english;
        }
    }
    // Reached for an id without a row; the empty string keeps the promise that callers get no
    // null.
    return "";
}

// Replaces the first %s by plain insertion, not by printf, so percent signs in the argument stay
// as they are: a file named a%s.txt gives "a%s.txt already exists." in the replace question. A
// text without %s comes back unchanged and the argument is not used.
std::string TextWith(SystemText text, const std::string& argument)
{
    std::string result = Text(text);
    const size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, argument);
    return result;
}

}  // namespace win
