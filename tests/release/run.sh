#!/usr/bin/env bash
# The operator's path (test_operator_path.py) against the release archives that scripts/release.sh
# wrote to RELEASE_DIR. Needs what scripts/install-deps.sh installs.
#
#   tests/release/run.sh RELEASE_DIR
set -euo pipefail
release=$(realpath "${1:?usage: tests/release/run.sh RELEASE_DIR}")
cd "$(dirname "$0")"
# A Wine prefix of its own, kept between runs under build/: making one takes a minute.
prefix=$(realpath -m "${OPERATOR_WINE_PREFIX:-../../build/operator-wine-prefix}")
RELEASE_DIR=$release OPERATOR_WINE_PREFIX=$prefix PYTHONPATH=../gui PYTHONDONTWRITEBYTECODE=1 \
  python3 -m unittest -v test_operator_path
