; Windows installer of Cinelle, built by scripts/release:
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.6.1 -DX64_SCR=... -DX86_SCR=... -DOUTFILE=... installer/cinelle.nsi
; -DAMD64 builds the same installer as a 64-bit program; the tests run that one, because 32-bit code cannot
; run on the build machine. The shipped installer is the 32-bit one: it has to start on 32-bit Windows too.
;
; Installs Cinelle.scr into the system folder, where the Display control panel looks for screen savers: the
; x64 build into the 64-bit System32 on 64-bit Windows, the x86 build on 32-bit Windows. Beside it the
; settings file Cinelle.ini, which the local Users group may modify: users are no administrators, and the
; settings dialog and the saver write that file.
;
; Command line:
;   /S                 silent
;   /SETSAVER          make Cinelle the current screen saver (checked on the components page; a silent
;                      install leaves the current screen saver alone without it)
; Uninstaller:
;   /S                 silent
;   /REMOVESETTINGS    delete Cinelle.ini too (an option on the uninstaller's components page; kept otherwise)

Unicode true
!ifdef AMD64
  Target amd64-unicode
!endif

!macro RequireDefine name
  !ifndef ${name}
    !error "define ${name} (scripts/release does)"
  !endif
!macroend
!insertmacro RequireDefine VERSION
!insertmacro RequireDefine X64_SCR
!insertmacro RequireDefine X86_SCR
!insertmacro RequireDefine OUTFILE

!define PRODUCT "Cinelle"
!define SAVER_FILE "Cinelle.scr"
!define SETTINGS_FILE "Cinelle.ini"
!define UNINSTALLER "Uninstall.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Cinelle"
!define DESKTOP_KEY "Control Panel\Desktop"
; The local Users group by its well-known SID: its name is translated on non-English Windows.
!define USERS_SID "*S-1-5-32-545"

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show
; The folder of the uninstaller; .onInit picks the 64-bit Program Files on 64-bit Windows.
InstallDir "$PROGRAMFILES\${PRODUCT}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "Cinelle developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Cinelle developers"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the fallback; Windows with a Japanese user interface gets the Japanese texts.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString SecSaverName ${LANG_ENGLISH} "Cinelle screen saver"
LangString SecSaverName ${LANG_JAPANESE} "Cinelle スクリーンセーバー"
LangString SecSaverDesc ${LANG_ENGLISH} "Cinelle.scr in the Windows system folder, and its settings file Cinelle.ini that every user may change."
LangString SecSaverDesc ${LANG_JAPANESE} "Windows のシステムフォルダーに Cinelle.scr と、すべてのユーザーが変更できる設定ファイル Cinelle.ini を置きます。"
LangString SecSetSaverName ${LANG_ENGLISH} "Use Cinelle as my screen saver"
LangString SecSetSaverName ${LANG_JAPANESE} "Cinelle を現在のスクリーンセーバーにする"
LangString SecSetSaverDesc ${LANG_ENGLISH} "Choose Cinelle as the screen saver of the current user. The wait time is set in the screen saver settings of Windows."
LangString SecSetSaverDesc ${LANG_JAPANESE} "現在のユーザーのスクリーンセーバーに Cinelle を選びます。待ち時間は Windows のスクリーンセーバーの設定で決めます。"
LangString SecUnSaverName ${LANG_ENGLISH} "Cinelle screen saver"
LangString SecUnSaverName ${LANG_JAPANESE} "Cinelle スクリーンセーバー"
LangString SecUnSaverDesc ${LANG_ENGLISH} "Remove Cinelle.scr and its entry in the list of installed programs."
LangString SecUnSaverDesc ${LANG_JAPANESE} "Cinelle.scr とインストール済みプログラムの一覧の項目を削除します。"
LangString SecUnSettingsName ${LANG_ENGLISH} "Settings of all users (Cinelle.ini)"
LangString SecUnSettingsName ${LANG_JAPANESE} "全ユーザーの設定 (Cinelle.ini)"
LangString SecUnSettingsDesc ${LANG_ENGLISH} "Also delete the settings file. Leave this unchecked to keep the settings for a later installation."
LangString SecUnSettingsDesc ${LANG_JAPANESE} "設定ファイルも削除します。チェックしなければ、次にインストールするときのために設定を残します。"
LangString MsgNotAdmin ${LANG_ENGLISH} "Installing Cinelle needs administrator rights: it writes into the Windows system folder."
LangString MsgNotAdmin ${LANG_JAPANESE} "Cinelle のインストールには管理者の権限が必要です (Windows のシステムフォルダーに書き込むため)。"
LangString MsgNoRights ${LANG_ENGLISH} "The local Users group could not be given the right to change $SYSDIR\${SETTINGS_FILE} (icacls ended with $0). Until an administrator grants it, only administrators can save Cinelle's settings."
LangString MsgNoRights ${LANG_JAPANESE} "$SYSDIR\${SETTINGS_FILE} を変更する権限を Users グループに与えられませんでした (icacls の終了コード $0)。管理者が権限を与えるまで、Cinelle の設定を保存できるのは管理者だけです。"
LangString MsgNoSettings ${LANG_ENGLISH} "Could not create $SYSDIR\${SETTINGS_FILE}."
LangString MsgNoSettings ${LANG_JAPANESE} "$SYSDIR\${SETTINGS_FILE} を作成できませんでした。"

; Every section works on the real system folder and the native registry view. Redirection is a setting of
; the thread, and sections run on a thread of their own, so each section sets it.
!macro NativeView
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    SetRegView 64
  ${EndIf}
!macroend

Section "$(SecSaverName)" SecSaver
  SectionIn RO
  !insertmacro NativeView
  SetOutPath "$SYSDIR"
  ${If} ${RunningX64}
    File "/oname=${SAVER_FILE}" "${X64_SCR}"
  ${Else}
    File "/oname=${SAVER_FILE}" "${X86_SCR}"
  ${EndIf}

  ; An existing settings file holds every user's settings: it is kept as it is.
  ${IfNot} ${FileExists} "$SYSDIR\${SETTINGS_FILE}"
    ClearErrors
    FileOpen $0 "$SYSDIR\${SETTINGS_FILE}" w
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(MsgNoSettings)" /SD IDOK
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$SYSDIR\${SETTINGS_FILE}" /grant ${USERS_SID}:M'
  Pop $0
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(MsgNoRights)" /SD IDOK
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Cinelle developers"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$SYSDIR\${SAVER_FILE},0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$SYSDIR" "/M=${SAVER_FILE} /S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(SecSetSaverName)" SecSetSaver
  !insertmacro NativeView
  ; The screen saver this one replaces comes back when Cinelle is uninstalled.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  Call IsCinelle
  Pop $1
  ${If} $0 != ""
  ${AndIf} $1 == 0
    WriteRegStr HKLM "${UNINST_KEY}" "PreviousScreenSaver" $0
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\${SAVER_FILE}"
SectionEnd

Section "un.$(SecUnSaverName)" SecUnSaver
  SectionIn RO
  !insertmacro NativeView
  ; The current user's screen saver goes back to the one the installer replaced, or to none, but only while
  ; it is still Cinelle: a choice made since then is the user's.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  Call un.IsCinelle
  Pop $1
  ${If} $1 == 1
    ReadRegStr $2 HKLM "${UNINST_KEY}" "PreviousScreenSaver"
    ${If} $2 != ""
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}
  Delete "$SYSDIR\${SAVER_FILE}"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd

