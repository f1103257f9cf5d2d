#!/usr/bin/env bash
# The README's Slurm array job and its merge job, submitted as the README writes them over a
# corpus: the merged tables are one run's; and when a task fails, the merge job still ends,
# failed, with no tables written, instead of pending for ever. Needs a cluster that SLURM_CONF
# names (scripts/slurm-cluster start DIR brings one up); skips without one.
# Usage: slurm_test.sh README TONVALE_CLI CORPUS
readme=$1
cli=$2
corpus=$(cd "$3" && pwd)
source "$(dirname "$0")/readme_jobs.bash"

# Waiting longer than this for both jobs means they hang.
timeout_seconds=300

if [[ -z ${SLURM_CONF:-} ]] || ! command -v sbatch >/dev/null; then
    echo "SKIP: no Slurm cluster: SLURM_CONF is not set (scripts/slurm-cluster start DIR starts one)"
    exit 77
fi
if ! scontrol ping | grep -q UP; then
    echo "SKIP: the Slurm controller of $SLURM_CONF does not answer"
    exit 77
fi

job_script=$(readme_block "$readme" '#!/bin/bash')
submit=$(readme_block "$readme" 'jobid=$(sbatch')
if [[ -z $job_script || -z $submit ]]; then
    echo "FAIL: the README has no Slurm job script or no submission of it"
    exit 1
fi

work=$(mktemp -d)
submitted=()
cleanup() {
    ((${#submitted[@]} == 0)) || scancel "${submitted[@]}" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
cli_first_on_path "$cli"

# job_state ID: the state of a job, of every task for an array job, one a line.
job_state() {
    scontrol show job "$1" | sed -n 's/^ *JobState=\([A-Z_]*\).*/\1/p'
}

# submit_jobs DIR [TASKS]: the README's submission run in DIR, its array job cut to TASKS
# tasks when given; sets array_job and merge_job.
submit_jobs() {
    local out script
    script=$(on_corpus "$job_script" "$corpus")
    if (($# > 1)); then
        script=$(sed "s/^#SBATCH --array=.*/#SBATCH --array=0-$(($2 - 1))/" <<<"$script")
    fi
    printf '%s\n' "$script" >"$1/corpus.sbatch"
    # shellcheck disable=SC2154 # jobid is the README's, set by its submission
    out=$(cd "$1" && eval "$submit" && echo "array job $jobid") || {
        echo "FAIL: the README's submission failed: $out"
        return 1
    }
    array_job=$(sed -n 's/^array job \([0-9]*\).*/\1/p' <<<"$out")
    merge_job=$(sed -n 's/^Submitted batch job \([0-9]*\).*/\1/p' <<<"$out")
    submitted+=("$array_job" "$merge_job")
}

# wait_for_merge: waits until the merge job has ended; fails after the timeout.
wait_for_merge() {
    local waited state
    for ((waited = 0; waited < timeout_seconds * 2; waited++)); do
        state=$(job_state "$merge_job")
        case $state in
        PENDING | RUNNING | CONFIGURING | COMPLETING | "") sleep 0.5 ;;
        *) return 0 ;;
        esac
    done
    echo "FAIL: the merge job has not ended after $timeout_seconds s:"
    squeue --jobs "$array_job,$merge_job" --format '%i %T %r'
    return 1
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

one_run "$cli" "$corpus" "$work/one" || exit 1

# Every task succeeds: one run's tables.
mkdir "$work/ok"
start=$SECONDS
submit_jobs "$work/ok" || exit 1
wait_for_merge || exit 1
echo "array job and merge over $corpus: $((SECONDS - start)) s"
tasks=$(job_state "$array_job" | sort | uniq -c | xargs)
[[ $tasks =~ ^[0-9]+\ COMPLETED$ ]] || fail "the array job's tasks ended as: $tasks"
[[ $(job_state "$merge_job") == COMPLETED ]] || {
    fail "the merge job ended as $(job_state "$merge_job")"
    cat "$work"/ok/slurm-"$merge_job".out
}
same_tables "$work/one" "$work/ok/corpus-tables" || failures=$((failures + 1))

# A task fails (a file stands where its folder goes, so it cannot write its tables): the
# merge job runs anyway and refuses what is not a complete shard. Four tasks are enough for
# that and keep the test short: the controller starts tasks once a second at most.
mkdir -p "$work/failed/shards"
touch "$work/failed/shards/1"
start=$SECONDS
submit_jobs "$work/failed" 4 || exit 1
wait_for_merge || exit 1
tasks=$(job_state "$array_job" | sort | uniq -c | xargs)
[[ $tasks =~ ^1\ FAILED$ || $tasks =~ ^[0-9]+\ COMPLETED\ 1\ FAILED$ ]] ||
    fail "with one failing task the array job's tasks ended as: $tasks"
[[ $(job_state "$merge_job") == FAILED ]] ||
    fail "with a failed task the merge job ended as $(job_state "$merge_job"), not FAILED"
[[ ! -e $work/failed/corpus-tables ]] || fail "the merge of a failed set wrote corpus-tables"
echo "four tasks, one failing, and the merge: $((SECONDS - start)) s"

if ((failures > 0)); then
    exit 1
fi
echo "the README's Slurm jobs merge into one run's tables, and end when a task fails"
