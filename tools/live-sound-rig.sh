# shellcheck shell=bash
# Sourced by tools/measure-key-latency, tools/check-sound-under-load and
# tools/check-sound-server-restart, and by tools/soak-sound-under-load for
# rig_load alone (sourcing starts no server): a private X server, a private
# sound server (PulseAudio, or PipeWire with its PulseAudio service and WirePlumber
# on a private session bus) with a null sink named "null", the vorix program
# in a working folder of its own, and a recording of the sink's monitor. Nothing of the machine's own display or
# sound setup is used: every socket, configuration and log lives in one
# temporary folder, and every process started here is ended by its id.
#
# Needs: the build's vorix and bench/sound_timing, Xvfb, xdotool, pactl,
# parec, and for PipeWire pipewire, pipewire-pulse, wireplumber, pw-metadata
# and dbus-daemon.

rig_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rig_build=${VORIX_BUILD:-$rig_root/build}
rig_vorix=${VORIX_APP:-$rig_build/src/app/vorix}
rig_render=${VORIX_RENDER:-$rig_build/src/app/vorix-render}
# The judge is no part of the program: VORIX_TIMING takes it from another
# build, so that other builds of vorix are judged by the same one.
rig_timing=${VORIX_TIMING:-$rig_build/bench/sound_timing}
rig_pids=()
rig_server_pids=()
rig_dir=
rig_window=
rig_pixels_per_twip=

# The main window is 7215 twips wide; its toolbar buttons are 375 twips
# square at 120 from the top.
rig_main_title='^Drubek  Vorix1\.1$'
rig_width_twips=7215