Section /o "un.$(SecUnSettingsName)" SecUnSettings
  !insertmacro NativeView
  Delete "$SYSDIR\${SETTINGS_FILE}"
SectionEnd

; The uninstaller's own folder goes last: its absence says the uninstalling is done.
Section "-un.Uninstaller"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecSaver} "$(SecSaverDesc)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecSetSaver} "$(SecSetSaverDesc)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSaver} "$(SecUnSaverDesc)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} "$(SecUnSettingsDesc)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

; Pushes 1 when the screen-saver path in $0 names the installed Cinelle.scr (in its long or short form),
; else 0. Needs the installed file, so it runs before the uninstaller deletes it.
!macro IsCinelleBody
  Push $R0
  Push $R1
  Push $R2
  StrCpy $R2 0
  ExpandEnvStrings $R0 $0
  ${If} $R0 != ""
  ${AndIf} ${FileExists} $R0
    GetFullPathName /SHORT $R0 $R0
    GetFullPathName /SHORT $R1 "$SYSDIR\${SAVER_FILE}"
    ${If} $R0 != ""
    ${AndIf} $R0 == $R1
      StrCpy $R2 1
    ${EndIf}
  ${EndIf}
  StrCpy $R0 $R2
  Pop $R2
  Pop $R1
  Exch $R0
!macroend
Function IsCinelle
  !insertmacro IsCinelleBody
FunctionEnd
Function un.IsCinelle
  !insertmacro IsCinelleBody
FunctionEnd

!macro RequireAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(MsgNotAdmin)" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro RequireAdmin
  ${If} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SETSAVER" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecSetSaver}
  ${ElseIf} ${Silent}
    !insertmacro UnselectSection ${SecSetSaver}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro RequireAdmin
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnSettings}
  ${EndIf}
FunctionEnd
