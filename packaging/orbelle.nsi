; The installer of Orbelle: for the current user, without administrator rights, into the user's
; own program folder, where the run dialog can keep its history beside itself. One script for
; the 32-bit and the 64-bit programs; packaging/release.sh builds it:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3.4 -DARCH=x86|x64 -DBIN=<folder of the programs>
;            -DDOCS=<folder of LIESMICH.txt and LICENSE.txt> -DOUTFILE=<installer> orbelle.nsi
;
; Switches of the installer: /S (silent, with the defaults), /WINDOWSTASTE=0 or =1 (the option
; "Mit Windows-Taste öffnen" off or on), /D=<folder> (another folder; the last switch).
; Switch of the uninstaller: /S.

!macro REQUIRE name
  !ifndef ${name}
    !error "makensis -D${name}=... is missing"
  !endif
!macroend
!insertmacro REQUIRE VERSION
!insertmacro REQUIRE ARCH
!insertmacro REQUIRE BIN
!insertmacro REQUIRE DOCS
!insertmacro REQUIRE OUTFILE

Unicode true
!if ${ARCH} == x64
  Target amd64-unicode
!else if ${ARCH} != x86
  !error "ARCH is x86 or x64"
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; Files get the time of their installation: the installer holds no time of the build machine.
SetDateSave off

!define PRODUCT "Orbelle"
!define PUBLISHER "Corvalin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbelle"
; The launcher's own names for its resident mode: the value that starts it at logon, the class of
; its hidden window and the message that ends it as its "Beenden" does.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Orbelle"
!define RESIDENT_CLASS "OrbelleResident"
!define RESIDENT_QUIT_MESSAGE "Corvalin.Orbelle.Quit"
; How long a resident launcher may take to write its run and end before it is ended.
!define RESIDENT_QUIT_WAIT_MS 10000
; Where the launcher keeps its settings and where its data folder goes (below the base folder).
!define SETTINGS_KEY "Software\Corvalin\Orbelle\1.0"
!define DATA_SUBFOLDER "Corvalin\Orbelle\1.0"
!define SHELL_FOLDERS_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
!define RUN_DIALOG_SHORTCUT "Programm ausführen"
!define PROBE_FILE "orbelle-setup.probe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orbelle"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include x64.nsh

Var WindowsKey      ; 1: the option "Mit Windows-Taste öffnen" is on
Var WindowsKeyBox

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${DOCS}/LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
Page custom WindowsKeyPage WindowsKeyPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "${PRODUCT} ${VERSION} installieren"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "© ${PUBLISHER}, MIT-Lizenz"

; ---- shared by the installer and the uninstaller (NSIS wants each function twice) ----

; Ends a resident launcher, as its "Beenden" does: the message of its own posted to its hidden
; window, then its process waited for; one that has not ended in time is ended.
!macro END_RESIDENT_LAUNCHER_FUNCTION prefix
Function ${prefix}EndResidentLauncher
  System::Call 'user32::RegisterWindowMessageW(w "${RESIDENT_QUIT_MESSAGE}") i .R3'
  ; One round per window found, and a few at most: a window that stays after its process was
  ; ended is not waited for again and again.
  ${For} $R5 1 3
    FindWindow $R0 "${RESIDENT_CLASS}"
    ${If} $R0 == 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p $R0, *i .R1)'
    ; SYNCHRONIZE | PROCESS_TERMINATE
    System::Call 'kernel32::OpenProcess(i 0x00100001, i 0, i $R1) p .R2'
    System::Call 'user32::PostMessageW(p $R0, i $R3, p 0, p 0)'
    ${If} $R2 != 0
      System::Call 'kernel32::WaitForSingleObject(p $R2, i ${RESIDENT_QUIT_WAIT_MS}) i .R4'
      ${If} $R4 <> 0
        System::Call 'kernel32::TerminateProcess(p $R2, i 1)'
        System::Call 'kernel32::WaitForSingleObject(p $R2, i 5000)'
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p $R2)'
    ${Else}
      ; No handle on the process: its window going is the sign that it ends.
      ${For} $R4 1 100
        System::Call 'user32::IsWindow(p $R0) i .R6'
        ${If} $R6 == 0
          ${Break}
        ${EndIf}
        Sleep 100
      ${Next}
    ${EndIf}
  ${Next}
