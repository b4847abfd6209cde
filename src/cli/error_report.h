#pragma once

#include <cstdio>
#include <exception>

#include "musicfiles/song_check.h"
#include "res/song_check_texts.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

// Runs a verb and turns every error the engine reports into one line on stderr and exit code 1;
// a work folder that another run holds gives its own exit code.
template <typename Verb>
int ReportingErrors(Verb&& verb) {
    try {
        return verb();
    } catch (const WorkFolderBusy& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kWorkFolderBusyExitCode;
    } catch (const SongRefused& error) {
        std::fprintf(
            stderr, "%s: %s\n", error.path().c_str(),
            SongCheckMessage(error.check(), SongFront::kCommandLine, CommandLineTranslator())
                .c_str());
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s: %s\n", error.path().c_str(), error.cause().c_str());
    } catch (const InputError& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
    }
    return 1;
}

}  // namespace voxmelo
