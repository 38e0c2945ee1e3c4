#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a plain build (build/) and once
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
Jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$Jobs"
ctest --test-dir build --output-on-failure -j "$Jobs"
# The frame, save and start-up figures in short form: fails on one over twice its goal.
python3 bench/check_figures.py build

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLETTERPATH_SANITIZE=ON -DLETTERPATH_BENCH=OFF
cmake --build build-sanitize -j "$Jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$Jobs"

# Fuzz targets of every reader of outside data, built with clang and run briefly on their seeds.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLETTERPATH_FUZZ=ON -DLETTERPATH_TESTS=OFF -DLETTERPATH_BENCH=OFF
cmake --build build-fuzz -j "$Jobs"
bash fuzz/run.sh build-fuzz "${LETTERPATH_FUZZ_SECONDS:-10}"
