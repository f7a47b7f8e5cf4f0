#!/bin/bash
# The Windows installer's round trip under Wine, in a copy of a prepared prefix:
#   1. an earlier version (the same installer script around another program) installs
#      silently while netsh is Wine's own, which has no firewall: the installation still
#      completes and registers itself in "Apps & features";
#   2. this version installs silently over it with /STARTWITHWINDOWS (the earlier one,
#      without it, wrote no Run value; this one writes it), into the same folder,
#      replacing the program; netsh is now a recording stand-in (tests/windows/FakeNetsh.cpp), which
#      shows the rule the installer asks the firewall for;
#      it registers the program's local crash dumps, and (with TESSALINE_TEST_SIGNING_CA
#      set) the uninstaller it writes carries a signature that verifies;
#   3. the installed program starts from Program Files, listens on UDP 9001 and answers a
#      LAN session search from the peer's side of the veth pair; a stand-in PowerShell
#      reports a Public network, and a screenshot shows the note in the instructions;
#   4. the installer runs silently again while the program runs: the program is asked to
#      quit, saves its settings and exits 0, its file is replaced, and it starts again;
#      the Run value stays without the switch, as the user had it;
#   5. the installer runs silently while a copy hangs (a window titled Tessaline that
#      ignores close requests): it waits its 10 s, then moves the running file aside and
#      installs, and leaves the hung copy running;
#   6. the uninstaller runs silently while the program runs: the program is asked to
#      quit and exits 0 (it has nothing new to save, so the file stays as it was); the program, the uninstaller, the folder, the shortcut, the "Apps
#      & features" entry, the crash-dump registration, the firewall rule and the Run
#      value go; the settings stay.
#
#   run-installer-wine.sh INSTALLER EARLIER_INSTALLER FAKE_NETSH FAKE_POWERSHELL \
#                         CLOSE_WINDOW DISCOVERY_PROBE WINE_PREFIX OUTPUT_FOLDER FAKE_HUNG_PROGRAM
#
# Wine's firewall is a stub: whether Windows accepts the rule and then lets the headset
# in is not shown here, only that the installer asks for it in netsh's own words.
set -u

installer="$1"; earlier="$2"; fake_netsh="$3"; fake_powershell="$4"; closer="$5"; probe="$6"; template="$7"; out="$8"
fake_hung="$9"

mkdir -p "$out"
. "$(dirname "$0")/app-control.sh"
begin_wine_run "$template" "$closer"

drive_c="$WINEPREFIX/drive_c"
folder="$drive_c/Program Files/Tessaline"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessaline.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaline'
netsh_log="$drive_c/windows/system32/netsh-calls.txt"

dumps_key='HKLM\SOFTWARE\Microsoft\Windows\Windows Error Reporting\LocalDumps\Tessaline.exe'

