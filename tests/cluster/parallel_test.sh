#!/usr/bin/env bash
# The README's GNU parallel line, run as the README writes it over a corpus: the merged tables
# are one run's; and when a shard fails, the line fails without merging. Skips without GNU
# parallel.
# Usage: parallel_test.sh README TONVALE_CLI CORPUS
readme=$1
cli=$2
corpus=$(cd "$3" && pwd)
source "$(dirname "$0")/readme_jobs.bash"

if ! parallel --version 2>/dev/null | grep -q '^GNU parallel'; then
    echo "SKIP: GNU parallel is not installed (Debian package parallel)"
    exit 77
fi

line=$(readme_block "$readme" 'parallel ')
if [[ -z $line ]]; then
    echo "FAIL: the README has no GNU parallel line"
    exit 1
fi
line=$(on_corpus "$line" "$corpus")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT
cli_first_on_path "$cli"
# GNU parallel keeps its notes under the home folder: the test's own.
export HOME=$work

failures=0
one_run "$cli" "$corpus" "$work/one" || exit 1

mkdir "$work/ok"
start=$SECONDS
if (cd "$work/ok" && bash -c "$line"); then
    echo "the parallel line over $corpus: $((SECONDS - start)) s"
    same_tables "$work/one" "$work/ok/corpus-tables" || failures=$((failures + 1))
else
    echo "FAIL: the parallel line exited with $?"
    failures=$((failures + 1))
fi

# A shard that cannot write its tables (a file stands where its folder goes).
mkdir -p "$work/failed/shards"
touch "$work/failed/shards/2"
if (cd "$work/failed" && bash -c "$line"); then
    echo "FAIL: the parallel line succeeded with a failing shard"
    failures=$((failures + 1))
fi
if [[ -e $work/failed/corpus-tables ]]; then
    echo "FAIL: the parallel line merged with a failing shard"
    failures=$((failures + 1))
fi

if ((failures > 0)); then
    exit 1
fi
echo "the README's parallel line merges into one run's tables and stops at a failing shard"
