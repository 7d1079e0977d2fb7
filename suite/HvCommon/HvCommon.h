/* The suite's utility library (HvCommon.dll, libHvCommon.so): settings files, formulas, feet-and-inch
 * texts, rounding, folder lists, text lines, messages and the log file.
 *
 * Plain C exports. Text is UTF-8; 32-bit quantities are int32_t; handles are opaque pointers. Null
 * arguments where a handle, name or buffer is needed give the failure value, never a crash. */
#ifndef HVCOMMON_HVCOMMON_H
#define HVCOMMON_HVCOMMON_H

#include <stdint.h>
#include <stdio.h>

#if defined(__GNUC__)
#define HVCOMMON_API __attribute__((visibility("default")))
#else
#define HVCOMMON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Settings (INI) files -------------------------------------------------------------------
 * A handle names one file of the Windows profile functions: Windows-1252 on disk, UTF-8 here, the
 * same file that GetPrivateProfileStringA and its siblings read. Each call reads or writes the file
 * afresh, so other programs' changes are seen and nothing waits for mini_close. */
typedef struct HvMiniFile HvMiniFile;

enum {
    HVCOMMON_MINI_READ_WRITE = 0, /* existing file only: never creates one */
    HVCOMMON_MINI_READ_ONLY = 4 /* 6 is read only too */
};

/* folder null or empty: fileName is the whole path (Windows or POSIX; a bare name is a file of the
 * suite's configuration folder, as for the profile functions). Null when the file does not exist
 * or the mode is none of 0, 4 and 6. */
HVCOMMON_API HvMiniFile* mini_open(const char* folder, const char* fileName, int32_t mode);
/* Sets *file to null; a null file or handle is harmless. */
HVCOMMON_API void mini_close(HvMiniFile** file);

/* Reads return 0 when the key exists and its value is in the output, else non-zero with the output
 * untouched. A text longer than *capacity - 1 bytes is cut at a character boundary; *capacity is
 * only read. Numbers: a decimal integer that fits 32 bits; a finite decimal with a point. */
HVCOMMON_API int32_t mini_read_string(HvMiniFile* file, const char* section, const char* key, char* buffer,
                                      int32_t* capacity);
HVCOMMON_API int32_t mini_read_long(HvMiniFile* file, const char* section, const char* key, int32_t* value);
HVCOMMON_API int32_t mini_read_double(HvMiniFile* file, const char* section, const char* key, double* value);

/* Writes return 0 when the key now holds the value; non-zero for a read-only handle, a text with a
 * line break, a non-finite double or a file that cannot be written. Texts with blanks at either
 * end or in quotes are stored quoted so that they read back as written; doubles are stored in the
 * shortest form that reads back to the same value. */
HVCOMMON_API int32_t mini_write_string(HvMiniFile* file, const char* section, const char* key, const char* text);
HVCOMMON_API int32_t mini_write_long(HvMiniFile* file, const char* section, const char* key, int32_t value);
HVCOMMON_API int32_t mini_write_double(HvMiniFile* file, const char* section, const char* key, double value);

/* ---- Formulas -------------------------------------------------------------------------------
 * Numbers with '.' or ',' as decimal separator, + - * / ^ (right-associative, above the signs),
 * parentheses, unary signs; blanks between tokens are ignored. Division by zero, a result that is
 * not finite and nesting deeper than 256 levels are errors. */
enum {
    HVCOMMON_CALC_OK = 0,
    HVCOMMON_CALC_SYNTAX = 1, /* a character that does not fit, or the text ends too early */
    HVCOMMON_CALC_DIVISION_BY_ZERO = 2,
    HVCOMMON_CALC_NOT_FINITE = 3,
    HVCOMMON_CALC_TOO_DEEP = 4
};

/* The argument is not used (callers pass 7); clears the last error. */
HVCOMMON_API void calc_init(int32_t options);
/* status, when not null, holds at least five words: [0] 1 on success else 0, [1] the 1-based
 * character position of the error (0 on success), [2] the error code, [3] the text's length in
 * characters, [4] 0. *result is set only on success. Returns status[0]. */
HVCOMMON_API int32_t calc_expression(const char* text, double* result, int32_t* status);
/* The last calc_expression's error: position, code, text length and 0; null pointers are skipped. */
HVCOMMON_API void calc_error(int32_t* position, int32_t* code, int32_t* length, int32_t* reserved);

