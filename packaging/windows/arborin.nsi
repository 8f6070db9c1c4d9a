; The 64-bit installer of Arborin for Windows, built on any system by makensis:
;   makensis -DVERSION=0.1.0 -DPROGRAM=path/to/arborin.exe -DCLI=path/to/arborin-cli.exe
;            -DOUTFILE=arborin-setup.exe arborin.nsi
; Installs arborin.exe into Program Files with a Start-menu entry and an uninstaller that
; Windows lists under installed programs. /S installs and uninstalls without a question.
; Arborin needs Windows 10 version 1607 (build 14393) or later: on an older Windows the
; installer says so and installs nothing (exit code 2).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION | PROGRAM | OUTFILE
  !error "VERSION, PROGRAM and OUTFILE must be defined"
!endif

!include "LogicLib.nsh"
!include "WinVer.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Arborin"

Name "Arborin"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Arborin"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Arborin"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Arborin installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The Arborin developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  ${IfNot} ${AtLeastWin10}
  ${OrIfNot} ${AtLeastBuild} 14393
    MessageBox MB_OK|MB_ICONSTOP "Arborin needs Windows 10 version 1607 or later, and this \
      Windows is older. Nothing was installed." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Arborin"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=arborin.exe" "${PROGRAM}"
  File "/oname=arborin-cli.exe" "${CLI}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; One entry for all users; the program reads %LOCALAPPDATA% itself, so that each user's
  ; archives go to a folder of their own (never Program Files, which a user cannot write,
  ; nor a folder all users share), and its lists open in the user's own folder.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Arborin.lnk" "$INSTDIR\arborin.exe" \
    '--data-dir "%LOCALAPPDATA%\Arborin"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Arborin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Arborin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\arborin.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only what the installer put there: each user's archives stay, and the user is told where.
  Delete "$SMPROGRAMS\Arborin.lnk"
  Delete "$INSTDIR\arborin.exe"
  Delete "$INSTDIR\arborin-cli.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DetailPrint "Your archives were kept in %LOCALAPPDATA%\Arborin."
  MessageBox MB_OK|MB_ICONINFORMATION "Arborin has been removed. Your archives were kept: each \
    user's are in the folder %LOCALAPPDATA%\Arborin. Delete it yourself when you no longer \
    need them." /SD IDOK
SectionEnd
