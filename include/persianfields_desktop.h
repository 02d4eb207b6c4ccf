/* persianfields_desktop: the desktop library's interface (Linux), for file manager extensions.
 *
 * One call answers every column of a row from one look at the file; a second call reads the date
 * a photo was taken, from the photo's own bytes, and a queue reads dates taken on a thread of the
 * library's own, for a window's event loop that must never wait for a disk. Values come as
 * numbers and UTF-8 text; how they are written (digits, labels) is the caller's.
 *
 * Paths are UTF-8 bytes with their length (no terminator is needed; a zero byte inside is refused).
 * Records belong to the caller, who sets `size` to sizeof the record it was built with: the
 * library writes no byte past `size`, and writes nothing at all unless it returns PfDesktopDone.
 * A record may grow at its end in a later version; `filled` then says how much of it the library
 * knew to fill. Every function may be called on several threads at once.
 *
 * This header is plain C. */
#ifndef PERSIANFIELDS_DESKTOP_H
#define PERSIANFIELDS_DESKTOP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define PF_DESKTOP_STATIC_ASSERT static_assert
#else
#define PF_DESKTOP_STATIC_ASSERT _Static_assert
#endif

#define PF_DESKTOP_EXPORT __attribute__((visibility("default")))

/* Results. */
enum {
  PfDesktopDone = 0,          /* the record is filled */
  PfDesktopNoValue = 1,       /* PfDesktopReadTaken: no date taken (no such tag, or not a photo) */
  PfDesktopNoAnswer = 2,      /* PfDesktopNextTaken: no answer waits */
  PfDesktopBadArgument = -1,  /* a null pointer, or `size` below the record's first version */
  PfDesktopBadPath = -2,      /* not UTF-8, a zero byte inside, empty, or longer than a path can be */
  PfDesktopNoFile = -3,       /* nothing is found at the path */
  PfDesktopReadFailed = -4    /* PfDesktopReadTaken: the file was found but could not be read */
};

/* One time stamp as local time (the zone's rules in force at the stamp's own date), its date in
 * the Solar Hijri calendar. */
typedef struct PfDesktopStamp {
  uint16_t year;    /* Solar Hijri */
  uint16_t month;   /* 1 = Farvardin .. 12 = Esfand */
  uint16_t day;     /* 1..31 */
  uint16_t hour;    /* 0..23 */
  uint16_t minute;  /* 0..59 */
  uint16_t second;  /* 0..59 */
  uint16_t weekday; /* 0 = Sunday .. 6 = Saturday */
  uint16_t known;   /* 1; 0 when the stamp cannot be shown as a local time (every other member 0) */
} PfDesktopStamp;
PF_DESKTOP_STATIC_ASSERT(sizeof(PfDesktopStamp) == 16, "PfDesktopStamp is 16 bytes");

/* The Persian names are terminated UTF-8, Tuesday with a ZERO WIDTH NON-JOINER (U+200C). */
#define PF_DESKTOP_NAME_BYTES 48

/* Every column of a row but the date taken. */
typedef struct PfDesktopRow {
  uint32_t size;                /* in: sizeof(PfDesktopRow) */
  uint32_t filled;              /* out: bytes filled, at most `size` */
  PfDesktopStamp last_write;
  PfDesktopStamp creation;      /* Linux: the birth time where kept (the day the file was made on
                                   its disk), else the last write */
  PfDesktopStamp last_access;
  int32_t twin;                 /* "JPG+RAW present": 1 yes, 0 no, -1 no value (neither a JPEG
                                   nor a raw file by its name, or it cannot be told) */
  uint32_t reserved;            /* 0 */
  char month_name[PF_DESKTOP_NAME_BYTES];    /* of the last-write date's Solar Hijri month */
  char weekday_name[PF_DESKTOP_NAME_BYTES];  /* of the last-write date's weekday */
} PfDesktopRow;
PF_DESKTOP_STATIC_ASSERT(sizeof(PfDesktopRow) == 160, "PfDesktopRow is 160 bytes");

/* The date a photo was taken, as its camera wrote it: the camera's local date and time, the date
 * in the Solar Hijri calendar. */
