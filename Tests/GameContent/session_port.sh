# Sourced by the scripts that start the game. The game's session connects to the server in its
# player preferences, at the default port when none is set, where ./run.sh starts a game server:
# such a server on this machine would take part in a run. point_session_at DATA_FOLDER BUNDLE [PORT]
# writes the port (by default 1 of loopback, where nothing listens) into the preferences the
# player reads with XDG_DATA_HOME set to DATA_FOLDER. A bundle of a scene of its own, without the
# game's design file, has no session and is left alone.
point_session_at() {
    local data=$1 design=$2/Content/Design/GameDesign.json port=${3:-1} key
    [[ -f $design ]] || return 0
    key=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["session"]["serverPortKey"]["value"])' "$design") &&
        XDG_DATA_HOME="$data" "$(dirname "${BASH_SOURCE[0]}")/../../scripts/game-preference" "$design" "$key" int "$port"
}
