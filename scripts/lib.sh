# Shared helpers of the project scripts: installing missing Debian packages and configuring builds.

# Packages the build and the tests need. Only absent ones are installed.
CAROMBLE_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev
    zip unzip python3
    libjpeg62-turbo-dev libfreetype-dev libagg-dev libsdl2-dev libogg-dev libvorbis-dev libcurl4-openssl-dev libssl-dev libevdev-dev
    openssl ca-certificates
    libpixman-1-dev libcairo2-dev libxfixes-dev
    imagemagick libjpeg-turbo-progs vorbis-tools sox xvfb xdotool x11-apps x11-utils xfonts-base fonts-dejavu-core
    openbox
    librsvg2-bin
    xdg-utils
    fluidsynth fluid-soundfont-gm
)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=()
        if [ "$(id -u)" != 0 ]; then sudo=(sudo); fi
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Sets CAROMBLE_CMAKE_OPTIONS to the CMake options every build of the scripts shares: compiles go through ccache
# where it is installed and no launcher is chosen already (one cache for every clone of the repository), and links
# through lld where it is installed, which links the large sanitized programs several times faster.
caromble_build_options() {
    CAROMBLE_CMAKE_OPTIONS=()
    if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
        # The test programs' precompiled headers: ccache caches the files that use them only with these.
        export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
        CAROMBLE_CMAKE_OPTIONS+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    if command -v ld.lld >/dev/null 2>&1; then
        CAROMBLE_CMAKE_OPTIONS+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
    fi
}

build_jobs() {
    nproc 2>/dev/null || echo 2
}
