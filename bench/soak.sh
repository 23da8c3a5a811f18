#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long run of many alerts: how many sounded of those due, how late, and memory and threads over time.
# Two rounds at once in fresh homes: "together" (every alert due at the same second) and "spread" (due times spread
# evenly over the interval). Each alert plays a short tone through OpenAL's null output, in real time.
# Usage: bench/soak.sh BUILD_FOLDER [MINUTES] [ALERTS] [INTERVAL_SECONDS]   (a Release build: build/release)
set -euo pipefail
build="$(realpath "$1")"; minutes="${2:-15}"; count="${3:-500}"; interval="${4:-60}"
program="$build/app/chimora"
work="$(mktemp -d)"
trap 'rm -f "$(dirname "$program")/appsettings.Soak.json"; [ -n "${SOAK_KEEP:-}" ] || rm -rf "$work"' EXIT
# Every sounding is logged at Debug level with its time; the shipped configuration leaves those lines out.
cat >"$(dirname "$program")/appsettings.Soak.json" <<'EOF'
{"Logging":{"MinimumLevel":"Debug","Sinks":[{"Type":"JsonFile","Path":"soak.jsonl"}]}}
EOF
sox -n -r 44100 -c 1 -b 16 "$work/tone.wav" synth 0.3 sine 880 vol 0.5

round() { # round NAME SPREAD(0|1)
    local name="$1" spread="$2" home="$work/$1"
    local data="$home/Documents/Brenwick/chimora"
    mkdir -p "$data" && mkdir -m 700 "$home/run"
    python3 - "$data/alerts.json" "$work/tone.wav" "$count" "$interval" "$spread" <<'EOF'
import json, sys, uuid
path, sound, count, interval, spread = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
days = {d: {"IsEnabled": True} for d in ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]}
alerts = []
for i in range(count):
    start = (i * interval // count) if spread else 0
    alerts.append({"Id": str(uuid.uuid4()), "Title": f"Soak {i}", "SortOrder": i, "AlertSound": sound,
                   "ReminderSound": "", "StartTime": "%02d:%02d:%02d" % (start // 3600, start // 60 % 60, start % 60),
                   "EndTime": "00:00:00", "AlertInterval": interval, "ReminderOffset": 0, "ReminderVolume": 50,
                   "AlertVolume": 50, "IsEnabled": True, **days})
json.dump(alerts, open(path, "w"), separators=(",", ":"))
EOF
    printf '{"StartMinimized":true}' >"$data/settings.json"
    HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_STATE_HOME="$home/state" CHIMORA_ENVIRONMENT=Soak \
        QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null "$program" >"$home/out" 2>&1 &
    local pid=$! started; started=$(date +%s.%N)
    : >"$home/samples"
    for _ in $(seq 1 $((minutes * 2))); do
        sleep 30
        kill -0 "$pid" 2>/dev/null || { echo "$name: the program ended early" >&2; break; }
        echo "$(date +%s) $(awk '/VmRSS/ {print $2}' "/proc/$pid/status") $(ls "/proc/$pid/task" | wc -l)" >>"$home/samples"
    done
    local ended; ended=$(date +%s.%N)
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    python3 - "$name" "$home" "$started" "$ended" "$interval" "$count" "$spread" <<'EOF'
import datetime, glob, json, sys
name, home, started, ended, interval = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
count, spread = int(sys.argv[6]), sys.argv[7] == "1"
late, errors, titles = [], 0, set()
for path in glob.glob(home + "/state/chimora/logs/soak*.jsonl"):
    for line in open(path):
        event = json.loads(line)
        props = event.get("Properties", {})
        if event["Level"] in ("Warning", "Error", "Fatal") and "system tray" not in event["MessageTemplate"]:
            errors += 1
        if "Title" not in props or "AlertSound" not in props:
            continue
        stamp = datetime.datetime.fromisoformat(event["Timestamp"][:26] + event["Timestamp"][27:])
        t = stamp.timestamp()
        i = int(props["Title"].split()[-1])
        start = (i * interval // count) if spread else 0
        midnight = stamp.replace(hour=0, minute=0, second=0, microsecond=0).timestamp()
        lateness = (t - midnight - start) % interval
        # Only times due inside the measured span count, as below.
        if started + 1 <= t - lateness <= ended - 1:
            late.append(lateness * 1000)
# Alert times inside the run, less the first second the program takes to start and arm.
expected = 0
for i in range(count):
    start = (i * interval // count) if spread else 0
    first = datetime.datetime.fromtimestamp(started).replace(hour=0, minute=0, second=0, microsecond=0).timestamp() + start
    k = int((started + 1 - first) // interval) + 1
    while first + k * interval <= ended - 1:
        expected += 1; k += 1
late.sort()
q = lambda p: late[min(len(late) - 1, int(p * len(late)))] if late else float("nan")
print(f"{name}: {count} alerts every {interval} s for {(ended - started) / 60:.1f} min: expected {expected}, "
      f"sounded {len(late)}, warnings and errors {errors}; lateness p50 {q(0.5):.2f} ms, p99 {q(0.99):.2f} ms, "
      f"max {late[-1] if late else float('nan'):.2f} ms")
for row in open(home + "/samples"):
    t, rss, threads = row.split()
    print(f"  +{int(t) - int(started):5d} s  RSS {int(rss) / 1024:7.1f} MiB  threads {threads}")
EOF
}
# The two rounds run side by side, each in its own home, so the whole bench takes MINUTES.
round together 0 >"$work/together.out" &
round spread 1 >"$work/spread.out" &
wait
cat "$work/together.out" "$work/spread.out"
