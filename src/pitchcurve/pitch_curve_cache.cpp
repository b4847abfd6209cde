/*
 * Keeps computed pitch curves on disk as ".pitch" files named by the SHA-256 of the song's content
 * and the noise level. Small ".key" files remember each song file's content key under its stat
 * identity, so the song is not hashed on every opening. KeyOf reads or writes the key file, Find
 * and Store read and write curve files, and each write trims that extension's files to the
 * filesKept most recently touched. Reads refresh the modification time so that files in use
 * survive trimming. LoadOrComputePitchCurve runs these in order: key, find, and else compute and
 * store.
 */
#include "pitchcurve/pitch_curve_cache.h"

#include <sys/stat.h>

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
constexpr const char* kKeyExtension = ".key";
constexpr std::size_t kKeyLength = 64;

// The file's identity and version, or nothing for bytes that are no file.
std::optional<std::string> FileIdentity(const ByteSource& song) {
    struct stat info {};
    if (song.Name().empty() || ::stat(song.Name().c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Device, inode, size and modification time down to nanoseconds: an edit that changes the size
    // or the time gives another identity, and the old key file no longer matches.
    return std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + "-" +
           std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

bool IsKey(const std::string& text) {
    // Only 64 lowercase hexadecimal characters pass, the form SongContentKey produces for SHA-256.
    return text.size() == kKeyLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

PitchCurveCache::PitchCurveCache(std::string folder, std::size_t filesKept)
    : folder_(std::move(folder)), filesKept_(filesKept) {}

std::string PitchCurveCache::PathFor(const std::string& songKey, int noiseLevel) const {
    return (fs::path(folder_) / (songKey + "-noise" + std::to_string(noiseLevel) + kExtension))
        .string();
}

std::string PitchCurveCache::KeyOf(const ByteSource& song) const {
    const std::optional<std::string> identity = FileIdentity(song);
    const std::string path =
        identity ? (fs::path(folder_) / (*identity + kKeyExtension)).string() : std::string();
    if (identity) {
        try {
            const FileByteSource file(path);
            // One byte more than a key is read, so a longer file comes back with 65 bytes and
            // fails IsKey.
            std::string key(kKeyLength + 1, '\0');
            key.resize(
                file.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(key.data()), key.size())));
            if (IsKey(key)) {
                std::error_code error;
                // Touched so that RemoveOldest counts this key file as recently used.
                fs::last_write_time(path, fs::file_time_type::clock::now(), error);
                return key;
            }
        } catch (const FileError&) {
        }
    }
    const std::string key = SongContentKey(song);
    // The file is checked again after hashing; if it changed during the read, the key is returned
    // but not remembered under either identity.
    if (identity && FileIdentity(song) == identity) {
        try {
            std::error_code error;
            fs::create_directories(folder_, error);
            WriteFileAtomically(
                path, std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
            RemoveOldest(kKeyExtension);
        } catch (const FileError&) {
            // Only the next opening reads the whole song again.
        }
    }
    return key;
}

std::optional<PitchCurve> PitchCurveCache::Find(const std::string& songKey, int noiseLevel) const {
    const std::string path = PathFor(songKey, noiseLevel);
    std::error_code error;
    // A missing file gives nothing at once, without trying to decode it.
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
    // Unlike KeyOf, Store reports a folder that cannot be made; LoadOrComputePitchCurve catches
    // this.
    if (error) {
        throw FileError(folder_, "cannot make the folder: " + error.message());
    }
    WriteFileAtomically(PathFor(songKey, noiseLevel), EncodePitchCurve(curve));
    RemoveOldest(kExtension);
}

void PitchCurveCache::RemoveOldest(const char* extension) const {
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == extension) {
            files.emplace_back(entry.last_write_time(error), entry.path());
        }
    }
    if (files.size() <= filesKept_) {
        return;
    }
    // Newest first; every file from index filesKept on is removed, so with 32 kept and 35 present
    // the three oldest go. Errors while listing or removing are ignored.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = filesKept_; i < files.size(); ++i) {
        fs::remove(files[i].second, error);
    }
}

PitchCurve LoadOrComputePitchCurve(const PitchCurveCache& cache, const ByteSource& song,
                                   std::uint64_t firstByte, std::uint64_t endByte, int noiseLevel,
                                   const std::function<void(double)>& progress) {
    const std::string key = cache.KeyOf(song);
    if (auto cached = cache.Find(key, noiseLevel)) {
        return std::move(*cached);
    }
    PitchCurve curve = ComputePitchCurve(song, firstByte, endByte, noiseLevel, progress);
    // Only a failed Store is swallowed; FileError or a cancel thrown by ComputePitchCurve reaches
    // the caller.
    try {
        cache.Store(key, noiseLevel, curve);
    } catch (const FileError&) {
        // Only the next opening is slower.
    }
    return curve;
}

}  // namespace voxmelo
