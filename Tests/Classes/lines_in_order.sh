# Sourced by the player tests. expect_lines_in_order NAME OUTPUT EXPECTED: every '|'-separated
# line of EXPECTED is a whole line of OUTPUT, in that order; each one missing is reported with
# NAME and sets failed=1.
expect_lines_in_order() {
    local name=$1 output=$2 expected=$3 position=0 line found
    local -a lines
    IFS='|' read -r -a lines <<< "$expected"
    for line in "${lines[@]}"; do
        found=$(tail -n +"$((position + 1))" <<< "$output" | grep -n -x -F -m1 -- "$line" | cut -d: -f1)
        if [[ -z $found ]]; then
            echo "$name: missing (or out of order): $line"
            failed=1
            continue
        fi
        position=$((position + found))
    done
}
