# shellcheck shell=bash
# Shared by the scripts that configure a build folder of this checkout.

# build_dir_for_here DIR: a build folder whose CMake cache was made for another source folder
# (the checkout was copied or moved) is refused by cmake; its cache is removed so that cmake
# configures it afresh for this checkout. Run from the checkout's top folder.
build_dir_for_here() {
  local dir=$1 cache=$1/CMakeCache.txt source
  [ -f "$cache" ] || return 0
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  if [ -n "$source" ] && [ "$(cd "$source" 2>/dev/null && pwd -P)" = "$(pwd -P)" ]; then
    return 0
  fi
  echo "$dir was configured for ${source:-another folder}; configuring it afresh for $(pwd -P)" >&2
  rm -rf "$cache" "$dir/CMakeFiles"
}