typedef struct PfDesktopTaken {
  uint32_t size;            /* in: sizeof(PfDesktopTaken) */
  uint32_t filled;          /* out: bytes filled, at most `size` */
  uint16_t year;            /* Solar Hijri */
  uint16_t month;           /* 1..12 */
  uint16_t day;             /* 1..31 */
  uint16_t hour;            /* 0..23 */
  uint16_t minute;          /* 0..59 */
  uint16_t second;          /* 0..59 */
  int32_t has_offset;       /* 1 when the file says the camera's offset from UTC */
  int32_t offset_minutes;   /* that offset, east of UTC positive; 0 without one */
  uint32_t reserved;        /* 0 */
} PfDesktopTaken;
PF_DESKTOP_STATIC_ASSERT(sizeof(PfDesktopTaken) == 32, "PfDesktopTaken is 32 bytes");

/* Every column of the row of `path` from one look at its directory entry (a symbolic link is not
 * followed). PfDesktopDone, PfDesktopBadArgument, PfDesktopBadPath or PfDesktopNoFile. */
PF_DESKTOP_EXPORT int32_t PfDesktopReadRow(const char* path, uint64_t path_bytes, PfDesktopRow* row);

/* The date taken of the photo at `path` (a symbolic link is followed), from a bounded read of its
 * first bytes. PfDesktopDone, PfDesktopNoValue (also for a folder or anything but a regular file,
 * which is never opened), PfDesktopBadArgument, PfDesktopBadPath, PfDesktopNoFile or
 * PfDesktopReadFailed. */
PF_DESKTOP_EXPORT int32_t PfDesktopReadTaken(const char* path, uint64_t path_bytes, PfDesktopTaken* taken);

/* A queue of dates taken, read in the order asked by one thread of the library's own. The caller
 * watches the queue's descriptor in its event loop (readable while answers wait) and takes the
 * answers with PfDesktopNextTaken. One caller thread at a time per queue. */
typedef struct PfDesktopTakenQueue PfDesktopTakenQueue;

/* A new queue, its thread started; NULL when the system gives no thread or descriptor. */
PF_DESKTOP_EXPORT PfDesktopTakenQueue* PfDesktopOpenTakenQueue(void);
/* The descriptor to watch for reading; -1 for NULL. The caller never reads or closes it. */
PF_DESKTOP_EXPORT int32_t PfDesktopTakenQueueDescriptor(const PfDesktopTakenQueue* queue);
/* Asks for the date taken of `path`; its answer will carry `ticket`. PfDesktopDone, or (nothing
 * asked) PfDesktopBadArgument or PfDesktopBadPath. */
PF_DESKTOP_EXPORT int32_t PfDesktopAskTaken(PfDesktopTakenQueue* queue, const char* path, uint64_t path_bytes,
                                            uint64_t ticket);
/* Forgets every ask of `ticket` that is not read yet: it is not read and gets no answer. An answer
 * already made stays; the caller drops it. PfDesktopDone or PfDesktopBadArgument. */
PF_DESKTOP_EXPORT int32_t PfDesktopCancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket);
/* Takes the oldest answer: its ticket into `*ticket` and its result, as PfDesktopReadTaken gives it
 * (`taken` written only with PfDesktopDone); PfDesktopNoAnswer when none waits (the descriptor is
 * then no longer readable), PfDesktopBadArgument for a null pointer or too small a record. */
PF_DESKTOP_EXPORT int32_t PfDesktopNextTaken(PfDesktopTakenQueue* queue, uint64_t* ticket, PfDesktopTaken* taken);
/* Stops the thread (after the read in hand, if any), drops what is asked and answered, and frees
 * the queue. NULL is ignored. */
PF_DESKTOP_EXPORT void PfDesktopCloseTakenQueue(PfDesktopTakenQueue* queue);

/* The two ways the months of the Solar Hijri calendar are named: Iran's, Farvardin .. Esfand (the
 * row's `month_name`), and Afghanistan's, in Dari, Hamal .. Hut (the same months). */
enum {
  PfDesktopIranianMonths = 0,
  PfDesktopDariMonths = 1
};

/* The name of Solar Hijri month `month` (1..12) in `style`, as terminated UTF-8 into `name`, which
 * holds `name_bytes` bytes (PF_DESKTOP_NAME_BYTES is always enough). PfDesktopDone, or, nothing
 * written, PfDesktopBadArgument: a null `name`, a month or style out of range, or too few bytes. */
PF_DESKTOP_EXPORT int32_t PfDesktopMonthName(int32_t month, int32_t style, char* name, uint64_t name_bytes);

#ifdef __cplusplus
}
#endif

#endif /* PERSIANFIELDS_DESKTOP_H */
