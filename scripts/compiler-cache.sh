# Sourced by scripts/test and scripts/test-windows: every build of theirs compiles through
# ccache, whose cache is the user's (~/.cache/ccache, or $CCACHE_DIR when set). The paths of
# this checkout are taken relative to its top (CCACHE_BASEDIR) and the compiler's working
# folder is left out of the key, so that another clone, in any folder, meets the same entries.
# Configure with "${halyard_compiler_cache[@]}" after the preset; an existing build folder takes
# the cache from its next configure on.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  halyard_compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  echo "No ccache: building without the compiler cache (./scripts/install-deps --tests installs it)" >&2
  halyard_compiler_cache=()
fi
