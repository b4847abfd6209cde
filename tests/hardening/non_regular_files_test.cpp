// A named pipe or a folder where a work file should be is refused at once with a clear error,
// by every reader: a pipe would otherwise hold the open until something writes into it.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "malformed_wavs.h"
#include "merge/merge_channels.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/settings_file.h"
#include "musicfiles/song_check.h"
#include "small_work_folder.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"

namespace voxmelo {
namespace {

using testing::SmallWorkFolder;

// One kind of non-regular entry: a label, how to make it at a given path, and the exact cause text
// the FileError must carry for it.
struct SpecialFile {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string cause;
};

// The pipe is expected to give a fixed cause of its own, while the folder is expected to give the
// system's message for EISDIR. A failing ASSERT_EQ inside the lambda only leaves the lambda, so it
// is recorded and the loop goes on.
const SpecialFile kSpecialFiles[] = {
    {"named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     "not a regular file"},
    {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     std::strerror(EISDIR)},
};

// For each kind of special entry, a fresh work folder is built; each reader in turn then finds
// that entry where its file belongs. The test expects a FileError naming that exact path and the
// kind's cause, and puts the real file back before the next reader runs.
TEST(SpecialFiles, EveryReaderRefusesThemAtOnce) {
    // The same bytes serve as the work song and as the second merge input, so the merge cases fail
    // only because of the special entry.
    const auto song = testing::MalformedWavs().front().bytes;
    for (const auto& special : kSpecialFiles) {
        SCOPED_TRACE(special.name);
        // A new folder for each kind, so that whatever one kind leaves behind cannot affect the
        // next.
        SmallWorkFolder folder(song);
        const WorkPaths& paths = folder.paths;
        const std::string other = folder.root.File("other.wav");
        testing::WriteBytes(other, song);
        // The path is where the special entry is put, and it is also the path the error must name.
        struct Reader {
            const char* name;
            std::string path;
            std::function<void()> read;
        };
        // The creation appears twice with the same call: once with the song replaced and once with
        // sta.pmt replaced. The merge appears twice with the special entry at "other", once as
        // each operand, while the other operand stays the real song.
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
            // The real file is moved aside rather than deleted, so the readers that follow still
            // find it. For example, the creation needs both the song and sta.pmt, and only one of
            // them is special at a time.
            const auto kept = reader.path + ".kept";
            if (std::filesystem::exists(reader.path)) {
                std::filesystem::rename(reader.path, kept);
            }
            // mkfifo fails on an existing path, which is why the real file has to be out of the
            // way first.
            special.make(reader.path);
            try {
                // A reader that opened the pipe for reading would block here, because nothing ever
                // writes into it.
                reader.read();
                ADD_FAILURE() << "read";
            } catch (const FileError& error) {
                EXPECT_EQ(error.path(), reader.path);
                EXPECT_EQ(error.cause(), special.cause);
            }
            // This removes a pipe or an empty folder; a folder that a reader had filled would make
            // it throw.
            std::filesystem::remove(reader.path);
            // A ".kept" file exists only when there was a real file to move aside.
            if (std::filesystem::exists(kept)) {
                std::filesystem::rename(kept, reader.path);
            }
        }
    }
}

// A folder with a file inside stands where the merge output goes. The merge must refuse it with
// EISDIR, leave the folder and its content as they were, and leave no temporary file beside it.
TEST(SpecialFiles, AFolderInTheOutputsPlaceIsRefusedAndStaysWhereItIs) {
    testing::TempDir dir;
    const auto song = testing::MalformedWavs().front().bytes;
    testing::WriteBytes(dir.File("in.wav"), song);
    const std::string out = dir.File("out");
    std::filesystem::create_directory(out);
    testing::WriteBytes(out + "/keep.txt", {'k', 'e', 'e', 'p'});
    try {
        // The same file used as both inputs is accepted, so only the output can cause the refusal.
        MergeChannelFiles(dir.File("in.wav"), dir.File("in.wav"), out);
        ADD_FAILURE() << "merged";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), out);
        EXPECT_EQ(error.cause(), std::strerror(EISDIR));
    }
    EXPECT_EQ(testing::ReadBytes(out + "/keep.txt"),
              (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
}

// What stands where an output goes: made in a temporary folder, never at a system path.
struct SpecialOutput {
    const char* name;
    // Makes the thing at path; false when the system does not allow it (mknod needs root).
    std::function<bool(const std::string& path, const testing::TempDir& dir)> make;
    // Devices, pipes, sockets and dangling links each get their own wording, ending "it is left as
    // it is"; a folder gets the system's text for EISDIR.
    std::string cause;
};

// The device bits are ORed with 0666. The call returns false when mknod fails, and the caller
// prints errno as the reason for the skip.
bool MakeDevice(const std::string& path, mode_t type) {
    return ::mknod(path.c_str(), type | 0666, makedev(1, 3)) == 0;
}

// Binding a Unix stream socket to the path creates the socket entry on disk, and closing the
// descriptor leaves that entry in place.
bool MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed first and at most sun_path minus one bytes are copied, so the path
    // always ends in a NUL.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

// The link cases build their target inside the temporary folder under its own name and point
// out.wav at it. The cause must then name what the link leads to, or a link to nothing.
const SpecialOutput kSpecialOutputs[] = {
    {"character device", [](auto& path, auto&) { return MakeDevice(path, S_IFCHR); },
     "a device, not a regular file; it is left as it is"},
    {"block device", [](auto& path, auto&) { return MakeDevice(path, S_IFBLK); },
     "a device, not a regular file; it is left as it is"},
    {"named pipe", [](auto& path, auto&) { return ::mkfifo(path.c_str(), 0600) == 0; },
     "a named pipe, not a regular file; it is left as it is"},
    {"socket", [](auto& path, auto&) { return MakeSocket(path); },
     "a socket, not a regular file; it is left as it is"},
    {"folder", [](auto& path, auto&) { return std::filesystem::create_directory(path); },
     std::strerror(EISDIR)},
    {"link to a device",
     [](auto& path, auto& dir) {
         // && stops at a failed mknod, so no link is made and the kind is skipped.
         return MakeDevice(dir.File("node"), S_IFCHR) &&
                ::symlink(dir.File("node").c_str(), path.c_str()) == 0;
     },
     "a device, not a regular file; it is left as it is"},
    {"link to a named pipe",
     [](auto& path, auto& dir) {
         return ::mkfifo(dir.File("pipe").c_str(), 0600) == 0 &&
                ::symlink(dir.File("pipe").c_str(), path.c_str()) == 0;
     },
     "a named pipe, not a regular file; it is left as it is"},
    {"link to nothing",
     [](auto& path, auto& dir) { return ::symlink(dir.File("gone").c_str(), path.c_str()) == 0; },
     "a symbolic link to nothing; it is left as it is"},
};

// As root, replacing a device node with a file would delete it: /dev/null for one.
TEST(SpecialFiles, AnOutputThatIsNoRegularFileIsRefusedAndStaysAsItIs) {
    const auto song = testing::MalformedWavs().front().bytes;
    for (const auto& special : kSpecialOutputs) {
        SCOPED_TRACE(special.name);
        testing::TempDir dir;
        testing::WriteBytes(dir.File("in.wav"), song);
        const std::string out = dir.File("out.wav");
        // A kind the system refuses to make, such as a device without root, is reported and
        // skipped rather than failed.
        if (!special.make(out, dir)) {
            std::printf("skipped %s: %s\n", special.name, std::strerror(errno));
            continue;
        }
        // lstat describes the entry itself, not what a link points to, so replacing a link with a
        // file would change what is recorded.
        struct stat before {};
        ASSERT_EQ(::lstat(out.c_str(), &before), 0);
        try {
            MergeChannelFiles(dir.File("in.wav"), dir.File("in.wav"), out);
            ADD_FAILURE() << "merged";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), out);
            EXPECT_EQ(error.cause(), special.cause);
        }
        struct stat after {};
        ASSERT_EQ(::lstat(out.c_str(), &after), 0);
        // Mode, inode and device number together show that the same entry is still there; a new
        // node of the same type would have another inode.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
    }
}

