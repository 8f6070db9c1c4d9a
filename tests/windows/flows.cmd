@echo off
rem The flows a user meets, through arborin-cli.exe beside this script, in a scratch folder
rem under %TEMP% that is removed again: a tree stored and checked, a redundant file reported
rem and then deleted, a missing one reported, hidden files left alone, a read-only file
rem deleted, a rename in case taken for no change, and a junction in the tree deleted
rem without anything behind it (where junctions can be made).
rem   flows.cmd        ends with 0 when every flow holds, 1 otherwise
setlocal EnableExtensions EnableDelayedExpansion
set "cli=%~dp0arborin-cli.exe"
set "work=%TEMP%\arborin-flows-%RANDOM%%RANDOM%"
set "tree=%work%\DATA"
set "data=%work%\archives"
set "out=%work%\report.txt"
set failures=0
mkdir "%work%"
if not exist "%work%\" exit /b 1

call :example_tree
call :run store 0 "a tree is stored"
if not exist "%data%\DATA.*" call :fail "no archive of DATA in %data%"
call :run check 0 "an unchanged tree matches its archive"

type nul > "%tree%\new.txt"
del "%tree%\B\b2.txt"
call :run check 1 "a redundant and a missing file are differences"
call :expect_file "%tree%\new.txt" "a check without --delete deletes nothing"
call :run "check --delete --yes" 1 "the differences are deleted when asked"
call :expect_no_file "%tree%\new.txt" "the redundant file is deleted"
call :expect_file "%tree%\notes.txt" "a file of the archive stays"
type nul > "%tree%\B\b2.txt"
call :run check 0 "the restored tree matches again"

type nul > "%tree%\hidden.txt"
attrib +h "%tree%\hidden.txt"
type nul > "%tree%\readonly.txt"
attrib +r "%tree%\readonly.txt"
call :run "check --delete --yes" 1 "a read-only redundant file is a difference"
call :expect_no_file "%tree%\readonly.txt" "a read-only redundant file is deleted"
call :expect_file "%tree%\hidden.txt" "a hidden file is never deleted"

ren "%tree%\notes.txt" NOTES.TXT
call :run check 0 "a rename in case is no change"
call :expect_file "%tree%\NOTES.TXT" "a rename in case is never deleted"

call :junction

rd /s /q "%work%"
if %failures%==0 exit /b 0
echo flows: %failures% failed
exit /b 1

rem notes.txt, A with a.txt and the empty X, B with b1.txt and b2.txt.
:example_tree
mkdir "%tree%\A\X" "%tree%\B"
type nul > "%tree%\notes.txt"
type nul > "%tree%\A\a.txt"
type nul > "%tree%\B\b1.txt"
type nul > "%tree%\B\b2.txt"
exit /b 0

rem A junction to a folder outside the tree, made after the tree was stored, is a redundant
rem entry: deleting it leaves the folder it leads to and its files alone.
:junction
mkdir "%work%\outside"
type nul > "%work%\outside\precious.txt"
mklink /J "%tree%\J" "%work%\outside" > nul 2>&1
if not exist "%tree%\J\precious.txt" (
    echo skip   junctions cannot be made here
    if exist "%tree%\J" rd "%tree%\J"
    exit /b 0
)
call :run "check --delete --yes" 1 "a junction in the tree is a difference"
call :expect_no_file "%tree%\J" "the junction is deleted"
call :expect_file "%work%\outside\precious.txt" "nothing behind the junction is deleted"
exit /b 0

rem :run COMMAND EXPECTED-STATUS WHAT: arborin-cli's COMMAND on the tree with the scratch data
rem folder, which must end with EXPECTED-STATUS.
:run
"%cli%" %~1 "%tree%" --data-dir "%data%" > "%out%" 2>&1
set status=%errorlevel%
if "%status%"=="%~2" (
    echo ok     %~3
    exit /b 0
)
call :fail "%~3: arborin-cli %~1 ended with %status%, not %~2"
type "%out%"
exit /b 0

:expect_file
if exist "%~1" (
    echo ok     %~2
    exit /b 0
)
call :fail "%~2: %~1 is missing"
exit /b 0

:expect_no_file
if not exist "%~1" (
    echo ok     %~2
    exit /b 0
)
call :fail "%~2: %~1 is still there"
exit /b 0

:fail
echo FAIL   %~1
set /a failures+=1
exit /b 0
