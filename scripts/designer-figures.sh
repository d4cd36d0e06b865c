#!/bin/bash
# The designer loop's figures, measured on the release build: how long `extend` takes to grow
# the built-in design's sixty designed levels to 200, the grown levels' curve on 64 seeds they
# were not tuned on, and how long `calibrate` takes to recover a known mix of players (the
# shares it finds are printed beside the true ones). JOBS caps the processes (default 4).
#
#   cmake --preset release && cmake --build --preset release -j3 --target mergeboard-tools
#   bash scripts/designer-figures.sh [OUT_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOOLS="$ROOT/build/release/mergeboard-tools"
OUT=${1:-$(mktemp -d)}
JOBS=${JOBS:-4}
mkdir -p "$OUT"
cd "$OUT"
[ -x "$TOOLS" ] || { echo "build the release tools first (see the top of this script)"; exit 2; }

held=$(seq -s, 101 164)
# The designed levels, as they were before the extension.
python3 -c "
import sys
lines = open(sys.argv[1]).read().split('\n')
levels = [l.rstrip(',') for l in lines[1:61]]
open('designed.json', 'w').write('{\"liLvData\":[\n' + ',\n'.join(levels) + '\n]}\n')
" "$ROOT/resources/Configs/LvDesign.json"

start=$(date +%s.%N)
"$TOOLS" extend designed.json --to 200 --seeds 16 --most-tries 4 --jobs "$JOBS" --out extended \
    > extend.log || true
end=$(date +%s.%N)
echo "extend to 200 levels: $(python3 -c "print(round($end - $start, 1))") s on $JOBS processes"
"$TOOLS" sim extended/LvDesign.json --levels 60-199 --seeds "$held" --players sensible \
    --jobs "$JOBS" --out held-out | head -1
echo "(the built-in design's own levels 60-199:)"
"$TOOLS" sim --levels 60-199 --seeds "$held" --players sensible --jobs "$JOBS" --out built-in \
    | head -1

# A known mix, played on seeds of its own; its first-try rates are the observed ones.
cat > known.json <<'JSON'
{"population":[{"player":"sensible","share":0.5},{"player":"cautious","share":0.3333},
{"player":"nomerge","share":0.1667}]}
JSON
"$TOOLS" sim --population known.json --seeds "$held" --jobs "$JOBS" --out installs > /dev/null
python3 -c "
import csv, collections
by = collections.defaultdict(list)
for r in csv.DictReader(open('installs/sim.csv')):
    if r['player'] == 'population': by[int(r['level'])].append(r['first_result'] == 'WIN')
with open('observed.csv', 'w') as f:
    f.write('level,first_try_rate,tries\n')
    for l in sorted(by): f.write('%d,%.4f,%d\n' % (l, sum(by[l]) / len(by[l]), len(by[l])))
"
start=$(date +%s.%N)
"$TOOLS" calibrate observed.csv --seeds 16 --jobs "$JOBS" --out fitted.json | tail -3
end=$(date +%s.%N)
echo "calibrate: $(python3 -c "print(round($end - $start, 1))") s on $JOBS processes (true shares: sensible 50 %, cautious 33 %, nomerge 17 %)"
echo "everything is in $OUT"
