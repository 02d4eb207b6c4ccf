/* persianfields: the content plug-in interface of the library.
 *
 * A host file manager loads the library and calls these nine functions. Paths are zero-terminated
 * UTF-16; every integer is a signed 32-bit value unless its type says otherwise; every buffer
 * belongs to the caller and no pointer is kept after a call returns.
 *
 * This header is plain C so that hosts in any language with a C FFI can use it. */
#ifndef PERSIANFIELDS_H
#define PERSIANFIELDS_H

#include <stdint.h>

#ifdef __cplusplus
typedef char16_t PfChar16;
extern "C" {
#else
typedef uint_least16_t PfChar16; /* the C11 char16_t */
#endif

#if defined(_WIN32)
#define PF_EXPORT /* the module-definition file names the exports */
#else
#define PF_EXPORT __attribute__((visibility("default")))
#endif

/* Field types: what a field declares and what a value call wrote. */
enum {
  NoMoreFields = 0,
  Numeric32 = 1,
  Numeric64 = 2,
  NumericFloat = 3,
  Date = 4,
  Time = 5,
  Boolean = 6,
  MultipleChoice = 7,
  String = 8,
  WideString = 11,
  CompareContent = 100
};

/* Results of ContentGetValueW (besides a field type) and of ContentSetValueW. */
enum {
  ResultDelayed = 0,
  ResultSetDone = 0,
  ResultNoSuchField = -1,
  ResultFileError = -2,
  ResultOnDemand = -4
};

/* Results of ContentCompareFilesW. */
enum {
  CompareIdentical = 1,
  CompareEqualText = 100,
  CompareDifferent = 0,
  CompareFileError = -1,
  CompareAborted = -2,
  CompareUnsupported = -3
};

/* Flags of a value call. */
/* clang-format off */
enum { DelayIfSlow = 1, PassThrough = 2 };
/* clang-format on */

/* The flag word of a field (ContentGetSupportedFieldFlags): Editable marks the fields that
 * ContentSetValueW accepts; the three bits of HostCodeMask hold a code for the host. */
/* clang-format off */
enum { Editable = 1, HostCodeMask = 14 };
/* clang-format on */

/* Catalogue: the field count, and the index that names the text comparison. */
/* clang-format off */
enum { FieldCount = 26, TextCompareIndex = 10000 };
/* clang-format on */

/* Dates and times in a value buffer: three unsigned 16-bit numbers, no gap. */
typedef struct DateValue {
  uint16_t year;
  uint16_t month; /* 1..12 */
  uint16_t day;   /* 1..31 */
} DateValue;

typedef struct TimeValue {
  uint16_t hour;   /* 0..23 */
  uint16_t minute; /* 0..59 */
  uint16_t second; /* 0..59 */
} TimeValue;

#ifdef __cplusplus
static_assert(sizeof(DateValue) == 6, "DateValue is three packed 16-bit numbers");
static_assert(sizeof(TimeValue) == 6, "TimeValue is three packed 16-bit numbers");
#else
_Static_assert(sizeof(DateValue) == 6, "DateValue is three packed 16-bit numbers");
_Static_assert(sizeof(TimeValue) == 6, "TimeValue is three packed 16-bit numbers");
#endif

/* The host's progress callback of a comparison: bytes of the first file read since its previous
 * call in, zero to go on or nonzero to abort out. */
typedef int32_t (*CompareProgressCallback)(int32_t bytes_since_last_report);

/* Writes the detection string (empty) into `detect`, `size` bytes; returns 0. */
PF_EXPORT int32_t ContentGetDetectString(char* detect, int32_t size);

/* Copies field `index`'s name and unit list into two buffers of `size` bytes each; returns its
 * type, CompareContent for TextCompareIndex, or NoMoreFields. */
PF_EXPORT int32_t ContentGetSupportedField(int32_t index, char* name, char* units, int32_t size);

/* The field's flag word: 15 for index -1, 0 for an index that names no field. */
PF_EXPORT int32_t ContentGetSupportedFieldFlags(int32_t index);

/* The field's default sort order: 1, -1 or 0; 1 for an index that names no field. */
PF_EXPORT int32_t ContentGetDefaultSortOrder(int32_t index);

/* Writes the value of field `index` of `path` into `value`, which holds `capacity` bytes.
 * Returns the field type written, or ResultDelayed, ResultNoSuchField, ResultFileError or
 * ResultOnDemand with `value` untouched. */
PF_EXPORT int32_t ContentGetValueW(const PfChar16* path, int32_t index, int32_t unit, void* value,
                                   int32_t capacity, int32_t flags);

/* Changes the date (DateValue, local: Solar Hijri for years up to 1600, Gregorian from 1601) or
 * the time of day (TimeValue, local) of one of the three stamps of `path`. `unit`, `type` and
 * `flags` are not read. */
PF_EXPORT int32_t ContentSetValueW(const PfChar16* path, int32_t index, int32_t unit, int32_t type,
                                   const void* value, int32_t flags);

/* Asks a running value call to stop; `path` is not read. */
PF_EXPORT void ContentStopGetValueW(const PfChar16* path);

/* Takes the host's defaults; nothing is read. */
PF_EXPORT void ContentSetDefaultParams(void* params);

/* Compares two files as text, CR LF, LF and CR taken as equal. `reserved` is not read. */
PF_EXPORT int32_t ContentCompareFilesW(CompareProgressCallback progress, int32_t compare_index,
                                       const PfChar16* first, const PfChar16* second,
                                       void* reserved);

#ifdef __cplusplus
}
#endif

#endif /* PERSIANFIELDS_H */
