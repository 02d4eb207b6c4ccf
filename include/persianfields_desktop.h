/* persianfields_desktop: the desktop library's interface (Linux), for file manager extensions.
 *
 * One call answers every column of a row from one look at the file; a second call reads the date
 * a photo was taken, from the photo's own bytes, and a queue reads dates taken on a thread of the
 * library's own, for a window's event loop that must never wait for a disk. Values come as
 * numbers and UTF-8 text; how they are written (digits, labels) is the caller's.
 *
 * A path is the bytes the file manager has for it, with their length (no terminator is needed):
 * any bytes but zero, UTF-8 or not (a name from an archive made in another code page is a name like
 * any other), handed to the system as they are; a zero byte inside is refused.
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
  PfDesktopBadPath = -2,      /* a zero byte inside, empty, or longer than a path can be */
  PfDesktopNoFile = -3,       /* nothing is found at the path */
  PfDesktopReadFailed = -4,   /* PfDesktopReadTaken: the file was found but could not be read */
  PfDesktopNotAsked = -5      /* PfDesktopAskLater, PfDesktopAskTaken: memory was refused, nothing
                                 is asked */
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
                                   nor a raw file by its name, or it cannot be told);
                                   PfDesktopReadRowAtOnce also PF_DESKTOP_TWIN_LATER */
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

/* PfDesktopReadRowAtOnce's twin when the answer needs the folder: ask the queue for it. */
#define PF_DESKTOP_TWIN_LATER (-2)

/* As PfDesktopReadRow, for a window's thread: the one lookup of the entry and nothing else (no
 * file is opened, no folder listed, nothing probed). `twin` is -1 for a name that is neither a
 * JPEG nor a raw file, else PF_DESKTOP_TWIN_LATER, to be asked of the queue (PF_DESKTOP_ASK_TWIN). */
PF_DESKTOP_EXPORT int32_t PfDesktopReadRowAtOnce(const char* path, uint64_t path_bytes, PfDesktopRow* row);

/* Whether a file of the name `name` (`name_bytes` bytes, the last component or a whole path) may
 * hold a date taken: the photo formats the reader knows, by their extensions in any letter case.
 * 1 or 0; names only, nothing is looked up. */
PF_DESKTOP_EXPORT int32_t PfDesktopMayHoldTaken(const char* name, uint64_t name_bytes);

/* The date taken of the photo at `path` (a symbolic link is followed), from a bounded read of its
 * first bytes. PfDesktopDone, PfDesktopNoValue (also for a folder or anything but a regular file,
 * which is never opened), PfDesktopBadArgument, PfDesktopBadPath, PfDesktopNoFile or
 * PfDesktopReadFailed. */
PF_DESKTOP_EXPORT int32_t PfDesktopReadTaken(const char* path, uint64_t path_bytes, PfDesktopTaken* taken);

/* A queue of the cells that may wait for a disk (dates taken, "JPG+RAW present"), read in the
 * order asked by one thread of the library's own. The caller watches the queue's descriptor in its
 * event loop (readable while answers wait) and takes the answers with PfDesktopNextLater (or
 * PfDesktopNextTaken). Asking, cancelling and taking answers never wait for a disk, and a cancel
 * costs the same however many asks wait. One caller thread at a time per queue. */
typedef struct PfDesktopTakenQueue PfDesktopTakenQueue;

/* What an ask of PfDesktopAskLater asks: bits. */
#define PF_DESKTOP_ASK_TAKEN 1u /* the date taken, as PfDesktopReadTaken */
#define PF_DESKTOP_ASK_TWIN 2u  /* "JPG+RAW present", as PfDesktopReadRow's twin */

/* The answer to one ask. */
typedef struct PfDesktopLater {
  uint32_t size;          /* in: sizeof(PfDesktopLater) */
  uint32_t filled;        /* out: bytes filled, at most `size` */
  uint64_t ticket;        /* the ask's ticket */
  uint32_t asked;         /* the ask's PF_DESKTOP_ASK_* bits */
  int32_t taken_result;   /* asked the date taken: as PfDesktopReadTaken answers; else PfDesktopNoValue */
  int32_t twin;           /* asked the twin: 1, 0 or -1 as PfDesktopRow's twin; else -1 */
  uint32_t reserved;      /* 0 */
  PfDesktopTaken taken;   /* with taken_result PfDesktopDone (its size and filled: 32) */
} PfDesktopLater;
PF_DESKTOP_STATIC_ASSERT(sizeof(PfDesktopLater) == 64, "PfDesktopLater is 64 bytes");

/* A new queue, its thread started; NULL when the system gives no thread or descriptor. */
PF_DESKTOP_EXPORT PfDesktopTakenQueue* PfDesktopOpenTakenQueue(void);
/* The descriptor to watch for reading; -1 for NULL. The caller never reads or closes it. */
PF_DESKTOP_EXPORT int32_t PfDesktopTakenQueueDescriptor(const PfDesktopTakenQueue* queue);
/* Asks for the cells `what` (PF_DESKTOP_ASK_* bits) of `path`; its answer will carry `ticket`.
 * The path is kept as given and read on the library's thread. PfDesktopDone, or (nothing asked)
 * PfDesktopBadArgument (also for no bit or an unknown one), PfDesktopBadPath or PfDesktopNotAsked. */
PF_DESKTOP_EXPORT int32_t PfDesktopAskLater(PfDesktopTakenQueue* queue, const char* path, uint64_t path_bytes,
                                            uint32_t what, uint64_t ticket);
/* PfDesktopAskLater with PF_DESKTOP_ASK_TAKEN. */
PF_DESKTOP_EXPORT int32_t PfDesktopAskTaken(PfDesktopTakenQueue* queue, const char* path, uint64_t path_bytes,
                                            uint64_t ticket);
/* Forgets every ask of `ticket` that is not read yet: it is not read and gets no answer. An answer
 * already made stays; the caller drops it. PfDesktopDone or PfDesktopBadArgument. */
PF_DESKTOP_EXPORT int32_t PfDesktopCancelTaken(PfDesktopTakenQueue* queue, uint64_t ticket);
/* Takes the oldest answer into `later`: PfDesktopDone; PfDesktopNoAnswer when none waits (the
 * descriptor is then no longer readable), PfDesktopBadArgument for a null pointer or too small a
 * record. */
PF_DESKTOP_EXPORT int32_t PfDesktopNextLater(PfDesktopTakenQueue* queue, PfDesktopLater* later);
/* Takes the oldest answer: its ticket into `*ticket` and its result, as PfDesktopReadTaken gives it
 * (`taken` written only with PfDesktopDone; an ask without PF_DESKTOP_ASK_TAKEN answers
 * PfDesktopNoValue here); PfDesktopNoAnswer when none waits (the descriptor is then no longer
 * readable), PfDesktopBadArgument for a null pointer or too small a record. */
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
