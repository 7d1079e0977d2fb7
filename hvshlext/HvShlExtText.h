// Texts the info tips and the property pages share: strings of the module's string table, dates
// with French day and month names, and byte counts with their unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "win/WinTypes.h"

// String table ids.
constexpr UINT kHvStringName = 108;         // "Nom"
constexpr UINT kHvStringTitle = 109;        // "Titre"
constexpr UINT kHvStringAddress = 110;      // "Adresse :"
constexpr UINT kHvStringInformation = 113;  // "Informations :"
constexpr UINT kHvStringRemark = 116;       // "Remarque :"
constexpr UINT kHvStringFirstDay = 117;     // "Dimanche", then Monday to Saturday
constexpr UINT kHvStringFirstMonth = 124;   // "Janvier" to "Décembre"
constexpr UINT kHvStringProjectType = 137;  // "Type : projet Halvo"
constexpr UINT kHvStringProject = 138;      // "Projet"
constexpr UINT kHvStringArchitect = 139;    // "Maître d'oeuvre"
constexpr UINT kHvStringClient = 140;       // "Maître d'ouvrage"
constexpr UINT kHvStringSize = 142;         // "Taille"
constexpr UINT kHvStringUnreadable = 150;   // "Le fichier n'a pas pu être lu."
constexpr UINT kHvStringNoProgram = 151;    // "Aucun programme n'a pu ouvrir le fichier :"
constexpr UINT kHvStringFileMissing = 152;  // "Le fichier est introuvable :"

// String `id` of the module, at most `maxCharacters` characters (whole UTF-8 characters); empty
// when there is none.
std::string HvShlExtLoadString(UINT id, size_t maxCharacters = 255);

// The name of a day of the week (0 Sunday to 6 Saturday) or of a month (1 to 12); empty outside
// those ranges.
std::string HvShlExtDayName(int dayOfWeek);
std::string HvShlExtMonthName(int month);

// "Lundi, 5. Mars 2001, 09:42:07": day name, day of the month, month name, year and time.
std::string HvShlExtFormatDate(const SYSTEMTIME& time);

// "%.1f %s" with the count scaled by 1024 while it is above 1024, and the unit "Byte", "KB", "MB"
// or "GB"; GB is the largest unit, so 2 TiB reads "2048.0 GB". The decimal point is always a
// point, whatever the locale. Nothing is written for a null buffer; the text is cut to fit
// `bufferSize` bytes with its NUL.
void HvShlExtFormatSize(uint64_t bytes, char* buffer, size_t bufferSize);
