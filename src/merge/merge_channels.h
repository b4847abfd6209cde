#pragma once

#include <string>

namespace voxmelo {

class ByteSink;
class ByteSource;

// Interleaves the samples of two mono 16-bit WAV files into a 44.1 kHz stereo file: the first
// on the left, the second on the right. The length is what the second input's "data" chunk
// holds; a first input that ends early is padded with silence. Throws InputError naming the
// input that has no sample data, or the second when the output would not fit a WAV header.
void MergeChannels(const ByteSource& left, const ByteSource& right, ByteSink& out);

// The same on files; the output is replaced only when complete. Throws FileError naming the
// file that failed.
void MergeChannelFiles(const std::string& leftPath, const std::string& rightPath,
                       const std::string& outPath);

}  // namespace voxmelo
