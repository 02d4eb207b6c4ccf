// Paths that Windows hands to a device instead of a file. The check reads the path alone and
// touches nothing, so that the Windows side can refuse such a path before anything is opened;
// it builds on every platform, but only the Windows side applies it.
#pragma once

namespace pf::windows {

// True when `path` names a device or an object of the system's namespace rather than a file:
//  - a last component that is a reserved device name (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to
//    LPT9, COM and LPT with a superscript 1, 2 or 3, CONIN$, CONOUT$), in any letter case, alone
//    or followed by spaces, dots, an extension or a colon ("com1.txt", "NUL.", "con .txt",
//    "aux  ", "LPT1:"), which Windows maps to the device in any folder;
//  - a path in the device namespace: "\\.\" (with either slash, "//./" too), "\??\", and a
//    "\\?\" path that names no file on a drive, a share or a volume ("\\?\GLOBALROOT\...",
//    "\\?\COM1", "\\?\pipe\...", "\\?\C:" without a root).
// A "\\?\" path that goes on to a drive, a share or a volume turns the device mapping off: its
// last component names a file whatever it is ("\\?\C:\data\com1.txt").
bool NamesDevice(const char16_t* path);

}  // namespace pf::windows
