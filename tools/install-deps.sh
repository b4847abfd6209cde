#!/usr/bin/env bash
# Installs the Debian 12 packages that the program, its tests and its benchmarks need, when
# one of them is missing.
set -euo pipefail
packages=(qt6-base-dev qt6-multimedia-dev libpulse-dev libgl1-mesa-dev fonts-noto-cjk xvfb xauth pulseaudio
          libgtest-dev libbenchmark-dev cmake g++ clang libclang-rt-14-dev clang-format
          pkg-config libsndfile1-dev libsoxr-dev libavformat-dev libavcodec-dev libavutil-dev
          libswresample-dev ffmpeg sox lame python3-mido python3-numpy fluidsynth fluid-soundfont-gm
          desktop-file-utils shared-mime-info appstream dpkg-dev groff-base python3-mir-eval libssl-dev
          lintian man-db qt6-tools-dev qt6-l10n-tools libexpat1-dev libzip-dev musescore3
          libxml2-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
