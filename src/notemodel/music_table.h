#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "notemodel/note_model.h"

namespace voxmelo {

// The music data as a table of text: the header "bar,step,steps,midi", then one line per note
// in time order; bar and step counted from 1, steps the note's length, midi its key. Rests are
// not listed.
inline constexpr std::string_view kMusicTableHeader = "bar,step,steps,midi";

std::string FormatMusicTable(const std::vector<Note>& notes);

// Reads a table in the same form (lines may end in CR LF; blank lines are skipped; the lines
// may come in any order) into notes in time order for a model of `bars` bars of stepsPerBar
// steps. Throws InputError naming `name` and the line number of the first line at fault: a
// missing header, a line that is not four whole numbers, a bar outside the rhythm's bars, a
// note outside its bar's steps, a pitch the music data cannot hold, a note overlapping another.
std::vector<Note> ParseMusicTable(std::string_view text, int bars, int stepsPerBar,
                                  const std::string& name);

}  // namespace voxmelo