FunctionEnd
!macroend
!insertmacro END_RESIDENT_LAUNCHER_FUNCTION ""
!insertmacro END_RESIDENT_LAUNCHER_FUNCTION "un."

; The launcher's data folder, found as the launcher finds it (without asking): below the base
; folder the user chose ("AppPath"), else below the machine's application data folder, else
; below the program's own folder. Result in $R0, without a trailing backslash.
!macro DATA_FOLDER_FUNCTION prefix
Function ${prefix}DataFolder
  ReadRegStr $R0 HKCU "${SETTINGS_KEY}" "AppPath"
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\*.*"
    ReadRegStr $R0 HKLM "${SHELL_FOLDERS_KEY}" "Common AppData"
  ${EndIf}
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\*.*"
    StrCpy $R0 "$INSTDIR"
  ${EndIf}
  StrCpy $R1 $R0 1 -1
  ${If} $R1 != "\"
    StrCpy $R0 "$R0\"
  ${EndIf}
  StrCpy $R0 "$R0${DATA_SUBFOLDER}"
FunctionEnd
!macroend
!insertmacro DATA_FOLDER_FUNCTION "un."

; ---- the installer ----

; Whether the installation folder can be made and written: a small file written and deleted
; again. $0 = 1 when it can. A folder made only for the test is removed again.
Function FolderIsWritable
  StrCpy $0 0
  StrCpy $2 0
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ClearErrors
    CreateDirectory "$INSTDIR"
    ${If} ${Errors}
      Return
    ${EndIf}
    StrCpy $2 1
  ${EndIf}
  ClearErrors
  FileOpen $1 "$INSTDIR\${PROBE_FILE}" w
  ${IfNot} ${Errors}
    FileWrite $1 "${PRODUCT}"
    FileClose $1
    ${IfNot} ${Errors}
      StrCpy $0 1
    ${EndIf}
    Delete "$INSTDIR\${PROBE_FILE}"
  ${EndIf}
  ${If} $2 == 1
    RMDir "$INSTDIR"
  ${EndIf}
FunctionEnd

; The folder given with /D= as typed, without trailing backslashes, in $R1 (empty without one).
; NSIS takes the switch off the command line that the script sees, not off the process's own.
Function GivenFolder
  StrCpy $R1 ""
  System::Call 'kernel32::GetCommandLineW() w .R0'
  StrLen $R2 $R0
  ${For} $R3 0 $R2
    StrCpy $R4 $R0 4 $R3
    ${If} $R4 S== " /D="
      IntOp $R3 $R3 + 4
      StrCpy $R1 $R0 "" $R3
      ${Break}
    ${EndIf}
  ${Next}
  ${DoWhile} $R1 != ""
    StrCpy $R4 $R1 1 -1
    ${If} $R4 != "\"
      ${Break}
    ${EndIf}
    StrCpy $R1 $R1 -1
  ${Loop}
FunctionEnd

!define FOLDER_REFUSED "Der Ordner „$INSTDIR“ kann nicht beschrieben werden. Bitte einen anderen Ordner wählen."

Function .onInit
  !if ${ARCH} == x64
    ${IfNot} ${RunningX64}
      MessageBox MB_OK|MB_ICONSTOP "Diese Ausgabe von ${PRODUCT} braucht ein 64-Bit-Windows. Für jedes Windows gibt es orbelle-${VERSION}-setup.exe." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  !endif
  ; A folder given with /D= that NSIS finds unfit (one below a file, say) it replaces by the
  ; default one without a word: such a folder is refused here, as one that cannot be written.
  Call GivenFolder
  ${If} $R1 != ""
  ${AndIf} $R1 != $INSTDIR
    MessageBox MB_OK|MB_ICONSTOP "Der Ordner „$R1“ kann nicht beschrieben werden. Bitte einen anderen Ordner wählen." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; On by default; an update keeps the choice made before: off when Orbelle is installed and
  ; neither its Run value nor a resident launcher is there.
  StrCpy $WindowsKey 1
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  FindWindow $2 "${RESIDENT_CLASS}"
  ${If} $0 != ""
  ${AndIf} $1 == ""
  ${AndIf} $2 == 0
    StrCpy $WindowsKey 0
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/WINDOWSTASTE=" $1
  ${IfNot} ${Errors}
    ${If} $1 == "0"
      StrCpy $WindowsKey 0
    ${ElseIf} $1 == "1"
      StrCpy $WindowsKey 1
    ${Else}
      MessageBox MB_OK|MB_ICONSTOP "Der Schalter /WINDOWSTASTE= nimmt 0 oder 1." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  Call FolderIsWritable
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONEXCLAMATION "${FOLDER_REFUSED}"
    Abort
  ${EndIf}
