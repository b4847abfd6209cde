// A named pipe or a folder where a work file should be is refused at once with a clear error,
// by every reader: a pipe would otherwise hold the open until something writes into it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "malformed_wavs.h"
#include "merge/merge_channels.h"
#include "small_work_folder.h"
#include "songview/song_check.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/work_files.h"

namespace voxmelo {
namespace {

using testing::SmallWorkFolder;

struct SpecialFile {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string cause;
};

const SpecialFile kSpecialFiles[] = {
    {"named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     "not a regular file"},
    {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     std::strerror(EISDIR)},
};

TEST(SpecialFiles, EveryReaderRefusesThemAtOnce) {
    const auto song = testing::MalformedWavs().front().bytes;
    for (const auto& special : kSpecialFiles) {
        SCOPED_TRACE(special.name);
        SmallWorkFolder folder(song);
        const WorkPaths& paths = folder.paths;
        const std::string other = folder.root.File("other.wav");
        testing::WriteBytes(other, song);
        struct Reader {
            const char* name;
            std::string path;
            std::function<void()> read;
        };
        const Reader readers[] = {
            {"count.bin", paths.beatPath, [&] { LoadBeatTable(paths.beatPath); }},
            {"oto2.wav", paths.clickPath, [&] { LoadClickSample(paths.clickPath); }},
            {"settei.bin", paths.settingsPath, [&] { LoadSettings(paths.settingsPath); }},
            {"sta.pmt", paths.meterPath, [&] { LoadMeterByte(paths.meterPath); }},
            {"the song check", paths.songPath, [&] { CheckSong(FileByteSource(paths.songPath)); }},
            {"the creation's song", paths.songPath, [&] { folder.Create(44); }},
            {"the creation's sta.pmt", paths.meterPath, [&] { folder.Create(44); }},
            {"the merge's first input", other,
             [&] { MergeChannelFiles(other, paths.songPath, folder.root.File("out.wav")); }},
            {"the merge's second input", other,
             [&] { MergeChannelFiles(paths.songPath, other, folder.root.File("out.wav")); }},
        };
        for (const auto& reader : readers) {
            SCOPED_TRACE(reader.name);
            const auto kept = reader.path + ".kept";
            if (std::filesystem::exists(reader.path)) {
                std::filesystem::rename(reader.path, kept);
            }
            special.make(reader.path);
            try {
                reader.read();
                ADD_FAILURE() << "read";
            } catch (const FileError& error) {
                EXPECT_EQ(error.path(), reader.path);
                EXPECT_EQ(error.cause(), special.cause);
            }
            std::filesystem::remove(reader.path);
            if (std::filesystem::exists(kept)) {
                std::filesystem::rename(kept, reader.path);
            }
        }
    }
}

TEST(SpecialFiles, AFolderInTheOutputsPlaceIsRefusedAndStaysWhereItIs) {
    testing::TempDir dir;
    const auto song = testing::MalformedWavs().front().bytes;
    testing::WriteBytes(dir.File("in.wav"), song);
    const std::string out = dir.File("out");
    std::filesystem::create_directory(out);
    testing::WriteBytes(out + "/keep.txt", {'k', 'e', 'e', 'p'});
    try {
        MergeChannelFiles(dir.File("in.wav"), dir.File("in.wav"), out);
        ADD_FAILURE() << "merged";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), out);
        EXPECT_EQ(error.cause(), std::strerror(EISDIR));
    }
    EXPECT_EQ(testing::ReadBytes(out + "/keep.txt"),
              (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(std::filesystem::exists(dir.File(".out.partial")));
}

}  // namespace
}  // namespace voxmelo
