#!/usr/bin/env bash
# Lists every include in src/ that points to a folder above its own. Prints nothing and
# exits 0 when the layers point one way.
#
#   app                      the application, its window and menu, the wiring of the parts
#   ui                       components, look and feel, the program's words
#   engine                   the bridge's only door: its parts wired together, no widgets
#   bridge                   OSC in, MIDI out, the log's feed
#   discovery                answers to the headset's LAN searches
#   network                  the hotspot, addresses, names, the firewall
#   platform                 the system's services: processes, one copy, quit signals, sign-in, the tray
#   settings                 the settings file on disk and the check of its text
#   common                   helpers everything may use
#
# ui reaches below it only into engine, platform and common: what it shows of the
# bridge comes through the engine.
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(common settings platform network discovery bridge engine ui app)
rank_of() {
    local i
    for i in "${!layers[@]}"; do
        [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

status=0
while IFS=: read -r file line text; do
    from=${file%%/*}
    to=$(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)/.*|\1|p' <<<"$text")
    [[ -z $to ]] && continue
    from_rank=$(rank_of "$from")
    to_rank=$(rank_of "$to")
    if (( from_rank < 0 )); then
        echo "src/$file: folder $from is not a known layer"; status=1; continue
    fi
    if (( to_rank < 0 )); then
        echo "src/$file:$line: includes from $to, which is not a known layer"; status=1
    elif (( to_rank > from_rank )); then
        echo "src/$file:$line: $from includes from $to, a layer above it"; status=1
    elif [[ $from == ui && ! $to =~ ^(ui|engine|platform|common)$ ]]; then
        echo "src/$file:$line: ui includes from $to; it reaches the bridge through engine"; status=1
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sed 's|^\./||')

exit $status
