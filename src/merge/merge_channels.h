#pragma once

#include <string>

namespace voxmelo {

class ByteSink;
class ByteSource;

// Interleaves the samples of two mono 16-bit WAV files into a 44.1 kHz stereo file: the first
// on the left, the second on the right. The length comes from the second input's "data"
// chunk; an input that ends early is padded with silence. Throws InputError when an input has
// no "data" tag in its first 65,536 bytes or the output would not fit a WAV header.
void MergeChannels(const ByteSource& left, const ByteSource& right, ByteSink& out);

// The same on files; the output is replaced only when complete. Throws FileError naming the
// file that failed.
void MergeChannelFiles(const std::string& leftPath, const std::string& rightPath,
                       const std::string& outPath);

}  // namespace voxmelo
