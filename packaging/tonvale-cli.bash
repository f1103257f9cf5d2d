# Completion of tonvale-cli in bash: the commands, each command's options, the values of
# the options that take one of a few, and the files each command reads. The lists follow
# the commands' --help texts (a test compares them).

# Adds the words among $2... that start with $1.
_tonvale_cli_words() {
    local cur=$1 word
    shift
    for word in "$@"; do
        if [[ $word == "$cur"* ]]; then
            COMPREPLY+=("$word")
        fi
    done
}

# Adds the folders that start with $1, and the files whose extension (in any case)
# matches the regular expression $2 (every file when $2 is empty, none when it is "/").
_tonvale_cli_files() {
    local cur=$1 extensions=$2 name
    # Typed escapes and an opening quote are not part of the name.
    cur=${cur//\\/}
    cur=${cur#[\"\']}
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    for name in $(compgen -f -- "$cur"); do
        if [[ -d $name ]] || [[ -z $extensions ]] ||
            [[ $extensions != / && ${name,,} =~ \.($extensions)$ ]]; then
            COMPREPLY+=("$name")
        fi
    done
}

_tonvale_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        _tonvale_cli_words "$cur" timeline report analyze explain compare corpus corpus-merge \
            --help --version
        return
    fi

    case $prev in
    --mode)
        _tonvale_cli_words "$cur" event time_segment
        return
        ;;
    --segment-size)
        _tonvale_cli_words "$cur" half_beats beats bars
        return
        ;;
    --pedal)
        _tonvale_cli_words "$cur" Off 'Every\ Beat' 'Strong\ Beats' 'Half\ Bar' 'Every\ Bar' Auto
        return
        ;;
    --sensitivity)
        _tonvale_cli_words "$cur" 1 2 3 5 7
        return
        ;;
    --preset | --listing | --analysis | --review | --events-json | --pdf | --annotate)
        _tonvale_cli_files "$cur" ""
        return
        ;;
    --out)
        _tonvale_cli_files "$cur" /
        return
        ;;
    --min-duration | --annotate-part | --bar | --beat | --jobs | --shard)
        return
        ;;
    esac

    local analysis=(--mode --segment-size --no-triads --no-anacrusis --no-arpeggio
        --no-neighbour --keep-repeats --no-non-drive --min-duration --pedal --sensitivity
        --preset --functions)
    local scores="xml|musicxml|mxl" options
    case ${COMP_WORDS[1]} in
    timeline)
        options=(--warnings)
        ;;
    report)
        options=(--json)
        ;;
    analyze)
        options=("${analysis[@]}" --listing --analysis --review --events-json --provenance
            --pdf --resolutions --entropy --no-color --annotate --annotate-part
            --annotate-strength --annotate-non-drive --annotate-sharps --annotate-numerals --bars-as-printed
            --names-as-written)
        scores="$scores|json|txt"
        ;;
    explain)
        options=(--bar --beat --json "${analysis[@]}")
        scores="$scores|json|txt"
        ;;
    compare)
        options=(--json "${analysis[@]}")
        scores="$scores|txt|rntxt"
        ;;
    corpus)
        options=(--out --jobs --shard --xlsx --quiet "${analysis[@]}")
        ;;
    corpus-merge)
        options=(--out --xlsx)
        scores=/
        ;;
    *)
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        _tonvale_cli_words "$cur" "${options[@]}" --help
    else
        _tonvale_cli_files "$cur" "$scores"
    fi
}

complete -F _tonvale_cli tonvale-cli
