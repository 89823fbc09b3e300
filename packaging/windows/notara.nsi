; The Windows installer of Notara, built by packaging/windows/make-installer.sh:
;   makensis -INPUTCHARSET UTF8 -DINFO=<installer-info.nsh of the build> -DSTAGE=<folder with notara.exe
;       and its files> -DSTAGE_LIST=<the uninstaller's list of them> -DINSTALLED_KB=<their size>
;       -DICON=<notara.ico> -DOUTFILE=<setup.exe> [-DSIGN=<command that signs the file %1>] notara.nsi
; A per-user installation (no administrator rights) into %LOCALAPPDATA%\Programs\Notara. The notes live
; elsewhere (%LOCALAPPDATA%\Notara, or the folder the user chose) and the uninstaller never touches them.
; A 64-bit installer for a 64-bit program (and one that 64-bit-only Wine can run).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

; VERSION, PUBLISHER, COPYRIGHT and WEBSITE, from the same settings the program is built with.
!include "${INFO}"
!include "MUI2.nsh"
!include "LogicLib.nsh"

!ifdef SIGN
    ; The uninstaller is written into the installer; it is signed before it goes in.
    !uninstfinalize '${SIGN}'
    !finalize '${SIGN}'
!endif

Name "Notara"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Notara"
InstallDirRegKey HKCU "Software\Notara" "InstallDir"
BrandingText "Notara ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Notara"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Notara installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Notara"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The uninstaller speaks the language the installation was made in.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "Software\Notara"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!define MUI_FINISHPAGE_RUN "$INSTDIR\notara.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Korean"

LangString notaraRunning ${LANG_ENGLISH} "Notara is running from $INSTDIR.$\r$\n$\r$\nClose every Notara window, then choose Retry."
LangString notaraRunning ${LANG_KOREAN} "Notara가 $INSTDIR 에서 실행 중입니다.$\r$\n$\r$\nNotara 창을 모두 닫은 뒤 다시 시도를 누르세요."

; Waits until no Notara runs from $INSTDIR, asking the user to close it (Retry / Cancel); Cancel, and
; a silent run that finds it running, end the installer or uninstaller with exit code 2 and nothing
; changed. A running Notara holds the mutex "Local\Notara <its folder in lower case, / for \>".
!macro WAIT_UNTIL_NOTARA_CLOSED
    StrCpy $R1 ""
    StrCpy $R2 0
    ${Do}
        StrCpy $R3 "$INSTDIR" 1 $R2
        ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
        ${IfThen} $R3 == "\" ${|} StrCpy $R3 "/" ${|}
        StrCpy $R1 "$R1$R3"
        IntOp $R2 $R2 + 1
    ${Loop}
    ; CharLower lowers the text in place: the buffer goes in from $R1 and comes back into it.
    System::Call 'user32::CharLowerW(w R1 R1)'
    ${Do}
        ; SYNCHRONIZE access is all an open needs; no mutex means no Notara there.
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\Notara $R1") p .R4'
        ${If} $R4 == 0
            ${ExitDo}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p R4)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(notaraRunning)" /SD IDCANCEL IDRETRY +3
        SetErrorLevel 2
        Quit
    ${Loop}
!macroend

; Runs the uninstaller of an earlier installation in FOLDER and waits for it: each uninstaller removes
; exactly the files its own version installed and never the notes, so nothing the new version no
; longer ships is left behind. The uninstaller cannot remove itself while it runs in place.
!macro REMOVE_EARLIER_INSTALLATION FOLDER
    ${If} ${FileExists} "${FOLDER}\uninstall.exe"
        ExecWait '"${FOLDER}\uninstall.exe" /S _?=${FOLDER}'
        Delete "${FOLDER}\uninstall.exe"
        RMDir "${FOLDER}"
    ${EndIf}
!macroend

Function .onInit
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Section "Notara"
    !insertmacro WAIT_UNTIL_NOTARA_CLOSED
    ; The installation the uninstall entry names may be in another folder than this one.
    ReadRegStr $R5 HKCU "Software\Notara" "InstallDir"
    ${If} $R5 != ""
    ${AndIf} $R5 != $INSTDIR
        !insertmacro REMOVE_EARLIER_INSTALLATION "$R5"
    ${EndIf}
    !insertmacro REMOVE_EARLIER_INSTALLATION "$INSTDIR"

    SetOutPath "$INSTDIR"
    ; The program, its libraries, plugins and licence texts, as staged.
    File /r "${STAGE}/*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Notara.lnk" "$INSTDIR\notara.exe"

    WriteRegStr HKCU "Software\Notara" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Notara"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\notara.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLUpdateInfo" "${WEBSITE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
SectionEnd

Function un.onInit
    !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Uninstall"
    !insertmacro WAIT_UNTIL_NOTARA_CLOSED
    ; Only what this version's installer put here goes: the listed files and folders, never the
    ; notes, which live in another folder. A folder that still holds anything else stays.
    !include "${STAGE_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Notara.lnk"
    ; A newer installer that runs this uninstaller writes both keys again afterwards.
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Notara"
SectionEnd
