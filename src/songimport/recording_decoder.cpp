/*
 * Picks a decoder for a recording by trying the sound file library first and the FFmpeg libraries
 * second, refusing an empty input before either sees it.
 */
#include "songimport/recording_decoder.h"

#include <string>

#include "songimport/ffmpeg_decoder.h"
#include "songimport/sndfile_decoder.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

std::unique_ptr<RecordingDecoder> OpenRecording(const ByteSource& recording) {
    if (recording.Size() == 0) {
        throw FileError(recording.Name(), "is empty");
    }
    // Null means not recognised, so the next library gets its turn; read failures are thrown
    // rather than returned.
    if (auto decoder = OpenWithSoundFileLibrary(recording)) {
        return decoder;
    }
    if (auto decoder = OpenWithFfmpeg(recording)) {
        return decoder;
    }
    throw FileError(recording.Name(), std::string("not a recording this program can read (it "
                                                  "reads ") +
                                          kFormatsRead + ")");
}

}  // namespace voxmelo
