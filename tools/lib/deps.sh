# The build's dependencies, checked by tools/engine and tools/test before they
# build (sourced, not run).
#
#   requireBuildTools NAME [--tests]
#
# Always needed: cmake, make and g++. With --tests also GoogleTest
# (libgtest-dev), and, optionally, Google Benchmark (libbenchmark-dev), without
# which the build leaves out the microbenchmarks.
#
# What is missing is installed with apt-get when run as root. Otherwise the one
# command that installs it is printed and the script exits with status 1; a
# missing optional package is only mentioned. Messages go to standard error,
# prefixed with NAME, so that tools/engine's standard output stays the
# engine's.
#
# For testing the logic without touching the machine:
#   TAVLIK_DEPS_DRY_RUN=1       print the apt-get commands instead of running them
#   TAVLIK_DEPS_INCLUDE="a b"   folders searched for the libraries' headers
#                               (default: /usr/include /usr/local/include)

# True when a header is found under one of the include folders.
haveHeader() {
  local dir
  for dir in ${TAVLIK_DEPS_INCLUDE:-/usr/include /usr/local/include}; do
    [ -f "$dir/$1" ] && return 0
  done
  return 1
}

requireBuildTools() {
  local name=$1 required=() optional=()
  command -v cmake >/dev/null 2>&1 || required+=(cmake)
  command -v make >/dev/null 2>&1 || required+=(make)
  command -v g++ >/dev/null 2>&1 || required+=(g++)
  if [ "${2:-}" = --tests ]; then
    haveHeader gtest/gtest.h || required+=(libgtest-dev)
    haveHeader benchmark/benchmark.h || optional+=(libbenchmark-dev)
  fi
  local all=("${required[@]}" "${optional[@]}")
  [ ${#all[@]} = 0 ] && return 0

  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "$name: installing ${all[*]}" >&2
    local run=()
    [ -n "${TAVLIK_DEPS_DRY_RUN:-}" ] && run=(echo "$name: would run:")
    export DEBIAN_FRONTEND=noninteractive
    "${run[@]}" apt-get update >&2 || true
    if "${run[@]}" apt-get install -y --no-install-recommends "${all[@]}" >&2; then return 0; fi
    if [ ${#required[@]} != 0 ]; then
      echo "$name: apt-get could not install ${all[*]}" >&2
      exit 1
    fi
    echo "$name: ${optional[*]} not installed; the microbenchmarks are left out" >&2
    return 0
  fi

  if [ ${#required[@]} != 0 ]; then
    echo "$name: missing ${all[*]}; install with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${all[*]}" >&2
    exit 1
  fi
  echo "$name: ${optional[*]} missing, so the microbenchmarks are left out; to build them:" \
    "sudo apt-get install -y ${optional[*]}" >&2
}