registry_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub (/^ +/, ""); print }'; }
registered() { registry_value "$uninstall_key" "$1"; }
run_value() { registry_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' Tessaline; }

# start_installed_program: starts the installed program with the stand-ins found first,
# and waits until it listens.
start_installed_program() {
    (cd "$tools" && exec wine "C:\\Program Files\\Tessaline\\Tessaline.exe") >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 30
}


echo "== an earlier version, with Wine's own netsh"
start=$(date +%s%N)
wine "$(winepath -w "$earlier")" /S || fail "the earlier version's silent install failed"
echo "silent install: $(( ($(date +%s%N) - start) / 1000000 )) ms"
[ -f "$folder/Tessaline.exe" ] || fail "no Tessaline.exe under Program Files"
[ -f "$folder/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
[ "$(registered DisplayVersion)" = 0.9.0 ] || fail "Apps & features shows version '$(registered DisplayVersion)', not 0.9.0"
[ -z "$(run_value)" ] || fail "the install without /STARTWITHWINDOWS made the program start at sign-in"

echo "== this version over it, with a recording netsh"
cp "$fake_netsh" "$drive_c/windows/system32/netsh.exe"
# Wine prefers its own netsh to a program of that name in system32 unless told otherwise.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;netsh.exe=n"
wine "$(winepath -w "$installer")" /S /STARTWITHWINDOWS || fail "the silent upgrade failed"
[ "$(run_value)" = '"C:\Program Files\Tessaline\Tessaline.exe" --hidden' ] \
    || fail "/STARTWITHWINDOWS wrote the Run value '$(run_value)'"
echo "start at sign-in: $(run_value)"
cmp -s "$folder/Tessaline.exe" "$(dirname "$installer")/Tessaline.exe" || fail "the upgrade did not replace the program in place"
version=$(registered DisplayVersion)
[ "$version" = "$(basename "$installer" | sed 's/^Tessaline-\(.*\)-x64-Setup\.exe$/\1/')" ] || fail "Apps & features shows version '$version' after the upgrade"
[ "$(registered Publisher)" = "Kalvetrix LLC" ] || fail "Apps & features names the publisher '$(registered Publisher)'"
registered QuietUninstallString | grep -qF 'Uninstall.exe" /S' || fail "no quiet uninstall command"
[ "$(find "$drive_c/Program Files" "$drive_c/Program Files (x86)" -name Tessaline.exe 2>/dev/null | wc -l)" = 1 ] \
    || fail "more than one copy of the program after the upgrade"
echo "netsh calls:"; sed 's/^/  /' "$netsh_log"
grep -q 'advfirewall firewall delete rule name="Tessaline" dir=in' "$netsh_log" \
    || fail "the upgrade did not remove the earlier rule first"
grep -qF 'advfirewall firewall add rule name="Tessaline" dir=in action=allow program="C:\Program Files\Tessaline\Tessaline.exe" protocol=UDP profile=private,domain enable=yes' "$netsh_log" \
    || fail "the installer did not add the program's inbound UDP rule for private and domain networks"
[ "$(registry_value "$dumps_key" DumpFolder)" = '%LOCALAPPDATA%\Kalvetrix\Tessaline\Crash Reports' ] \
    || fail "crash dumps go to '$(registry_value "$dumps_key" DumpFolder)'"
[ "$(registry_value "$dumps_key" DumpType)" = 0x1 ] || fail "the crash dumps are not mini dumps"
[ "$(registry_value "$dumps_key" DumpCount)" = 0x5 ] || fail "the crash dumps kept are not 5"
if [ -n "${TESSALINE_TEST_SIGNING_CA:-}" ]; then
    osslsigncode verify -CAfile "$TESSALINE_TEST_SIGNING_CA" -in "$folder/Uninstall.exe" >"$work/verify.log" 2>&1 \
        || { cat "$work/verify.log"; fail "the installed uninstaller is not signed"; }
    echo "signed: the installed Uninstall.exe"
fi

echo "== the installed program, on a Public network"
tools="$work/tools"
mkdir -p "$tools/calls"
cp "$fake_powershell" "$tools/PowerShell.exe"
export FAKE_DIR="$(winepath -w "$tools/calls")"
export FAKE_NETSH_OUT='    SSID                   : Studio Wi-Fi\r\n'
export FAKE_FIREWALL_OUT='network\tPublic\tTrue\tStudio Wi-Fi\r\nrule\tTrue\tInbound\tAllow\tDomain, Private\tUDP\r\nend\r\n'
# The stand-in PowerShell is found in the current folder, before Wine's own. The installed
# file gets one byte more, so that the next step shows whether it was replaced.
printf 'x' >>"$folder/Tessaline.exe"
start_installed_program
expect_lan_answer "$probe" 20 9001
for _ in $(seq 300); do
    grep -rqs Get-NetConnectionProfile "$tools/calls" && break
    sleep 0.1
done
grep -rqs Get-NetConnectionProfile "$tools/calls" \
    || fail "the program did not check the firewall; PowerShell was asked: $(cat "$tools"/calls/* 2>/dev/null | tr '\n' ' ' | cut -c1-600); the program said: $(tail -c 600 "$work/app.log")"
sleep 2
import -window root "$out/tessaline-wine-public-network.png" || fail "no screenshot"

echo "== an upgrade while the program runs"
settings_folder=$(find "$drive_c/users" -path '*/AppData/Roaming' | head -1)/Kalvetrix
rm -f "$settings_folder/Tessaline.settings"
start=$(date +%s%N)
wine "$(winepath -w "$installer")" /S || fail "the silent upgrade over the running program failed"
echo "silent upgrade over the running program: $(( ($(date +%s%N) - start) / 1000000 )) ms"
wait_for_exit "$app_pid" 5 "the upgrade"
app_pid=""
settings="$settings_folder/Tessaline.settings"
[ -f "$settings" ] || fail "the program asked to quit by the installer saved no settings"
cmp -s "$folder/Tessaline.exe" "$(dirname "$installer")/Tessaline.exe" || fail "the upgrade did not replace the running program"
[ -n "$(run_value)" ] || fail "an upgrade without /STARTWITHWINDOWS dropped the start at sign-in the user had"

echo "== an upgrade while a copy hangs"
cp "$fake_hung" "$folder/Tessaline.exe"
(exec wine "C:\\Program Files\\Tessaline\\Tessaline.exe") >"$work/hung.log" 2>&1 &
hung_pid=$!
for _ in $(seq 100); do
    xdotool search --name '^Tessaline$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name '^Tessaline$' >/dev/null 2>&1 || fail "the hung copy shows no window"
start=$(date +%s%N)
wine "$(winepath -w "$installer")" /S || fail "the silent upgrade over a hung copy failed"
waited=$(( ($(date +%s%N) - start) / 1000000 ))
echo "silent upgrade over a hung copy: $waited ms"
[ "$waited" -ge 10000 ] || fail "the installer did not wait for the hung copy to quit ($waited ms)"
cmp -s "$folder/Tessaline.exe" "$(dirname "$installer")/Tessaline.exe" || fail "the upgrade did not install over the hung copy"
kill -0 "$hung_pid" 2>/dev/null || fail "the installer ended the hung copy"
wine taskkill /f /im Tessaline.exe >/dev/null 2>&1
wait "$hung_pid" 2>/dev/null

start_installed_program

echo "== uninstall while the program runs"
: >"$netsh_log"
wine "C:\\Program Files\\Tessaline\\Uninstall.exe" /S || fail "the silent uninstall failed to start"
# The uninstaller runs from a copy of itself in %TEMP%, so it is waited for by its work.
for _ in $(seq 300); do
    [ ! -e "$folder" ] && [ ! -e "$shortcut" ] && break
    sleep 0.1
done
[ ! -e "$folder" ] || fail "the program's folder is still there: $(ls "$folder" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
wait_for_exit "$app_pid" 5 "the uninstall"
app_pid=""
sleep 1
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Apps & features entry is still there"
wine reg query "$dumps_key" >/dev/null 2>&1 && fail "the crash-dump registration is still there"
grep -q 'advfirewall firewall delete rule name="Tessaline" dir=in' "$netsh_log" || fail "the uninstaller left the firewall rule"
[ -z "$(run_value)" ] || fail "the uninstaller left the start at sign-in"
[ -f "$settings" ] || fail "the uninstaller removed the user's settings"
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the settings changed"

echo "1 passed, 0 failed"
