# Sourced by the runner checks with their arguments ([BUILD_DIR] [SOURCE_DIR]): the game, a
# scratch folder removed on exit, the content, and the Python helpers beside this file, handed to
# the check's Python part through the environment.
Build="${1:-build}"
Source="${2:-$(cd "$(dirname "$0")/../.." && pwd)}"
if [[ ! -x "$Build/letterpath" ]]; then
    echo "SKIP: $Build/letterpath is not built" >&2
    exit 77
fi
Work="$(mktemp -d)"
trap 'rm -rf "$Work"' EXIT
export LP_GAME="$Build/letterpath" LP_WORK="$Work" LP_CONTENT="$Source/content"
export PYTHONPATH="$Source/tests/e2e${PYTHONPATH:+:$PYTHONPATH}"
