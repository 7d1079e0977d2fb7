// The check of the loaded message file against the built-in English table.
#pragma once

// True when the message server holds every id of the built-in table; the file's texts then stay,
// with any ids it adds, and the texts the program gained since come in English where it lacks
// them. Otherwise every text is replaced by the built-in English one (a partial
// translation would mix languages and leave holes) and the person is told once; false.
bool CheckMessageFile();
