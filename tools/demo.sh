#!/usr/bin/env bash
# Starts Tarvessa on a freshly made demo database and the bank front-end
# simulator. Called by ./dev demo with the build folder. Everything it writes
# stays in ./demo: its own settings file, database, program folder (exchange
# logs, attachment copies) and screenshots; the user's own settings are never
# touched.
set -euo pipefail
build="$1"; shift || true
top="$(cd "$(dirname "$0")/.." && pwd)"
demo="$top/demo"
mkdir -p "$demo"
rm -rf "$demo/config" "$demo/screenshots"
mkdir -p "$demo/config/Halvero2011" "$demo/program" "$demo/screenshots"

db="$demo/tarvessa-demo.sqlite"
sim_out="$demo/frontend-sim.out"

# The demo database, and the simulator's state holding the transfers that the
# database shows as accepted, both made afresh.
rm -f "$demo/frontend-sim-state.json"
"$build/tools/mkdemo/tarvessa-mkdemo" "$db" --sim-state "$demo/frontend-sim-state.json"

# The bank front-end simulator on a free loopback port.
"$build/tools/frontend-sim/frontend-sim" --port 0 --state "$demo/frontend-sim-state.json" >"$sim_out" 2>"$demo/frontend-sim.err" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's/^frontend-sim listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$sim_out" | head -n 1)"
  [ -n "$port" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$demo/frontend-sim.err" >&2; echo "the simulator did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "the simulator did not report its port" >&2; exit 1; }
"$build/tools/mkdemo/tarvessa-mkdemo" "$db" --update-port "$port"

cat >"$demo/config/Halvero2011/Halvero2011.ini" <<INI
[DBConfig]
Driver=sqlite
DBname=$db
INI

# The main window paints MDI.BMP from the program folder as its background.
cp "$top/resources/app/MDI.BMP" "$demo/program/MDI.BMP"

export XDG_CONFIG_HOME="$demo/config"
export TARVESSA_PROGRAM_DIR="$demo/program"
app="$build/src/app/Tarvessa"

echo
echo "Demo database:      $db"
echo "Settings file:      $demo/config/Halvero2011/Halvero2011.ini"
echo "Bank front-end:     simulator on 127.0.0.1:$port (log: $sim_out)"
echo "Bank operator:      demo01, password Demo2026"
if [ -f "$top/resources/demo/README.md" ]; then
  echo "Demo users (工号 | 姓名 | password | positions), more in resources/demo/README.md:"
  grep -E '^\| 100[0-9] ' "$top/resources/demo/README.md" | cut -d'|' -f2-5 | sed 's/^/   /'
fi

# The user the tour logs in as, through the command line.
tour_user="${TARVESSA_DEMO_USER:-}"
if [ -z "$tour_user" ] && [ -f "$top/resources/demo/tour-user.txt" ]; then
  tour_user="$(head -n 1 "$top/resources/demo/tour-user.txt")"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Tarvessa; log in with a demo user."
  "$app" "$@"
else
  echo "No display: touring the windows under Xvfb and saving screenshots."
  TARVESSA_TOUR="$demo/screenshots" TARVESSA_TOUR_BANK_PASSWORD=Demo2026 xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$tour_user"
  echo "Screenshots in $demo/screenshots:"
  ls -1 "$demo/screenshots"
fi
