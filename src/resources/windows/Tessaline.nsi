; The Windows installer: Tessaline.exe for all users under Program Files, a Start-menu
; shortcut, an entry in "Apps & features", and an inbound firewall rule for the program.
; Built by the Windows build (CMakeLists.txt), which passes the identity and the paths:
;   makensis -DNAME=... -DVERSION=1.2.3 -DCOMPANY=... -DSUPPORT_PAGE=... -DEXE=... -DICON=... -DOUTFILE=...
; Silent: Setup.exe /S (and /D=folder to choose the folder); Uninstall.exe /S.
; An install over an earlier one goes into the same folder and replaces it in place.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
; One name for the rule, so an upgrade replaces it and the uninstaller finds it.
!define FIREWALL_RULE "${NAME}"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COMPANY}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; netsh ends with an error when no rule has the name; that is expected on a first install.
!macro DeleteFirewallRule
    nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${FIREWALL_RULE}" dir=in'
    Pop $0
!macroend

Function .onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=${NAME}.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${NAME}.exe" "" "$INSTDIR\${NAME}.exe" 0

    ; The program listens for OSC on 9001 and for LAN session searches on 14001, and falls
    ; back to another port when 9001 is taken, so the rule allows the program itself
    ; (inbound UDP on any of its ports), on private and domain networks. Public networks
    ; stay closed, as Windows intends; the program tells the user when the network is Public.
    !insertmacro DeleteFirewallRule
    nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${FIREWALL_RULE}" dir=in action=allow program="$INSTDIR\${NAME}.exe" protocol=UDP profile=private,domain enable=yes description="Lets the VR headset reach ${NAME} on the local network."'
    Pop $0
    ${If} $0 != 0
        DetailPrint "The firewall rule could not be added (netsh: $0). Allow ${NAME} in Windows Defender Firewall by hand."
    ${EndIf}

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${NAME}.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${SUPPORT_PAGE}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there and nothing else: the settings each user's copy
; wrote under %APPDATA% stay, so a reinstall finds them.
Section "Uninstall"
    !insertmacro DeleteFirewallRule

    Delete "$SMPROGRAMS\${NAME}.lnk"
    Delete "$INSTDIR\${NAME}.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
