#pragma once

#include "musicfiles/song_check.h"
#include "res/strings.h"

namespace voxmelo {

// The message box text for a refused song (UTF-8), empty when accepted.
inline const char* SongCheckMessage(SongCheck::Verdict verdict) {
    switch (verdict) {
        case SongCheck::Verdict::kTooShort:
            return strings::kSongTooShort;
        case SongCheck::Verdict::kWrongFormat:
            return strings::kSongWrongFormat;
        case SongCheck::Verdict::kAccepted:
            break;
    }
    return "";
}

}  // namespace voxmelo