// merge a.wav b.wav a.wav once replaced its input with a shorter file.
TEST(SpecialFiles, AnOutputThatIsAnInputIsRefused) {
    const auto song = testing::MalformedWavs().front().bytes;
    // out gives the output path for a case and may first create a link to an input.
    struct Case {
        const char* name;
        std::function<std::string(const testing::TempDir& dir)> out;
    };
    const Case cases[] = {
        {"the first input", [](auto& dir) { return dir.File("left.wav"); }},
        {"the second input", [](auto& dir) { return dir.File("right.wav"); }},
        {"a hard link to an input",
         [](auto& dir) {
             // The hard link shares left.wav's inode, so the output is the same file under another
             // name.
             std::filesystem::create_hard_link(dir.File("left.wav"), dir.File("out.wav"));
             return dir.File("out.wav");
         }},
        {"a symbolic link to an input",
         [](auto& dir) {
             std::filesystem::create_symlink(dir.File("right.wav"), dir.File("out.wav"));
             return dir.File("out.wav");
         }},
        {"the input by another way",
         [](auto& dir) {
             // This path string differs from left.wav's own path but reaches it by leaving the
             // folder and coming back in by the folder's own name.
             return dir.File(".") + "/../" + dir.path().filename().string() + "/left.wav";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        testing::WriteBytes(dir.File("left.wav"), song);
        // The right input differs from the left, so each input can be checked on its own
        // afterwards.
        testing::WriteBytes(dir.File("right.wav"), testing::MalformedWavs()[13].bytes);
        const std::string out = c.out(dir);
        try {
            MergeChannelFiles(dir.File("left.wav"), dir.File("right.wav"), out);
            ADD_FAILURE() << "merged";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), out);
            // The check searches for the phrase rather than comparing the whole cause, so more
            // text around it is allowed.
            EXPECT_NE(error.cause().find("is the same file as the input"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(testing::ReadBytes(dir.File("left.wav")), song);
        EXPECT_EQ(testing::ReadBytes(dir.File("right.wav")), testing::MalformedWavs()[13].bytes);
        EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
    }
}

// An output of the creation that cannot be replaced, or that is the song itself, is refused
// before anything is written: every output keeps what it held.
TEST(SpecialFiles, TheCreationRefusesOutputsItMustNotReplace) {
    const auto song = testing::MalformedWavs().front().bytes;
    struct Case {
        const char* name;
        std::function<std::string(const WorkPaths& paths)> make;  // gives the refused output
        std::string cause;
    };
    // Each case deletes one earlier output and puts a folder or a link in its place, because the
    // new entry is made at that same name.
    const Case cases[] = {
        {"voice2.bin is a folder",
         [](const WorkPaths& paths) {
             std::filesystem::remove(paths.octavePath);
             std::filesystem::create_directory(paths.octavePath);
             return paths.octavePath;
         },
         std::strerror(EISDIR)},
        {"s_wave3.wav is a link to the song",
         [](const WorkPaths& paths) {
             std::filesystem::remove(paths.mixPath);
             std::filesystem::create_symlink(paths.songPath, paths.mixPath);
             return paths.mixPath;
         },
         "is the same file as the input"},
        {"voice1.bin is a hard link to the song",
         [](const WorkPaths& paths) {
             std::filesystem::remove(paths.notesPath);
             std::filesystem::create_hard_link(paths.songPath, paths.notesPath);
             return paths.notesPath;
         },
         "is the same file as the input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallWorkFolder folder(song);
        // The snapshot is taken before the case runs, so it still holds the replaced output's
        // earlier content; that output is skipped in the comparison below.
        const auto earlier = folder.Earlier();
        const std::string refused = c.make(folder.paths);
        try {
            folder.Create(44);
            ADD_FAILURE() << "created";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), refused);
            EXPECT_NE(error.cause().find(c.cause), std::string::npos) << error.what();
        }
        // Every other output keeping its earlier bytes shows that the refusal came before any
        // write.
        for (const auto& [path, content] : earlier) {
            if (path != refused) {
                EXPECT_EQ(testing::ReadBytes(path), content) << path;
            }
        }
        // The song is unchanged, which matters most where the refused output is a link to it and
        // writing through that link would overwrite it.
        EXPECT_EQ(testing::ReadBytes(folder.paths.songPath), song);
        EXPECT_TRUE(folder.NoTemporaryFiles());
    }
}

// A link to a regular file is written through: the file it points to gets the new content and
// the link stays a link.
TEST(SpecialFiles, ALinkToARegularFileIsWrittenThrough) {
    testing::TempDir dir;
    testing::TempDir elsewhere;
    const std::string target = elsewhere.File("kept.bin");
    testing::WriteBytes(target, {'o', 'l', 'd'});
    const std::string link = dir.File("count.bin");
    std::filesystem::create_symlink(target, link);
    // The write goes through the link in one folder and lands on the target in another.
    WriteFileAtomically(link, std::vector<std::uint8_t>{'n', 'e', 'w'});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The link still points to the same target, so it was not replaced by a regular file.
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    EXPECT_EQ(testing::ReadBytes(target), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    // Both folders are checked, since a temporary file could be made beside the link or beside its
    // target.
    EXPECT_TRUE(testing::TemporaryFilesIn(dir.path().string()).empty());
    EXPECT_TRUE(testing::TemporaryFilesIn(elsewhere.path().string()).empty());
}

// A replaced file keeps its permission bits, whatever they are; a new one gets the usual ones.
TEST(ReplacedFiles, KeepTheirPermissionBits) {
    // A fixed mask makes the mode of the new file predictable. The earlier mask is put back at the
    // end.
    const mode_t previousMask = ::umask(022);
    // 0444 shows that a file its owner cannot write is still replaced, and 0755 shows that the
    // execute bits carry over.
    for (const mode_t mode : {0600, 0640, 0664, 0444, 0755, 0700}) {
        SCOPED_TRACE(mode);
        testing::TempDir dir;
        const std::string path = dir.File("voice1.bin");
        testing::WriteBytes(path, {1});
        std::filesystem::permissions(path, std::filesystem::perms(mode));
        WriteFileAtomically(path, std::vector<std::uint8_t>{2, 2});
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // Masking with 07777 drops the file-type bits and keeps the permission, set-id and sticky
        // bits.
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(testing::ReadBytes(path), (std::vector<std::uint8_t>{2, 2}));
    }
    testing::TempDir dir;
    WriteFileAtomically(dir.File("new.bin"), std::vector<std::uint8_t>{3});
    struct stat status {};
    ASSERT_EQ(::stat(dir.File("new.bin").c_str(), &status), 0);
    // A file that did not exist has no earlier bits to keep: 0644 is what 0666 gives under the 022
    // mask set above.
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    ::umask(previousMask);
}

}  // namespace
}  // namespace voxmelo
