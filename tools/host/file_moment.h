// The moment a command reads of a file: its date taken, through the photo plug-in, or one of its
// stamps, through the system seam; `show --format`, `find` and `organize` choose among them.
#pragma once

#include <string>
#include <string_view>

#include "moment.h"
#include "plugin_set.h"
#include "stamp_columns.h"

namespace pf::host {

// clang-format off
enum class MomentSource {
  kTakenElseWrite,  // the date taken, or the last write for a file without one
  kTaken, kWrite, kCreation, kAccess,
};
// clang-format on

// "taken", "write", "creation", "access"; false for another word.
bool ParseMomentSource(std::string_view word, MomentSource* out);

// The date taken of `path` as the photo plug-in gives it ("taken", the camera's local time); with
// `with_offset`, also the offset where the photo records one ("takenoffset"). False without the
// photo plug-in, or for a file without a date taken.
bool TakenMoment(const PluginSet& plugins, const std::string& path, bool with_offset, Moment* out);

// The local moment of one stamp of `path`, by the rule of the plug-in of this system.
bool StampMoment(const std::string& path, StampKind kind, Moment* out);

// The moment of `source`; `taken` tells whether it is the date taken. False when there is none.
bool FileMoment(const PluginSet& plugins, const std::string& path, MomentSource source, Moment* out,
                bool* taken = nullptr);

}  // namespace pf::host
