// Writes a benchmark work ROOT: make_bench_root DIR SECONDS.
#include <cstdio>
#include <cstdlib>

#include "bench_song.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bench_root DIR SECONDS\n");
        return 2;
    }
    voxmelo::bench::WriteBenchWorkFolder(argv[1], std::atoi(argv[2]));
    return 0;
}
