#!/usr/bin/env bash
# Times zelkova on the benchmark workloads beside the hand-written floor conversion and a plain
# copy of the output file, and checks that zelkova writes the floor's bytes.
#
#   bench/measure.sh [--runs N] [--program PATH] [--self-test]
#                    [w1|w2|w3|w4|w4m|w4z|w5|w6|w6s]...
#
#   --runs N        timed runs of each program on each workload (default 7, at least 7 for a
#                   verdict), after one warm-up
#   --program PATH  time this binary instead of building build/release/run/zelkova
#   --self-test     check the generator and the floor only (no zelkova needed), then stop
#
# Prints one line per workload: the median wall and user times of zelkova, of the floor and of
# `cat OUT > COPY`, zelkova's wall-time ratios to the floor and to cat, and zelkova's peak memory
# (the largest max RSS of its runs, from /usr/bin/time -v), each against its target. The runs
# of the three are interleaved, so that a change of the machine's load falls on all of them.
# W4m and W4z, whose one wide weight makes the converter write the link list with a wider
# weight field, are judged against zelkova's own time on W4, which is then timed too; their
# ratio to the floor is shown for information.
# A workload on which a run fails or zelkova's output differs from the floor's is reported and
# left out of the medians, the others are still timed, and the script then exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=7
program=
selfTest=no
chosen=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --program) program=$(realpath "$2"); shift 2 ;;
    --self-test) selfTest=yes; shift ;;
    w1|w2|w3|w4|w4m|w4z|w5|w6|w6s) chosen+=("$1"); shift ;;
    *) echo "usage: bench/measure.sh [--runs N] [--program PATH] [--self-test]" \
         "[w1|w2|w3|w4|w4m|w4z|w5|w6|w6s]..." >&2
       exit 2 ;;
  esac