FunctionEnd

Function WindowsKeyPage
  !insertmacro MUI_HEADER_TEXT "Windows-Taste" "Soll ${PRODUCT} mit der Windows-Taste öffnen?"
  nsDialogs::Create 1018
  Pop $0
  ${If} $0 == error
    Abort
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 40u "${PRODUCT} kann nach jeder Anmeldung im Hintergrund bereitstehen und sich mit der Windows-Taste öffnen, wie das Startmenü von Windows. Im Kontextmenü von ${PRODUCT} lässt sich das jederzeit wieder ausschalten."
  Pop $0
  ${NSD_CreateCheckbox} 0 48u 100% 12u "Mit Windows-Taste öffnen"
  Pop $WindowsKeyBox
  ${If} $WindowsKey == 1
    ${NSD_Check} $WindowsKeyBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function WindowsKeyPageLeave
  ${NSD_GetState} $WindowsKeyBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $WindowsKey 1
  ${Else}
    StrCpy $WindowsKey 0
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  SectionIn RO
  ; The directory page checks the folder; a silent installation (/S, /D=) is checked here.
  Call FolderIsWritable
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONSTOP "${FOLDER_REFUSED}" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}

  ; A running launcher holds its program file: it ends before the files are replaced. The
  ; user's files (the data folder, runfiles.dat beside run.exe) are not touched.
  Call EndResidentLauncher
  SetOutPath "$INSTDIR"
  File "${BIN}/orbelle.exe"
  File "${BIN}/run.exe"
  File "${DOCS}/LIESMICH.txt"
  File "${DOCS}/LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\orbelle.exe"
  CreateShortcut "$SMPROGRAMS\${RUN_DIALOG_SHORTCUT}.lnk" "$INSTDIR\run.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orbelle.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; The Run value as the launcher's own menu item writes it, and the launcher that stays started.
  ${If} $WindowsKey == 1
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\orbelle.exe" /resident'
    Exec '"$INSTDIR\orbelle.exe" /resident'
  ${Else}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
SectionEnd

; ---- the uninstaller ----

; The run dialog's history is the user's: it moves into the data folder, under a name of its
; own when an earlier one is there already. Where it cannot move, it stays, and so does the
; folder.
Function un.KeepRunHistory
  ${IfNot} ${FileExists} "$INSTDIR\runfiles.dat"
    Return
  ${EndIf}
  Call un.DataFolder
  CreateDirectory "$R0"
  StrCpy $R1 "$R0\runfiles.dat"
  StrCpy $R2 1
  ${DoWhile} ${FileExists} "$R1"
    IntOp $R2 $R2 + 1
    StrCpy $R1 "$R0\runfiles-$R2.dat"
  ${Loop}
  ClearErrors
  Rename "$INSTDIR\runfiles.dat" "$R1"
  ${If} ${Errors}
    ; Another drive: a copy, and the original deleted only once the copy is there.
    CopyFiles /SILENT "$INSTDIR\runfiles.dat" "$R1"
    ${If} ${FileExists} "$R1"
      Delete "$INSTDIR\runfiles.dat"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.EndResidentLauncher
  ; The Run value goes when it starts this installation's launcher; one of another copy stays.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\orbelle.exe" /resident'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${RUN_DIALOG_SHORTCUT}.lnk"
  Call un.KeepRunHistory
  Delete "$INSTDIR\orbelle.exe"
  Delete "$INSTDIR\run.exe"
  Delete "$INSTDIR\LIESMICH.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder: what else the user put there stays with it.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
