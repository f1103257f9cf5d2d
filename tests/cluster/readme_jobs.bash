# What the cluster tests share: the README's commands as it writes them, one run of the
# corpus to hold the merged tables against, and the comparison.

# readme_block README FIRST_LINE: the fenced block of the README's "Beyond one machine"
# section whose first line starts with FIRST_LINE, without its fences.
readme_block() {
    awk -v first="$2" '
        /^### Beyond one machine/ { inside = 1; next }
        inside && /^##/ { exit }
        inside && /^```/ {
            if (in_block) { if (taken) exit; in_block = 0 } else { in_block = 1; lines = 0 }
            next
        }
        in_block {
            if (lines++ == 0) taken = index($0, first) == 1
            if (taken) print
        }' "$1"
}

# on_corpus BLOCK CORPUS: the block with the README's example corpus replaced by CORPUS.
on_corpus() {
    local corpus
    corpus=$(printf %q "$2")
    printf '%s\n' "${1//\/data\/scores/$corpus}"
}

# cli_first_on_path CLI: the README calls tonvale-cli by its name, for the jobs too.
cli_first_on_path() {
    local folder
    folder=$(cd "$(dirname "$1")" && pwd)
    export PATH="$folder:$PATH"
}

# one_run CLI CORPUS DIR: the corpus in one run, the tables the shards must merge into.
one_run() {
    local status=0
    "$1" corpus "$2" --out "$3" --quiet || status=$?
    if ((status != 0 && status != 2)); then
        echo "FAIL: one run over $2 exited with $status"
        return 1
    fi
}

# same_tables ONE MERGED: the same files, each byte for byte but for pieces.csv's last
# column, analysis_seconds, and the times of run.json.
same_tables() {
    local one=$1 merged=$2 file name differ=0
    if ! diff <(cd "$one" && ls) <(cd "$merged" && ls); then
        echo "FAIL: the merged folder holds other files than one run's"
        return 1
    fi
    for file in "$one"/*; do
        name=${file##*/}
        case $name in
        pieces.csv) diff -q <(sed 's/,[^,]*$//' "$file") <(sed 's/,[^,]*$//' "$merged/$name") ;;
        run.json) diff -q <(without_times "$file") <(without_times "$merged/$name") ;;
        *) cmp "$file" "$merged/$name" ;;
        esac || {
            echo "FAIL: merged $name differs from one run's"
            differ=1
        }
    done
    return "$differ"
}

# without_times FILE: the JSON object with every member that holds a time or a duration left
# out, at any depth, printed with sorted keys.
without_times() {
    python3 -c '
import json, re, sys
timed = re.compile(r"time|seconds|started|ended|finished|date|elapsed", re.I)
def strip(value):
    if isinstance(value, dict):
        return {k: strip(v) for k, v in value.items() if not timed.search(k)}
    if isinstance(value, list):
        return [strip(v) for v in value]
    return value
print(json.dumps(strip(json.load(open(sys.argv[1]))), sort_keys=True, indent=1))' "$1"
}
