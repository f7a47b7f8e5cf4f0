#!/usr/bin/env bash
# Lists every include in src/ that points to a folder above its own. Prints nothing and
# exits 0 when the layers point one way.
#
#   app                      the application, its window and menu
#   ui                       components, look and feel
#   platform                 the system's services: one copy, quit signals, sign-in, the tray
#   engine                   the bridge's parts wired together, no widgets
#   bridge                   OSC in, MIDI out, the log's model
#   discovery                answers to the headset's LAN searches
#   network                  system tools, the hotspot, addresses, names
#   settings                 the settings file on disk and the check of its text
#   common                   helpers everything may use
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(common settings network discovery bridge engine platform ui app)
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
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sed 's|^\./||')

exit $status
