#!/usr/bin/env bash
# Times the report against `lw_bench totals` over the same log.
#
#   python3 bench/make_log.py 1000000 > /tmp/big.csv    # about 65 MB
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-rel --target lineward lw_bench lw_report_bench
#   bench/report/compare.sh build-rel /tmp/big.csv [RUNS]
#
# Both report programs run the same command in a data folder that holds the
# log, with an empty settings folder: lw_report_bench is the report's own code
# path in a process like lw_bench's (goal: <= 2 x lw_bench totals); `lineward
# report` is the whole program, which also loads the libraries of its windows.
# Prints the median wall time of each (ms) and the ratios; fails when the
# report's units over all periods differ from the log's units of connection
# and aggregate rows.
set -euo pipefail

build=${1:?usage: compare.sh BUILD FILE [RUNS]}
file=$(realpath "${2:?usage: compare.sh BUILD FILE [RUNS]}")
runs=${3:-9}
lineward=$(realpath "$build/lineward")
bench=$(realpath "$build/bench/log/lw_bench")
core=$(realpath "$build/bench/report/lw_report_bench")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$file" "$work/LW10.CSV"
export XDG_CONFIG_HOME="$work/config"

report() { (cd "$work" && "$lineward" report "$@" 2>/dev/null); }
core() { "$core" report "$work" "$@" 2>/dev/null; }
totals() { "$bench" totals "$file" 19950101 20991231; }

# Every period of the log at once, against mawk's sum of the same rows.
ours=$(report --json --from 1900-01 --to 2099-12 |
  python3 -c 'import json, sys; print(sum(p["units"] for p in json.load(sys.stdin)["periods"]))')
theirs=$(mawk -F'"' '$2 == "1" || $2 == "9" { u += $10 } END { printf "%d\n", u }' "$file")
echo "units over all periods: report $ours, mawk $theirs"
if [[ "$ours" != "$theirs" ]]; then
  echo "sums differ" >&2
  exit 1
fi

if [[ "$(core)" != "$(report)" ]]; then
  echo "lw_report_bench and lineward report differ" >&2
  exit 1
fi

# Wall time in ms of one run of "$@", output discarded.
ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" > /dev/null
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'; }

# Rounds of the three side by side, so that other load on the machine falls on
# all of them alike.
cat "$file" > /dev/null  # warm the page cache
lt=() co=() rp=()
for ((i = 0; i < runs; i++)); do
  lt+=("$(ms totals)")
  co+=("$(ms core)")
  rp+=("$(ms report)")
done
lt=$(printf '%s\n' "${lt[@]}" | median)
co=$(printf '%s\n' "${co[@]}" | median)
rp=$(printf '%s\n' "${rp[@]}" | median)
echo "median of $runs rounds (ms): lw_bench totals $lt, lw_report_bench report $co," \
  "lineward report $rp"
awk -v co="$co" -v rp="$rp" -v lt="$lt" 'BEGIN {
  printf "lw_report_bench report / lw_bench totals = %.2f (goal <= 2)\n", co / lt
  printf "lineward report / lw_bench totals = %.2f (the whole program)\n", rp / lt }'
