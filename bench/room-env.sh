# Sourced by the room benchmarks' scripts: the client on an X server (xcb, so the video draws), in
# fresh folders of its own that go at exit, and the machine's load as the run starts.
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='*.debug=false;qt.qpa.*=false'
export XDG_RUNTIME_DIR=$(mktemp -d) HOME=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_DATA_HOME=$HOME/data XDG_CONFIG_HOME=$HOME/config XDG_CACHE_HOME=$HOME/cache
trap 'rm -rf "$XDG_RUNTIME_DIR" "$HOME"' EXIT
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"; fi
echo "load before: $(uptime)"
