#include "pitchcurve/pitch_curve_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "pitchcurve/pitch_curve_file.h"
#include "pitchcurve/song_content_key.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".pitch";

}  // namespace

PitchCurveCache::PitchCurveCache(std::string folder, std::size_t filesKept)
    : folder_(std::move(folder)), filesKept_(filesKept) {}

std::string PitchCurveCache::PathFor(const std::string& songKey, int noiseLevel) const {
    return (fs::path(folder_) / (songKey + "-noise" + std::to_string(noiseLevel) + kExtension))
        .string();
}

std::optional<PitchCurve> PitchCurveCache::Find(const std::string& songKey, int noiseLevel) const {
    const std::string path = PathFor(songKey, noiseLevel);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    try {
        PitchCurve curve = DecodePitchCurve(FileByteSource(path));
        // Marks the file as used, for RemoveOldest.
        fs::last_write_time(path, fs::file_time_type::clock::now(), error);
        return curve;
    } catch (const FileError&) {
        return std::nullopt;
    } catch (const InputError&) {
        return std::nullopt;
    }
}

void PitchCurveCache::Store(const std::string& songKey, int noiseLevel,
                            const PitchCurve& curve) const {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) {
        throw FileError(folder_, "cannot make the folder: " + error.message());
    }
    WriteFileAtomically(PathFor(songKey, noiseLevel), EncodePitchCurve(curve));
    RemoveOldest();
}

void PitchCurveCache::RemoveOldest() const {
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == kExtension) {
            files.emplace_back(entry.last_write_time(error), entry.path());
        }
    }
    if (files.size() <= filesKept_) {
        return;
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = filesKept_; i < files.size(); ++i) {
        fs::remove(files[i].second, error);
    }
}

PitchCurve LoadOrComputePitchCurve(const PitchCurveCache& cache, const ByteSource& song,
                                   std::uint64_t firstByte, std::uint64_t endByte, int noiseLevel,
                                   const std::function<void(double)>& progress) {
    const std::string key = SongContentKey(song);
    if (auto cached = cache.Find(key, noiseLevel)) {
        return std::move(*cached);
    }
    PitchCurve curve = ComputePitchCurve(song, firstByte, endByte, noiseLevel, progress);
    try {
        cache.Store(key, noiseLevel, curve);
    } catch (const FileError&) {
        // Only the next opening is slower.
    }
    return curve;
}

}  // namespace voxmelo