/* ---- Feet-and-inch texts --------------------------------------------------------------------
 * Format code 4: values in feet, written 5'-3 1/4"; 5: values in inches, written 63 1/32".
 * Precision codes: 0 whole inches, 2 quarter inches, 18 sixteenths (feet), 5 32nds (inches).
 * The parser takes F'-I N/D", F' I", F', I", I N/D and plain decimals (in the precision code's
 * unit), with a sign in front, blanks, and '.' or ',' in decimals. */
enum {
    HVCOMMON_CONV_OK = 4096,
    HVCOMMON_CONV_BAD_TEXT = 4097,
    HVCOMMON_CONV_BAD_CODE = 4098,
    HVCOMMON_CONV_OUT_OF_RANGE = 4099, /* not finite, or too large to write in steps */
    HVCOMMON_CONV_NULL_ARGUMENT = 4100
};
enum { HVCOMMON_CONV_BUFFER_SIZE = 512 };

HVCOMMON_API int32_t ConvStringToDouble(const char* text, int32_t precisionCode, double* value);
/* roundingExponent: the value is first rounded as HvCommon_PRound does (callers pass -6). The text,
 * never longer than the 512-byte buffer, is written only on success. */
HVCOMMON_API int32_t ConvDoubleToString(double value, int32_t formatCode, int32_t precisionCode,
                                        int32_t roundingExponent, char* buffer);

/* ---- Rounding -------------------------------------------------------------------------------
 * The value rounded half away from zero to a multiple of 10^exponent, decided on its decimal form
 * with 15 significant digits (2.675 at -2 gives 2.68). Non-finite values come back unchanged. */
HVCOMMON_API double HvCommon_PRound(double value, int32_t exponent);

/* ---- Folder lists ---------------------------------------------------------------------------- */
enum {
    HVCOMMON_ENTRY_FILE = 1,
    HVCOMMON_ENTRY_FOLDER = 2
};

/* 272 bytes, no pointers: the name (cut to 255 bytes at a character boundary) and its kind. */
typedef struct HvCommonEntry {
    char name[256];
    uint32_t flags; /* HVCOMMON_ENTRY_FILE or HVCOMMON_ENTRY_FOLDER */
    uint8_t reserved[12]; /* zero */
} HvCommonEntry;

/* Lists the entries of folder whose names match pattern ('*' and '?', without regard to case; null
 * or empty: every name), leaving out "." and "..", sorted by name. kinds: HVCOMMON_ENTRY_FILE and/or
 * HVCOMMON_ENTRY_FOLDER (callers pass 3, both). Returns the count (0 with *entries null when
 * nothing matches), -1 when the folder does not exist or cannot be read. */
HVCOMMON_API int32_t HvCommon_Listdir(const char* folder, const char* pattern, int32_t kinds, HvCommonEntry** entries,
                                      int32_t* count);
/* Frees the array and sets *entries to null. */
HVCOMMON_API void HvCommon_FreeEntries(HvCommonEntry** entries);

/* ---- Text lines ------------------------------------------------------------------------------
 * Bytes are passed through as they are in the file. */

/* Reads the next line without its CR LF or LF into buffer (maxLength bytes with the terminating
 * zero); the rest of a longer line is skipped. 0 when a line was read, -1 at the end of the file, on
 * a read error or bad arguments. */
HVCOMMON_API int32_t HvCommon_GetString(FILE* file, int32_t maxLength, char* buffer);
/* Writes text and CR LF; flags is not used (callers pass 0). 0 on success, -1 on failure. */
HVCOMMON_API int32_t HvCommon_PutString(FILE* file, const char* text, int32_t flags);

/* ---- Messages and the log file ---------------------------------------------------------------
 * A message reads "source(line): text". It goes to the log file while logging is on, with the
 * local time in front ("YYYY-MM-DD HH:MM:SS ") when the detail flag was given, else to stderr;
 * nothing waits for a person. The two zero arguments are not used. */
HVCOMMON_API void HvCommon_Message(const char* text, int32_t unused1, int32_t unused2, const char* source,
                                   int32_t line);
/* on 1: opens path (created when missing) for appending at once and logs there from now on; 1 on
 * success, 0 when it cannot be opened (logging stays as it was). on 0: closes the log; returns 1. */
HVCOMMON_API int32_t HvCommon_SetWriteToLogfile(int32_t on, const char* path, int32_t detail);

#ifdef __cplusplus
}
#endif

#endif
