; The Windows installer of Notara, built by scripts/package-windows.sh:
;   makensis -DVERSION=<x.y.z> -DSTAGE=<folder with notara.exe and its files> -DOUTFILE=<setup.exe> notara.nsi
; A per-user installation (no administrator rights) into %LOCALAPPDATA%\Programs\Notara. The notes live
; elsewhere (%LOCALAPPDATA%\Notara, or the folder the user chose) and the uninstaller never touches them.
; A 64-bit installer for a 64-bit program (and one that 64-bit-only Wine can run).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

Name "Notara"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Notara"
InstallDirRegKey HKCU "Software\Notara" "InstallDir"
BrandingText "Notara ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Notara"
VIAddVersionKey /LANG=0 "FileDescription" "Notara installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Notara"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Notara"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\notara.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Korean"

Function .onInit
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Section "Notara"
    SetOutPath "$INSTDIR"
    ; The program, its libraries, plugins and licence texts, as staged.
    File /r "${STAGE}/*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Notara.lnk" "$INSTDIR\notara.exe"

    WriteRegStr HKCU "Software\Notara" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Notara"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\notara.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
SectionEnd

Section "Uninstall"
    ; Only what the installer put here goes: the listed files and folders, never the notes, which
    ; live in another folder.
    !include "${STAGE_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Notara.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Notara"
SectionEnd