done
workloads=(w1 w2 w3 w4 w4m w4z w5 w6 w6s)
[ ${#chosen[@]} -gt 0 ] || chosen=("${workloads[@]}")
case $runs in ''|*[!0-9]*|0) echo "measure.sh: --runs needs a count of 1 or more" >&2; exit 2 ;; esac

tools=$root/build/bench-tools
scratch=$root/build/bench-run
mkdir -p "$tools" "$scratch"

echo "== building the generator and the floor into $tools"
g++ -O2 -std=c++20 -o "$tools/workloads" bench/workloads.cpp
g++ -O2 -std=c++20 -o "$tools/floor" bench/floor.cpp bench/floor-reals.cpp

# The parameters of each workload: nodes, column width (0: separated values), format line, keep
# zeros, weight style (i integer, f floating-point), and the targets for the ratio to the floor
# and for the peak memory in KiB. A workload with a baseline is judged by zelkova's time on it
# over zelkova's time on the baseline, against baselineTarget, instead of by its ratio to the
# floor.
declare -A nodes=([w1]=2000 [w2]=2000 [w3]=500 [w4]=2000 [w4m]=2000 [w4z]=2000 [w5]=2000
  [w6]=10000 [w6s]=10000)
declare -A width=([w1]=1 [w2]=1 [w3]=4 [w4]=0 [w4m]=0 [w4z]=0 [w5]=0 [w6]=1 [w6s]=1)
declare -A formatLine=([w1]=n [w2]=n [w3]=y [w4]=n [w4m]=n [w4z]=n [w5]=n [w6]=n [w6s]=n)
declare -A keepZeros=([w1]=y [w2]=n [w3]=n [w4]=n [w4m]=n [w4z]=n [w5]=n [w6]=n [w6s]=n)
declare -A style=([w1]=i [w2]=i [w3]=i [w4]=i [w4m]=i [w4z]=i [w5]=f [w6]=i [w6s]=i)
declare -A floorTarget=([w1]=1.5 [w2]=2 [w3]=1.5 [w4]=1.5 [w5]=1.5 [w6]=1.5 [w6s]=1.5)
declare -A baseline=([w4m]=w4 [w4z]=w4)
declare -A baselineTarget=([w4m]=1.6 [w4z]=2.5)
memoryTargetKiB=8192

# The checksums of the generated data files: the generator must give the same bytes everywhere.
declare -A dataSum=(
  [w1]=f1455b99e8f50ba5cd32409af178b6a9
  [w2]=9068ecaacc329a85aaa9d953733797c8
  [w3]=82c64b84990791f704b867781e311f1a
  [w4]=7c12a81f241855b6e9265b91301500a4
  [w4m]=998a6447d82f66e8c4fe23fcec9423cc
  [w4z]=43e79cd62b224c1ee39fb068bb5d662c
  [w5]=c9730a297a8e8b1cb8ac362b99ed8fa3
  [w6]=f25cd4cf1994a020467cd49b39db01be
  [w6s]=8b7d5a7874b74a04c27fb57bac275caa
)

echo "== generating the workloads into $scratch"
"$tools/workloads" "$scratch"
cd "$scratch"

failures=0
fail() {
  echo "!! $*" >&2
  failures=$((failures + 1))
}

# An independent, slow conversion of a workload, to check the floor against. It reads the data
# file twice: the first time for the widest weight written, which decides the weight field, the
# second time to write. Width 0: awk's own split of a line into the values between runs of
# blanks. One-character columns with zeros dropped: the cells that are not 0 or blank are the
# characters that gsub leaves of the line, and the lengths of the pieces between them, as split
# cuts the line at each, give their columns.
referenceConvert() {  # data nodes width formatLine keepZeros
  awk -v nodes="$2" -v width="$3" -v fmt="$4" -v keep="$5" '
    function edit(v, w,   s) {
      s = sprintf("%d", v)
      if (length(s) > w) { s = ""; while (length(s) < w) s = s "*"; return s }
      return sprintf("%" w "s", s)
    }
    function link(c, v,   w) {
      if (v == 0 && keep != "y") return
      if (pass == 2) { printf "%s%s%s\r\n", edit(row, nw), edit(c, nw), edit(v, vw); return }
      w = length(sprintf("%d", v))
      if (w > widest) widest = w
    }
    BEGIN { nw = nodes <= 99 ? 3 : nodes <= 999 ? 4 : nodes <= 2000 ? 5 : 6; widest = 1 }
    FNR == 1 {
      row = 0
      if (++pass == 2) {
        vw = widest <= 2 ? 2 : widest + 1
        head = sprintf("(2i%d,i%d)", nw, vw)
        while (length(head) < 10) head = head " "
        printf "%s\r\n", head
      }
    }
    {
      sub(/\r$/, "")
      if (fmt == "y" && FNR == 1) next
      if (++row > nodes) next
      line = $0
      if (width == 1 && keep != "y") {
        count = split(line, gaps, /[^0 ]/)
        cells = line
        gsub(/[0 ]/, "", cells)
        c = 0
        for (k = 1; k < count; k++) {
          c += length(gaps[k]) + 1
          if (c > nodes) break
          link(c, substr(cells, k, 1) + 0)
        }
        next
      }
      if (width == 0) {
        count = split(line, values)
        if (count > nodes) { print "more values than nodes in row " row; exit }
      }
      for (c = 1; c <= nodes; c++) {
        if (width == 0) f = c <= count ? values[c] : ""
        else f = substr(line, (c - 1) * width + 1, width)
        gsub(/ /, "", f)
        link(c, f == "" ? 0 : f + 0)
      }
    }' "$1" "$1"
}

selfTest() {
  echo "== self-test of the generator and the floor"
  local w sum
  for w in "${workloads[@]}"; do
    sum=$(md5sum < "$w.dat" | cut -d' ' -f1)
    [ "$sum" = "${dataSum[$w]}" ] || fail "$w.dat is not the expected workload (md5 $sum)"
  done

  # Five nodes, packed digits, zeros dropped: a short row and a row of blanks read as zeros.
  printf '12345\r\n00000\r\n90807\r\n1\r\n 0 0 \r\n' > tiny1.dat
  printf '(2i3,i2)  \r\n  1  1 1\r\n  1  2 2\r\n  1  3 3\r\n  1  4 4\r\n  1  5 5\r\n' > tiny1.want
  printf '  3  1 9\r\n  3  3 8\r\n  3  5 7\r\n  4  1 1\r\n' >> tiny1.want
  "$tools/floor" tiny1.dat tiny1.got 5 1 n n i
  cmp tiny1.got tiny1.want || fail "floor: five packed nodes, zeros dropped"

  # The same with zeros kept: every one of the 25 cells gives a line.
  "$tools/floor" tiny1.dat tiny1k.got 5 1 n y i
  [ "$(wc -c < tiny1k.got)" -eq $((12 + 25 * 10)) ] || fail "floor: five nodes, zeros kept"
  grep -q $'^  2  4 0\r$' tiny1k.got || fail "floor: a kept zero link"

  # Four-character columns under a format line, signs, weights at the ends of the I2 field, a
  # last line without line end and Ctrl-Z bytes after it, which end the file.
  printf '(5F4.0)\r\n  -5  -9  10  99    \r\n   7\n\r\n   1   2   3   4   5\r\n' > tiny2.dat
  printf '  +3   0   0   0  -9\032\032\000' >> tiny2.dat
  printf '(2i3,i2)  \r\n  1  1-5\r\n  1  2-9\r\n  1  310\r\n  1  499\r\n  2  1 7\r\n' > tiny2.want
  printf '  4  1 1\r\n  4  2 2\r\n  4  3 3\r\n  4  4 4\r\n  4  5 5\r\n  5  1 3\r\n  5  5-9\r\n' \
    >> tiny2.want
  "$tools/floor" tiny2.dat tiny2.got 5 4 y n i
  cmp tiny2.got tiny2.want || fail "floor: five nodes of four-character columns"

  # Values separated by runs of blanks: leading and trailing blanks, an empty row, signs, values
  # of two digits and a short row.
  printf ' 1 2  3 4 5 \r\n\r\n-3 0 +7\r\n9 8 7 6 5\r\n10   20\r\n' > tiny4.dat
  printf '(2i3,i2)  \r\n  1  1 1\r\n  1  2 2\r\n  1  3 3\r\n  1  4 4\r\n  1  5 5\r\n' > tiny4.want
  printf '  3  1-3\r\n  3  3 7\r\n  4  1 9\r\n  4  2 8\r\n  4  3 7\r\n  4  4 6\r\n  4  5 5\r\n' \
    >> tiny4.want
  printf '  5  110\r\n  5  220\r\n' >> tiny4.want
  "$tools/floor" tiny4.dat tiny4.got 5 0 n n i
  cmp tiny4.got tiny4.want || fail "floor: five nodes of values separated by blanks"

  # Weights that do not fit the two-column field, at both of its ends: the whole link list is
  # written with a weight field one column wider than the widest weight takes.
  printf '1 0 0 0 0\r\n0 100 0 0 -10\r\n0 0 0 0 0\r\n99 0 0 0 0\r\n0 0 -9 0 0\r\n' > tiny6.dat
  printf '(2i3,i4)  \r\n  1  1   1\r\n  2  2 100\r\n  2  5 -10\r\n  4  1  99\r\n' > tiny6.want
  printf '  5  3  -9\r\n' >> tiny6.want
  "$tools/floor" tiny6.dat tiny6.got 5 0 n n i
  cmp tiny6.got tiny6.want || fail "floor: weights wider than the standard field"

  # Five-character columns with the only wide weight in the last row, after the link lines of
  # the other rows have gone out in several blocks: the file is written again from its start.
  local r c value
  : > tiny7.dat
  printf '(2i3,i6)  \r\n' > tiny7.want
  for ((r = 1; r <= 30; r++)); do
    for ((c = 1; c <= 30; c++)); do
      value=$(((r * c) % 10))
      [ $r -eq 30 ] && [ $c -eq 30 ] && value=-1234
      printf '%5d' $value >> tiny7.dat
      printf '%3d%3d%6d\r\n' $r $c $value >> tiny7.want
    done
    printf '\r\n' >> tiny7.dat
  done
  "$tools/floor" tiny7.dat tiny7.got 30 5 n y i
  cmp tiny7.got tiny7.want || fail "floor: a weight too wide for the field in the last row"

  # The floating-point style: the most decimals of any weight written, and one column more than
  # the widest fixed text takes, values separated by blanks.
  printf '0 0.5 0 0 0\r\n0 0 0.25 0 0\r\n0 0 0 0 3\r\n0 0 0 0 0\r\n0 0 0 0 0\r\n' > tiny8.dat
  printf '(2i3,f5.2)\r\n  1  2 0.50\r\n  2  3 0.25\r\n  3  5 3.00\r\n' > tiny8.want
  "$tools/floor" tiny8.dat tiny8.got 5 0 n n f
  cmp tiny8.got tiny8.want || fail "floor: weights with decimals in the floating-point style"

  # Whole weights from 0 to 9, some written as reals, keep the standard field; values separated
  # by commas, with empty fields, blanks around values, a short row, an empty row and a comma
  # at the end of a row that starts no field.
  printf '1,,3.0\r\n0, 2e0 ,0,0,9\r\n\r\n0,0,0,0,0,\r\n, ,7\r\n' > tiny9.dat
  printf '(2i3,f2.0)\r\n  1  11.\r\n  1  33.\r\n  2  22.\r\n  2  59.\r\n  5  37.\r\n' \
    > tiny9.want
  "$tools/floor" tiny9.dat tiny9.got 5 0 n n f
  cmp tiny9.got tiny9.want || fail "floor: whole weights from 0 to 9 in the floating-point style"

  # Whole weights outside 0 to 9: no decimals, a field one column wider than "31." or "-5.".
  printf '31 0 0 0 -5\r\n0\r\n0\r\n0\r\n0\r\n' > tiny10.dat
  printf '(2i3,f4.0)\r\n  1  1 31.\r\n  1  5 -5.\r\n' > tiny10.want
  "$tools/floor" tiny10.dat tiny10.got 5 0 n n f
  cmp tiny10.got tiny10.want || fail "floor: whole weights outside 0 to 9 as reals"

  # Seventeen decimals: 0.1 gets zeros after its shortest form, not the digits of the double
  # (0.10000000000000001); a negative weight and one of eight digits before the point.
  printf '0.1,0.01234567890123456\r\n0\r\n0\r\n0\r\n-1e3,0,0,0,12345678.5\r\n' > tiny11.dat
  printf '(2i3,f27.17)\r\n  1  1        0.10000000000000000\r\n' > tiny11.want
  printf '  1  2        0.01234567890123456\r\n  5  1    -1000.00000000000000000\r\n' \
    >> tiny11.want
  printf '  5  5 12345678.50000000000000000\r\n' >> tiny11.want
  "$tools/floor" tiny11.dat tiny11.got 5 0 n n f
  cmp tiny11.got tiny11.want || fail "floor: seventeen decimals in the floating-point style"

  # Zeros kept in the floating-point style: written with the decimals of the others.
  printf '0 0 0 0 0.5\r\n0\r\n0\r\n0\r\n0\r\n' > tiny12.dat
  "$tools/floor" tiny12.dat tiny12.got 5 0 n y f
  [ "$(wc -c < tiny12.got)" -eq $((12 + 25 * 12)) ] || fail "floor: reals with zeros kept"
  grep -q $'^(2i3,f4.1)\r$' tiny12.got || fail "floor: the head line of reals with zeros kept"
  grep -q $'^  2  4 0.0\r$' tiny12.got || fail "floor: a kept zero link in the floating-point style"
  grep -q $'^  1  5 0.5\r$' tiny12.got || fail "floor: a real link with zeros kept"

  # 10000 nodes take six columns for the sender and the receiver, and widen the weight field as
  # fewer nodes do; empty lines and short rows read as zeros.
  printf '1\r\n' > tiny13.dat
  for ((r = 2; r < 10000; r++)); do printf '\r\n'; done >> tiny13.dat
  { printf '%09999d' 0; printf '7\r\n'; } >> tiny13.dat
  printf '(2i6,i2)  \r\n     1     1 1\r\n 10000 10000 7\r\n' > tiny13.want
  "$tools/floor" tiny13.dat tiny13.got 10000 1 n n i
  cmp tiny13.got tiny13.want || fail "floor: six-column node fields"
  printf '0 -250\r\n' > tiny14.dat
  for ((r = 2; r <= 10000; r++)); do printf '\r\n'; done >> tiny14.dat
  printf '(2i6,i5)  \r\n     1     2 -250\r\n' > tiny14.want
  "$tools/floor" tiny14.dat tiny14.got 10000 0 n n i
  cmp tiny14.got tiny14.want || fail "floor: six-column node fields and a wider weight field"

  # A row with more values than nodes stops the floor with status 1.
  printf '1 2 3 4 5 6\r\n' > tiny5.dat
  if "$tools/floor" tiny5.dat tiny5.got 5 0 n n i 2> /dev/null; then
    fail "floor: a row with more values than nodes is not noticed"
  fi

  # A data file with fewer rows than nodes stops the floor with status 1.
  printf '12345\r\n' > tiny3.dat
  if "$tools/floor" tiny3.dat tiny3.got 5 1 n n i 2> /dev/null; then
    fail "floor: a missing row is not noticed"
  fi

  # The whole workloads against the independent conversions: the awk one in the integer style,
  # reference-reals.py in the floating-point style.
  for w in "${chosen[@]}"; do
    "$tools/floor" "$w.dat" "$w.floor" "${nodes[$w]}" "${width[$w]}" "${formatLine[$w]}" \
      "${keepZeros[$w]}" "${style[$w]}"
    if [ "${style[$w]}" = f ]; then
      python3 "$root/bench/reference-reals.py" "$w.dat" "${nodes[$w]}" "${formatLine[$w]}" \
        "${keepZeros[$w]}" > "$w.reference"
    else
      referenceConvert "$w.dat" "${nodes[$w]}" "${width[$w]}" "${formatLine[$w]}" \
        "${keepZeros[$w]}" > "$w.reference"
    fi
    cmp "$w.floor" "$w.reference" || fail "floor: $w differs from the reference conversion"
    rm -f "$w.reference"
  done
  if [ $failures -eq 0 ]; then echo "self-test passed"; else echo "self-test FAILED" >&2; fi
}

if [ $selfTest = yes ]; then
  selfTest
  [ $failures -eq 0 ]
  exit
fi

if [ -z "$program" ]; then
  echo "== building zelkova (release)"
  (cd "$root" && cmake --preset release > /dev/null &&
    cmake --build --preset release --target zelkova)
  program=$root/build/release/run/zelkova
fi

# Runs one timed command; sets `seconds` (wall time), `userSeconds` (user time) and `peakKiB`
# (max RSS). The command's standard input, output and error are given by the caller's
# redirections.
timed() {
  local start end status=0
  start=$EPOCHREALTIME
  /usr/bin/time -v -o time.report "$@" || status=$?
  end=$EPOCHREALTIME
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
  peakKiB=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.report)
  userSeconds=$(awk -F': ' '/User time \(seconds\)/ { print $2 }' time.report)
  return $status
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

runProgram() {  # workload
  rm -f "$1.out"
  timed "$program" < "$1.ans" > "$1.transcript" 2> "$1.stderr" || {
    fail "zelkova failed on $1 (status $?): see $scratch/$1.stderr and $1.transcript"
    return 1
  }
  cmp -s "$1.out" "$1.floor" || {
    fail "MISMATCH: zelkova's $1.out differs from the floor's output: $(cmp "$1.out" "$1.floor" 2>&1 | head -1)"
    return 1
  }
}

runFloor() {  # workload
  rm -f "$1.floor"
  timed "$tools/floor" "$1.dat" "$1.floor" "${nodes[$1]}" "${width[$1]}" "${formatLine[$1]}" \
    "${keepZeros[$1]}" "${style[$1]}" || {
    fail "the floor failed on $1"
    return 1
  }
}

runCat() {  # workload
  rm -f "$1.copy"
  timed cat "$1.out" > "$1.copy" || {
    fail "cat failed on $1"
    return 1
  }
}

# The workloads timed: those chosen and their baselines, in the order of the table.
timedList=()
for w in "${workloads[@]}"; do
  for c in "${chosen[@]}"; do
    if [ "$c" = "$w" ] || [ "${baseline[$c]:-}" = "$w" ]; then
      timedList+=("$w")
      break
    fi
  done
done

# The medians of each workload timed to the end: wall and user times of zelkova, the floor and
# cat, and zelkova's peak memory.
declare -A programMedian floorMedian catMedian programUserMedian floorUserMedian catUserMedian
declare -A peakOf

echo "== $runs timed runs of each, after a warm-up; program: $program"
for w in "${timedList[@]}"; do
  runFloor "$w" || continue
  runProgram "$w" || continue
  runCat "$w" || continue
  programTimes=() floorTimes=() catTimes=() programUser=() floorUser=() catUser=()
  peak=0 ok=yes
  for ((i = 1; i <= runs; i++)); do
    runProgram "$w" || { ok=no; break; }
    programTimes+=("$seconds") programUser+=("$userSeconds")
    [ "$peakKiB" -gt "$peak" ] && peak=$peakKiB
    runFloor "$w" || { ok=no; break; }
    floorTimes+=("$seconds") floorUser+=("$userSeconds")
    runCat "$w" || { ok=no; break; }
    catTimes+=("$seconds") catUser+=("$userSeconds")
  done
  [ $ok = yes ] || continue
  rm -f "$w.copy"
  programMedian[$w]=$(median "${programTimes[@]}")
  floorMedian[$w]=$(median "${floorTimes[@]}")
  catMedian[$w]=$(median "${catTimes[@]}")
  programUserMedian[$w]=$(median "${programUser[@]}")
  floorUserMedian[$w]=$(median "${floorUser[@]}")
  catUserMedian[$w]=$(median "${catUser[@]}")
  peakOf[$w]=$peak
done

echo "== medians of $runs runs"
for w in "${timedList[@]}"; do
  [ -n "${programMedian[$w]:-}" ] || continue
  base=${baseline[$w]:-} baseMedian=
  [ -z "$base" ] || baseMedian=${programMedian[$base]:-}
  awk -v w="$w" -v p="${programMedian[$w]}" -v f="${floorMedian[$w]}" -v c="${catMedian[$w]}" \
    -v pu="${programUserMedian[$w]}" -v fu="${floorUserMedian[$w]}" \
    -v cu="${catUserMedian[$w]}" -v peak="${peakOf[$w]}" -v runs="$runs" \
    -v target="${floorTarget[$w]:-}" -v base="$base" -v b="$baseMedian" \
    -v baseTarget="${baselineTarget[$w]:-}" -v memTarget="$memoryTargetKiB" 'BEGIN {
      rf = p / f; rc = p / c
      printf "%s  zelkova %.3f s (user %.3f)  floor %.3f s (user %.3f)  cat %.3f s (user %.3f)",
        w, p, pu, f, fu, c, cu
      if (base == "") {
        verdict = runs < 7 ? "too few runs" : rf <= target ? "met" : "MISSED"
        printf "  zelkova/floor %.2f (target %s: %s)", rf, target, verdict
      } else if (b == "") {
        printf "  zelkova/%s unknown (target %s: no time on %s)", base, baseTarget, base
        printf "  zelkova/floor %.2f (for information)", rf
      } else {
        rb = p / b
        verdict = runs < 7 ? "too few runs" : rb <= baseTarget ? "met" : "MISSED"
        printf "  zelkova/%s %.2f (target %s: %s)", base, rb, baseTarget, verdict
        printf "  zelkova/floor %.2f (for information)", rf
      }
      printf "  zelkova/cat %.1f  peak %.2f MiB (target %d: %s)\n", rc, peak / 1024,
        memTarget / 1024, peak < memTarget ? "met" : "MISSED"
    }'
done
if [ $failures -gt 0 ]; then
  echo "!! $failures failure(s): see the messages above" >&2
  exit 1
fi
