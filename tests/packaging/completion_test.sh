#!/usr/bin/env bash
# The bash completion of tonvale-cli offers the commands and, for each command, exactly
# the options its --help lists, the values of the options that take one of a few, and
# the files and folders the command reads.
# Usage: completion_test.sh COMPLETION_SCRIPT TONVALE_CLI
completion=$1
cli=$2
source "$(dirname "$0")/help_words.bash"
source "$completion"
failures=0

# The completions of the last of the words after tonvale-cli, sorted, on one line.
completions() {
    COMP_WORDS=(tonvale-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tonvale_cli
    if ((${#COMPREPLY[@]} > 0)); then
        printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -s -d ' '
    fi
}

# expect "WORDS AFTER" "EXPECTED COMPLETIONS" WORD...
expect() {
    local expected=$1
    shift
    local got
    got=$(completions "$@")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: tonvale-cli $* <TAB>"
        echo "  expected: $expected"
        echo "  got:      $got"
        failures=$((failures + 1))
    fi
}

sorted_line() {
    LC_ALL=C sort -u | paste -s -d ' '
}

if [[ $(complete -p tonvale-cli 2>/dev/null) != "complete -F _tonvale_cli tonvale-cli" ]]; then
    echo "FAIL: the script does not register _tonvale_cli for tonvale-cli"
    failures=$((failures + 1))
fi

# What the help texts list.
commands=$(help_commands "$cli")
expect "$({ echo "$commands"; echo --help; echo --version; } | sorted_line)" ""
for command in $commands; do
    expect "$({ help_options "$cli" "$command"; echo --help; } | sorted_line)" "$command" --
    while read -r option values; do
        expect "$(tr ' ' '\n' <<<"$values" | sorted_line)" "$command" "$option" ""
    done < <(help_option_values "$cli" "$command")
done

# Files and folders, in a folder of their own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir shards "my scores"
touch a.musicxml B.MXL c.xml notes.txt t.json grid.pdf "my scores/x.mxl"

expect "compare corpus corpus-merge" co
expect "corpus corpus-merge" cor
expect "--version" --v
expect "--json" report --j
expect "--annotate-non-drive --annotate-numerals --annotate-part --annotate-sharps --annotate-strength" analyze x --annotate-
expect "B.MXL a.musicxml c.xml my scores shards" timeline ""
expect "B.MXL a.musicxml c.xml my scores notes.txt shards t.json" analyze ""
expect "my scores/x.mxl" report "my\\ scores/"
expect "B.MXL a.musicxml c.xml my scores notes.txt shards t.json" explain --bar 3 --json ""
expect "B.MXL a.musicxml c.xml my scores shards" corpus --jobs 2 ""
expect "my scores shards" corpus-merge ""
expect "shards" corpus x --out s
expect "grid.pdf" analyze a.musicxml --pdf g
expect "" explain a.musicxml --bar ""
expect "" corpus x --shard ""
expect 'Every\ Bar Every\ Beat' analyze x --pedal Ev
expect "Auto Every\ Bar Every\ Beat Half\ Bar Off Strong\ Beats" corpus x --pedal ""
expect "" frobnicate ""

if ((failures > 0)); then
    echo "$failures completion(s) wrong"
    exit 1
fi
echo "every completion as expected"
