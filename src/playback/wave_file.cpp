#include "playback/wave_file.h"

#include <algorithm>
#include <span>

#include "playback/playback_binding.h"

namespace voxmelo {

std::unique_ptr<RiffWalker> g_hWaveFile;
WaveFormat g_waveFormat;
std::uint32_t g_cbWaveData = 0;
std::uint32_t g_cbWaveRead = 0;

namespace {

RiffOpener& Opener() {
    static RiffOpener opener;
    return opener;
}

}  // namespace

void SetWaveFileOpener(RiffOpener opener) {
    Opener() = std::move(opener);
}

void InitWaveFile() {
    g_hWaveFile.reset();
    g_cbWaveData = 0;
    g_waveFormat = WaveFormat{};
}

int OpenWaveFile(const std::string& path) {
    if (g_hWaveFile) {
        ShowPlaybackMessage(124);
        return kWaveErrorCannotOpen;
    }
    g_cbWaveData = 0;
    if (path.empty()) {
        ShowPlaybackMessage(120);
        return kWaveErrorFileNotFound;
    }

    int error = kWaveErrorCannotOpen;
    std::unique_ptr<RiffSource> source =
        Opener() ? Opener()(path, error) : OpenRiffFile(path, error);
    if (!source) {
        ShowPlaybackMessage(121);
        return error != 0 ? error : kWaveErrorCannotOpen;
    }
    g_hWaveFile = std::make_unique<RiffWalker>(std::move(source));

    RiffChunk riff;
    if (!g_hWaveFile->FindRiff(FourCc("WAVE"), riff)) {
        ShowPlaybackMessage(125);
        return kWaveErrorChunkNotFound;
    }
    RiffChunk format;
    if (!g_hWaveFile->FindChunk(FourCc("fmt "), riff, format)) {
        ShowPlaybackMessage(126);
        return kWaveErrorChunkNotFound;
    }
    g_waveFormat = WaveFormat{};
    const std::size_t wanted = std::min<std::size_t>(format.size, WaveFormat::kBytes);
    if (g_hWaveFile->Read(std::span(g_waveFormat.bytes).first(wanted)) != wanted) {
        ShowPlaybackMessage(123);
        return kWaveErrorCannotRead;
    }
    g_hWaveFile->Ascend(format);
    // The search goes on from the end of "fmt ": a "data" chunk before it is not found.
    RiffChunk data;
    if (!g_hWaveFile->FindChunk(FourCc("data"), riff, data)) {
        ShowPlaybackMessage(127);
        return kWaveErrorChunkNotFound;
    }
    g_cbWaveData = data.size;
    return 0;
}

bool ReadWaveBlock(WaveHeader& header) {
    // Unsigned, so that a count that has somehow passed the stated size still reads on.
    const std::uint32_t remaining = g_cbWaveData - g_cbWaveRead;
    if (remaining == 0 || !g_hWaveFile) {
        return false;
    }
    const std::uint32_t wanted = std::min(remaining, kWaveBlockBytes);
    const std::size_t got = g_hWaveFile->Read(std::span(header.data, wanted));
    g_cbWaveRead += static_cast<std::uint32_t>(got);
    if (got != wanted) {
        ShowPlaybackMessage(123);
        return false;
    }
    header.bufferLength = wanted;
    return true;
}

int CloseWaveFile() {
    if (!g_hWaveFile) {
        return 0;
    }
    const int result = g_hWaveFile->Close();
    g_hWaveFile.reset();
    if (result != 0) {
        ShowPlaybackMessage(122);
    }
    return result;
}

}  // namespace voxmelo