rig_fail() {
  echo "$(basename "$0"): $*" >&2
  if [ -n "$rig_dir" ]; then
    for log in "$rig_dir"/*.log; do
      [ -s "$log" ] && { echo "----- $(basename "$log")"; tail -n 40 "$log"; } >&2
    done
  fi
  exit 1
}

rig_need() {
  for program in "$@"; do
    command -v "$program" >/dev/null || rig_fail "$program is not installed (tools/install-packages)"
  done
  for file in "$rig_vorix" "$rig_render" "$rig_timing"; do
    [ -x "$file" ] || rig_fail "$file is missing: build first"
  done
}

# Ends the processes started here, newest first, each by its id.
rig_stop_all() {
  local i
  for ((i = ${#rig_pids[@]} - 1; i >= 0; i--)); do
    kill "${rig_pids[i]}" 2>/dev/null || true
  done
  for ((i = ${#rig_pids[@]} - 1; i >= 0; i--)); do
    local waited=0
    while kill -0 "${rig_pids[i]}" 2>/dev/null && [ $waited -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    kill -9 "${rig_pids[i]}" 2>/dev/null || true
    wait "${rig_pids[i]}" 2>/dev/null || true
  done
  rig_pids=()
}

rig_cleanup() {
  rig_stop_all
  rig_bus=
  [ -n "$rig_dir" ] && [ -z "${KEEP_RIG:-}" ] && rm -rf "$rig_dir"
  return 0
}

# A fresh folder for one run; every client started afterwards sees only the
# servers started here.
rig_begin() {
  rig_dir=$(mktemp -d "${TMPDIR:-/tmp}/vorix-live-sound.XXXXXX")
  chmod 700 "$rig_dir"
  mkdir -p "$rig_dir/home/.config" "$rig_dir/run" "$rig_dir/work"
  chmod 700 "$rig_dir/run"
  export HOME=$rig_dir/home XDG_CONFIG_HOME=$rig_dir/home/.config XDG_RUNTIME_DIR=$rig_dir/run
  export XDG_STATE_HOME=$rig_dir/home/.state XDG_DATA_HOME=$rig_dir/home/.local/share
  # PipeWire's clients, vorix among them, find only the server started here.
  export PIPEWIRE_RUNTIME_DIR=$XDG_RUNTIME_DIR
  export ALSOFT_DRIVERS=pulse LC_ALL=C QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY SESSION_MANAGER XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME \
    QT_STYLE_OVERRIDE QT_IM_MODULE XMODIFIERS QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
    QT_ENABLE_HIGHDPI_SCALING QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI ALSOFT_CONF PULSE_SINK \
    PIPEWIRE_REMOTE
  # 16-bit stereo straight through, so the sink hears the voices' sum sample
  # for sample; the program's own period settings stay its own.
  cat >"$HOME/.alsoftrc" <<'EOF'
[general]
drivers = pulse
channels = stereo
sample-type = int16
dither = false
hrtf = false
[pulse]
spawn-server = false
allow-moves = false
EOF
}

rig_wait_for() {  # LIMIT_TENTHS COMMAND...
  local limit=$1 waited=0
  shift
  until "$@" >/dev/null 2>&1; do
    [ $waited -ge "$limit" ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

rig_start_x() {
  local auth=$rig_dir/xauthority cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # One cookie for any display of this machine, so it is written before the
  # server has chosen its display.
  {
    printf '\xff\xff\x00\x00\x00\x00\x00\x12MIT-MAGIC-COOKIE-1\x00\x10'
    printf "$(printf '%s' "$cookie" | sed 's/../\\x&/g')"
  } >"$auth"
  Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$auth" -screen 0 1280x1024x24 -dpi 96 \
    3>"$rig_dir/display" >"$rig_dir/xvfb.log" 2>&1 &
  rig_pids+=($!)
  rig_wait_for 200 grep -q . "$rig_dir/display" || rig_fail "Xvfb did not come up"
  export DISPLAY=:$(head -n 1 "$rig_dir/display") XAUTHORITY=$auth
}

rig_sink_ready() {
  pactl list short sinks | grep -q '^[0-9]*[[:space:]]null[[:space:]]'
}

rig_start_pulseaudio() {
  local socket=$rig_dir/run/pulse-native
  export PULSE_SERVER=unix:$socket DBUS_SESSION_BUS_ADDRESS=unix:path=$rig_dir/no-bus
  # At debug level the log names each stream that ran dry ("Implicit
  # underrun of") and each recording the server could not hand on ("Failed
  # to push data into queue"): a few lines a note, and how a loss is put to
  # its part.
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --use-pid-file=no \
    --log-target=stderr --log-level=debug \
    "--load=module-null-sink sink_name=null format=s16le rate=44100 channels=2" \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    "--load=module-always-sink" >>"$rig_dir/pulseaudio.log" 2>&1 &
  rig_pids+=($!)
  rig_server_pids=($!)
  rig_wait_for 200 rig_sink_ready || rig_fail "the private PulseAudio server did not come up"
  pactl set-default-sink null
}

rig_start_pipewire() {
  if [ -z "${rig_bus:-}" ]; then
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$rig_dir/bus" \
      >"$rig_dir/dbus.log" 2>&1 &
    rig_pids+=($!)
    rig_bus=$!
  fi
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$rig_dir/bus
  rig_wait_for 100 test -S "$rig_dir/bus" || rig_fail "the private session bus did not come up"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  pipewire >>"$rig_dir/pipewire.log" 2>&1 &
  rig_pids+=($!)
  rig_server_pids=($!)
  rig_wait_for 100 test -S "$XDG_RUNTIME_DIR/pipewire-0" || rig_fail "pipewire did not come up"
  wireplumber >>"$rig_dir/wireplumber.log" 2>&1 &
  rig_pids+=($!)
  rig_server_pids+=($!)
  pipewire-pulse >>"$rig_dir/pipewire-pulse.log" 2>&1 &
  rig_pids+=($!)
  rig_server_pids+=($!)
  rig_wait_for 100 pactl info || rig_fail "pipewire-pulse did not come up"
  # The graph runs at the notes' rate, or what is recorded is resampled.
  pw-metadata -n settings 0 clock.force-rate 44100 >/dev/null
  pactl load-module module-null-sink sink_name=null format=s16le rate=44100 channels=2 >/dev/null
  rig_wait_for 100 rig_sink_ready || rig_fail "no null sink on PipeWire"
  pactl set-default-sink null
}

# Ends the sound server's processes, as a restart of it would, and waits
# until they are gone.
rig_stop_server() {
  local pid
  for pid in "${rig_server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${rig_server_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rig_server_pids=()
}

# How soon the recording passes on what the sink heard. On PulseAudio it
# changes nothing of how vorix is played, so it is as short as the server
# allows. PipeWire runs its whole graph in the shortest period any of its
# clients asks for: a recorder asking for less than vorix's 256 frames
# (5.8 ms) would make vorix's notes start sooner than they do without it.
rig_record_latency_ms=2

rig_start_server() {  # pulseaudio | pipewire
  case $1 in
    pulseaudio) rig_record_latency_ms=2 && rig_start_pulseaudio ;;
    pipewire) rig_record_latency_ms=6 && rig_start_pipewire ;;
    *) rig_fail "unknown sound server $1" ;;
  esac
}

# The recorder runs at a real-time priority where the system allows it, as
# the sound servers' and vorix's own threads do, so that a busy machine does
# not make it late and its lateness is not taken for vorix's. It stays below
# PipeWire's graph threads (88).
rig_realtime=()
chrt -f 80 true 2>/dev/null && rig_realtime=(chrt -f 80)

# Records the null sink's monitor in small pieces, each stamped on arrival,
# and waits until the recording runs.
rig_start_recording() {  # NAME
  local name=$1
  rm -f "$rig_dir/monitor.fifo"
  mkfifo "$rig_dir/monitor.fifo"
  "${rig_realtime[@]}" "$rig_timing" record "$rig_dir/$name.raw" "$rig_dir/$name.stamps" \
    <"$rig_dir/monitor.fifo" &
  rig_pids+=($!)
  rig_recorder=$!
  "${rig_realtime[@]}" parec --latency-msec="$rig_record_latency_ms" -d null.monitor --format=s16le \
    --rate=44100 --channels=2 --raw >"$rig_dir/monitor.fifo" 2>"$rig_dir/parec.log" &
  rig_pids+=($!)
  rig_parec=$!
  rig_wait_for 200 test -s "$rig_dir/$name.raw" || rig_fail "nothing is recorded from null.monitor"
}

# parec ends at the interrupt; the recorder then writes its stamps.
rig_stop_recording() {
  kill -INT "$rig_parec" 2>/dev/null || true
  wait "$rig_parec" 2>/dev/null || true
  wait "$rig_recorder" 2>/dev/null || true
}

rig_start_vorix() {
  (cd "$rig_dir/work" && exec "$rig_vorix") >"$rig_dir/vorix.log" 2>&1 &
  rig_pids+=($!)
  rig_vorix_pid=$!
  rig_window=$(timeout 30 xdotool search --sync --onlyvisible --limit 1 --name "$rig_main_title") ||
    rig_fail "the main window did not come up"
  local width
  width=$(xdotool getwindowgeometry --shell "$rig_window" | sed -n 's/^WIDTH=//p')
  rig_pixels_per_twip=$(awk -v w="$width" -v t="$rig_width_twips" 'BEGIN { print w / t }')
  # Vorix is a client of the server rather than silent.
  rig_wait_for 200 sh -c 'pactl list short clients | grep -q vorix' ||
    rig_fail "vorix did not open the sound server"
  rig_focus "$rig_window"
}

rig_focus() {
  xdotool windowfocus --sync "$1" || rig_fail "cannot focus window $1"
}

# Clicks the middle of a control given by its place in twips on a window.
rig_click() {  # WINDOW LEFT TOP WIDTH HEIGHT
  local x y
  x=$(awk -v l="$2" -v w="$4" -v s="$rig_pixels_per_twip" 'BEGIN { printf "%d", (l + w / 2) * s }')
  y=$(awk -v t="$3" -v h="$5" -v s="$rig_pixels_per_twip" 'BEGIN { printf "%d", (t + h / 2) * s }')
  xdotool mousemove --window "$1" "$x" "$y" click 1 || rig_fail "cannot click $x,$y on $1"
}

rig_find_window() {  # TITLE_PATTERN
  timeout 20 xdotool search --sync --onlyvisible --limit 1 --name "$1" ||
    rig_fail "no window named $1 came"
}

# The heaviest patch: oscillators 2 and 3 on, every row of all three on and
# the longest note. New applies reset.bob, which carries rows 1 to 3, the
# oscillator switches and the length; rows 4 and 5 are clicked on.
rig_heaviest_patch() {
  local ones twos
  ones=$(printf '1,%.0s' {1..12})
  twos=$(printf '2,%.0s' {1..20})
  printf '2,2,2,2,2,2,2,2,2,2,%s%s98,0,0,44100\r\n' "$ones" "$twos" >"$rig_dir/work/reset.bob"
  rig_click "$rig_window" 240 120 375 375  # New
  local osc2 osc3 row
  osc2=$(rig_find_window '^Oscillator2$')
  osc3=$(rig_find_window '^Oscilator3$')
  for row in 3 4; do
    rig_click "$rig_window" 2400 $((2400 + 360 * row)) 375 255
    rig_click "$osc2" 2280 $((480 + 360 * row)) 375 255
    rig_click "$osc3" 2160 $((480 + 360 * row)) 375 255
  done
  rig_focus "$rig_window"
}

# vorix-render's flags for the same patch, for the first note after New.
rig_heaviest_flags() {
  local osc row
  printf -- '--osc 1,2,3 --length 44100'
  for osc in 1 2 3; do
    for row in 1 2 3 4 5; do printf -- ' --row %d:%d:2:2' "$osc" "$row"; done
  done
}

# Starts one busy loop per core at normal priority.
rig_load_every_core() {
  local core
  for ((core = 0; core < $(nproc); core++)); do
    sh -c 'while :; do :; done' &
    rig_pids+=($!)
    rig_load_pids+=($!)
  done
}

# The machine's load average over the last minute: the machine may be
# shared, so it goes with every figure.
rig_load() {
  sed 's/ .*//' /proc/loadavg
}

rig_unload() {
  local pid
  for pid in "${rig_load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rig_load_pids=()
}
rig_load_pids=()

# The servers a script runs on: those named on its command line, or both.
rig_servers() {  # [pulseaudio|pipewire]...
  servers=("$@")
  [ ${#servers[@]} -gt 0 ] || servers=(pulseaudio pipewire)
}

# Everything a script needs before its first note: the programs checked, a
# fresh folder, the X server, the sound server and vorix with its window.
rig_up() {  # pulseaudio | pipewire
  local need=(Xvfb xdotool pactl parec)
  [ "$1" = pipewire ] && need+=(pipewire pipewire-pulse wireplumber pw-metadata dbus-daemon)
  [ "$1" = pulseaudio ] && need+=(pulseaudio)
  rig_need "${need[@]}"
  rig_begin
  rig_start_x
  rig_start_server "$1"
  rig_start_vorix
}
