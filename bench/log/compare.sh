#!/usr/bin/env bash
# Compares lw_bench's period total with mawk and wc -l over the same log.
#
#   python3 bench/make_log.py 1000000 > /tmp/big.csv    # about 65 MB
#   cmake -S . -B build-log-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-log-rel --target lw_bench
#   bench/log/compare.sh build-log-rel/bench/log/lw_bench /tmp/big.csv [RUNS]
#
# Prints the median wall time of each (ms) and the two ratios; fails when the
# sums differ. Goals: lw_bench <= mawk / 10 and lw_bench <= 10 * wc -l.
set -euo pipefail

bench=${1:?usage: compare.sh LW_BENCH FILE [RUNS]}
file=${2:?usage: compare.sh LW_BENCH FILE [RUNS]}
runs=${3:-9}
start=19950101
end=20991231

# The same sum the straightforward way: field 2 is Kubun, 4 S_Date_Time,
# 8 Tuusin, 10 Dosuu when split at double quotes.
awk_sum() {
  mawk -F'"' -v s="$start" -v e="$end" '
    $2 == "1" { d = substr($4, 1, 8) + 0
                if (d >= s && d <= e) {
                  u += $10
                  t += substr($8, 1, 2) * 3600 + substr($8, 4, 2) * 60 + substr($8, 7, 2)
                } }
    END { printf "%d %d\n", u, t }' "$file"
}

# Median wall time in ms of running "$@" $runs times, output discarded.
median_ms() {
  local times=() t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" > /dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

ours=$("$bench" totals "$file" "$start" "$end")
theirs=$(awk_sum)
echo "lw_bench: $ours"
echo "mawk:     $theirs"
if [[ "$ours" != "$theirs" ]]; then
  echo "sums differ" >&2
  exit 1
fi

cat "$file" > /dev/null  # warm the page cache for all three alike
lw=$(median_ms "$bench" totals "$file" "$start" "$end")
mk=$(median_ms awk_sum)
wc=$(median_ms wc -l "$file")
echo "median of $runs runs (ms): lw_bench $lw, mawk $mk, wc -l $wc"
awk -v lw="$lw" -v mk="$mk" -v wc="$wc" 'BEGIN {
  printf "mawk / lw_bench = %.1f (goal >= 10)\n", mk / lw
  printf "lw_bench / wc -l = %.1f (goal <= 10)\n", lw / wc }'
