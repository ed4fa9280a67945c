#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once as released (Release), once under
# AddressSanitizer and UndefinedBehaviorSanitizer; builds the domain code alone, without the
# windows; then fuzzes each reader for a minute with libFuzzer. Warnings are errors here only.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
jobs=$(nproc)
fuzz_seconds=${CARDIX_FUZZ_SECONDS:-60}
# Build folders are build-test, build-asan, build-noui and build-fuzz; CARDIX_BUILD_PREFIX
# renames them so a second checkout of the work can test beside the first.
b=${CARDIX_BUILD_PREFIX:-build}
strict=(-G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

# Each stage says how long it took, so the time CI needs stays known.
stage_start=$SECONDS
stage() {
  [ -n "${stage_name:-}" ] && printf '== %s: %d s\n' "$stage_name" $((SECONDS - stage_start))
  stage_name=$1
  stage_start=$SECONDS
  [ -n "$stage_name" ] && printf '\n== %s\n' "$stage_name"
  return 0
}

stage "Release build and tests ($b-test)"
cmake -S . -B "$b-test" "${strict[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$b-test" -j "$jobs"
ctest --test-dir "$b-test" --output-on-failure -j "$jobs"

stage "Sanitizer build and tests ($b-asan)"
cmake -S . -B "$b-asan" "${strict[@]}" -DCMAKE_BUILD_TYPE=Debug -DCARDIX_SANITIZE=ON \
  -DCARDIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$b-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$b-asan" --output-on-failure -j "$jobs"

# The domain code and cardix-tool must build where Qt Widgets is absent.
stage "Domain build without the windows ($b-noui)"
cmake -S . -B "$b-noui" "${strict[@]}" -DCARDIX_BUILD_UI=OFF -DCARDIX_BUILD_TESTS=OFF \
  -DCARDIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$b-noui" -j "$jobs"

# libFuzzer over each reader, instrumented for coverage and ASan/UBSan; a run past 512 MB fails.
stage "libFuzzer build ($b-fuzz)"
CC=clang CXX=clang++ cmake -S . -B "$b-fuzz" "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCARDIX_LIBFUZZER=ON -DCARDIX_BUILD_UI=OFF -DCARDIX_BUILD_TESTS=OFF -DCARDIX_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$b-fuzz" -j "$jobs"

# The corpus is copied so the repository's seeds stay as they are; a crashing input is written
# to the build folder.
stage "libFuzzer runs, ${fuzz_seconds} s per target"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  corpus=fuzz/corpus/${name#fuzz_}
  mkdir -p "$work/$name"
  [ -d "$corpus" ] && cp -R "$corpus/." "$work/$name/"
  log=$b-fuzz/$name.log
  # ASan keeps the stack of every allocation; unwound through Qt, which has no frame pointers, the
  # stacks never repeat and their store grows without end: the runs keep none (a crash still shows
  # its own stack, and its input replays in the sanitizer build), and a smaller quarantine.
  if ASAN_OPTIONS=malloc_context_size=0:quarantine_size_mb=64 LC_ALL=C.UTF-8 "$b-fuzz/fuzz/$name" "$work/$name" \
       -max_total_time="$fuzz_seconds" \
       -timeout=25 -rss_limit_mb=512 -print_final_stats=1 -artifact_prefix="$b-fuzz/$name-" \
       >"$log" 2>&1; then
    printf '%s: %s\n' "$name" "$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" \
      | sed 's/.*: */runs /') without a fault"
  else
    status=1
    printf '%s FAILED; the input is in %s-fuzz/%s-*, the log in %s:\n' "$name" "$b" "$name" "$log"
    grep -A40 -m1 -E '^==[0-9]+==|runtime error|ALARM|deadly signal' "$log" || tail -n 40 "$log"
  fi
done
[ "$status" -eq 0 ] || exit 1

stage ""
printf '== all stages passed in %d s\n' "$SECONDS"
