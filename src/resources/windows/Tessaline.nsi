; The Windows installer: Tessaline.exe for all users under Program Files, a Start-menu
; shortcut, an entry in "Apps & features", an inbound firewall rule for the program, and
; Windows Error Reporting's local crash dumps for it.
; Built by the Windows build (cmake/TessalineWindowsPackaging.cmake), which passes the
; identity and the paths:
;   makensis -DNAME=... -DVERSION=1.2.3 -DCOMPANY=... -DSUPPORT_PAGE=... -DSETTINGS_FOLDER=... -DCRASH_REPORTS_FOLDER=...
;            -DEXE=... -DICON=... -DSIGN_SCRIPT=... -DOUTFILE=...
; Silent: Setup.exe /S (and /D=folder to choose the folder; /STARTWITHWINDOWS to start the
; program at sign-in); Uninstall.exe /S.
; An install over an earlier one goes into the same folder and replaces it in place; a
; running copy is asked to quit first, as a sign-out does, so it saves its settings.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
; Windows Error Reporting keeps a few mini dumps of the program's crashes in the user's
; local application data (the program's Help menu opens the folder); nothing is uploaded.
!define DUMPS_KEY "SOFTWARE\Microsoft\Windows\Windows Error Reporting\LocalDumps\${NAME}.exe"
!define DUMPS_FOLDER "%LOCALAPPDATA%\${SETTINGS_FOLDER}\${NAME}\${CRASH_REPORTS_FOLDER}"
; One name for the rule, so an upgrade replaces it and the uninstaller finds it.
!define FIREWALL_RULE "${NAME}"
; The user's start at sign-in: the value the program's "Start with Windows" tick writes.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

; The uninstaller is signed before it is packed, and the installer once it is written.
!ifdef SIGN_SCRIPT
    !uninstfinalize 'sh "${SIGN_SCRIPT}" "%1"'
    !finalize 'sh "${SIGN_SCRIPT}" "%1"'
!endif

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

; The pages' foot names the program, not the toolchain that built the installer.
BrandingText "${NAME} ${VERSION}"

!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
; The last page offers to start the program, ticked. The installer runs elevated; the
; program is started through Explorer, so it runs as the user who signed in, like a
; start from the Start menu, and not with the installer's rights.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run ${NAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION RunProgramAsUser
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function RunProgramAsUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${NAME}.exe"'
FunctionEnd

; netsh ends with an error when no rule has the name; that is expected on a first install.
!macro DeleteFirewallRule
    nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${FIREWALL_RULE}" dir=in'
    Pop $0
!macroend

; Asks every running copy of the installed program to quit the way a sign-out does
; (WM_QUERYENDSESSION: it saves its settings and ends), and waits up to 10 s for each.
; Only top-level windows of the framework's class family belonging to a process started
; from $INSTDIR\${NAME}.exe are asked, so an Explorer window showing the folder "${NAME}"
; is left alone.
; $0 on return: how many copies are still running.
!macro DefineCloseRunningProgram prefix
Function ${prefix}CloseRunningProgram
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    StrCpy $0 0
    StrCpy $1 0   ; the window found last: the search goes on after it
    ${Do}
        ; Any of the program's windows: hidden to its notification-area icon, it has no
        ; main window, only the icon's. Not the framework's message window.
        FindWindow $1 "" "" 0 $1
        ${If} $1 == 0
            ${Break}
        ${EndIf}
        System::Call 'user32::GetClassNameW(p r1, w .r2, i 256) i'
        StrCpy $2 $2 5
        ${If} $2 != "JUCE_"
            ${Continue}
        ${EndIf}
        System::Call 'user32::GetWindowTextW(p r1, w .r2, i 256) i'
        ${If} $2 == "JUCEWindow"
            ${Continue}
        ${EndIf}
        System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r3) i'
        ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
        System::Call 'kernel32::OpenProcess(i 0x00101000, i 0, i r3) p .r4'
        ${If} $4 == 0
            ${Continue}
        ${EndIf}
        System::Call 'kernel32::QueryFullProcessImageNameW(p r4, i 0, w .r2, *i 1024) i .r5'
        ${If} $5 != 0
        ${AndIf} $2 == "$INSTDIR\${NAME}.exe"
            DetailPrint "Asking the running ${NAME} to quit"
            ; WM_QUERYENDSESSION, as at sign-out: every version quits on it, saving its
            ; settings, from any of its windows. (WM_CLOSE to the window only hides it now.)
            System::Call 'user32::PostMessageW(p r1, i 0x0011, p 0, p 0) i'
            System::Call 'kernel32::WaitForSingleObject(p r4, i 10000) i .r5'
            ${If} $5 != 0
                IntOp $0 $0 + 1
            ${EndIf}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r4) i'
    ${Loop}
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
FunctionEnd
!macroend
!insertmacro DefineCloseRunningProgram ""
!insertmacro DefineCloseRunningProgram "un."

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "${NAME}" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"

    Call CloseRunningProgram
    ${If} $0 != 0
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} is still running. Quit it, then click Retry.$\n$\nCancel replaces it anyway; the running copy keeps its old version until it ends." /SD IDCANCEL IDCANCEL +2
        Call CloseRunningProgram
    ${EndIf}
    ${If} $0 != 0
        ; A running program's file can be renamed, not replaced: the new one takes its
        ; name, and the old one goes at the next restart.
        Delete "$INSTDIR\${NAME}.exe.old"
        Rename "$INSTDIR\${NAME}.exe" "$INSTDIR\${NAME}.exe.old"
        Delete /REBOOTOK "$INSTDIR\${NAME}.exe.old"
    ${EndIf}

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
    WriteRegExpandStr HKLM "${DUMPS_KEY}" "DumpFolder" "${DUMPS_FOLDER}"
    WriteRegDWORD HKLM "${DUMPS_KEY}" "DumpCount" 5
    WriteRegDWORD HKLM "${DUMPS_KEY}" "DumpType" 1

    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off by default, and ticked when the user already has the program start at sign-in, so
; an upgrade keeps that choice; unticked, it removes the value. The installer runs
; elevated, so HKCU is the signed-in user's only when that user approved the prompt.
Section /o "Start ${NAME} with Windows" SecStartWithWindows
    WriteRegStr HKCU "${RUN_KEY}" "${NAME}" '"$INSTDIR\${NAME}.exe" --hidden'
SectionEnd

Section "-Start with Windows off"
    ${IfNot} ${SectionIsSelected} ${SecStartWithWindows}
        DeleteRegValue HKCU "${RUN_KEY}" "${NAME}"
    ${EndIf}
SectionEnd

Function .onInit
    SetShellVarContext all
    SetRegView 64
    ReadRegStr $0 HKCU "${RUN_KEY}" "${NAME}"
    ${If} $0 != ""
        !insertmacro SelectSection ${SecStartWithWindows}
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/STARTWITHWINDOWS" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecStartWithWindows}
    ${EndIf}
FunctionEnd

; Removes what the installer put there and nothing else: the settings each user's copy
; wrote under %APPDATA% stay, so a reinstall finds them.
Section "Uninstall"
    Call un.CloseRunningProgram
    !insertmacro DeleteFirewallRule

    Delete "$SMPROGRAMS\${NAME}.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "${NAME}"
    Delete /REBOOTOK "$INSTDIR\${NAME}.exe"
    Delete "$INSTDIR\${NAME}.exe.old"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${DUMPS_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
