cmake_minimum_required(VERSION 3.25)
# Runs cmake/CheckLayers.cmake on small trees, each a clean tree plus one file,
# and checks that it refuses the file, naming it, or lets the tree pass.
#   cmake -DCHECK=<path of CheckLayers.cmake> -P CheckLayersTest.cmake

if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp "$ENV{TMPDIR}")
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(tree "${temp}/morvalen-layers-${suffix}")

function(put path text)
  file(WRITE "${tree}/${path}" "${text}\n")
endfunction()

# Something in every layer, each using only what it may, spelled in the ways
# the check must see through, and host headers where they belong.
function(clean_tree)
  file(REMOVE_RECURSE "${tree}")
  put(platform/host/Files.h [[#include <string>]])
  put(platform/host/posix/Files.cpp [[
#include "platform/host/Files.h"
#include <unistd.h>
#  include <sys/wait.h>]])
  put(platform/host/windows/Files.cpp [[
#include "../Files.h"
#include <Windows.h>
#include <io.h>]])
  put(platform/output/Format.h [[
#include "platform/host/Files.h"
#include <climits>
#include <csignal>
#include <cstdio>]])
  put(platform/gui/Dialog.h [[#include <QDialog>]])
  put(model/Wizard.h [[
# include "platform/output/Format.h"
#include "Local.h"]])
  put(model/Local.h [[#include <vector>]])
  # What the generator writes is not what it includes.
  put(generator/Writer.cpp [[
#include "model/Wizard.h"
    Print(out, "#include <unistd.h>\n");
    Print(out, "#include \"ui/x.h\"\n");]])
  put(generator/Writer.h "")
  put(cli/main.cpp [[
#include "generator/Writer.h"
#include "../model/Wizard.h"]])
  put(ui/x.h [[
#include "platform/gui/Dialog.h"
#include <generator/Writer.h>]])
  put(app/Main.cpp [[
#include <ui/x.h>
#include "./../platform/gui/Dialog.h"]])
  put(tests/posix/Child.cpp [[
#include <sys/wait.h>
#include "ui/x.h"]])
  put(tests/support/posix/TempDir.cpp [[#include <dirent.h>]])
  put(bench/Main.cpp [[#include <spawn.h>]])
endfunction()

set(failures "")

# Runs the check on the tree as it is: refuses|accepts, the file it must name.
function(run_check expected path)
  file(REMOVE "${tree}/stamp")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DSTAMP=${tree}/stamp ${ARGN} -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "refuses")
    string(FIND "${err}" "  ${path}: " named)
    if(rc EQUAL 0)
      string(APPEND failures "  not refused: ${what}\n")
    elseif(named EQUAL -1)
      string(APPEND failures "  refused without naming ${path}: ${what}\n${err}\n")
    endif()
  elseif(NOT rc EQUAL 0 OR NOT EXISTS "${tree}/stamp")
    string(APPEND failures "  not accepted: ${what}\n${err}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# check(refuses|accepts <file> <its one line> [arguments for the check]) on
# the clean tree plus that file.
function(check expected path line)
  clean_tree()
  put("${path}" "// a line before\n${line}")
  set(what "${path}: ${line} ${ARGN}")
  run_check(${expected} "${path}" ${ARGN})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

clean_tree()
set(what "the clean tree")
run_check(accepts "")

# An include that runs up, however it is spelled.
check(refuses model/a.cpp [[#include "ui/x.h"]])
check(refuses model/a.cpp [[#  include "ui/x.h"]])
check(refuses model/a.cpp [[  #include  "ui/x.h"]])
check(refuses model/a.cpp [[# include <ui/x.h>]])
check(refuses model/a.cpp [[#include<ui/x.h>]])
check(refuses model/a.cpp [[#include "../ui/x.h"]])
check(refuses model/a.cpp [[#include "./../ui/x.h"]])
check(refuses model/deep/a.cpp [[#include "../../ui/x.h"]])
check(refuses model/a.cpp [[#include "../ui/NotThereYet.h"]])
check(refuses platform/host/posix/a.cpp [[#include "../../output/Format.h"]])
check(refuses platform/output/a.cpp [[#include "platform/gui/Dialog.h"]])
check(refuses platform/gui/a.cpp [[#include "platform/host/Files.h"]])
check(refuses cli/a.cpp [[#include "ui/x.h"]])
check(refuses ui/a.cpp [[#include "cli/main.cpp"]])
check(refuses generator/a.cpp [[#include "tests/posix/Child.cpp"]])
check(refuses platform/Stray.h [[#include <string>]])

# A host's system header outside the folder of that host.
check(refuses model/a.cpp [[#include <unistd.h>]])
check(refuses model/a.cpp [[#  include <sys/stat.h>]])
check(refuses model/posixish/a.cpp [[#include <unistd.h>]])
check(refuses platform/host/a.cpp [[#include <fcntl.h>]])
check(refuses platform/gui/a.cpp [[#include <signal.h>]])
check(refuses tests/cli/a.cpp [[#include <sys/wait.h>]])
check(refuses tests/support/a.cpp [[#include "unistd.h"]])
check(refuses platform/host/posix/a.cpp [[#include <windows.h>]])
check(refuses platform/host/windows/a.cpp [[#include <pthread.h>]])
check(refuses ui/a.cpp [[#include <Windows.h>]])
check(refuses tests/a.cpp [[#include <direct.h>]])

# Off, the host rule lets host headers be; the layers are still checked.
check(accepts model/a.cpp [[#include <unistd.h>]] -DHOST_HEADERS=OFF)
check(refuses model/a.cpp [[#include "../ui/x.h"]] -DHOST_HEADERS=OFF)

# A same-folder name that is a link to another layer's file.
clean_tree()
file(CREATE_LINK ../ui/x.h "${tree}/model/x.h" SYMBOLIC RESULT linked)
if(linked EQUAL 0)
  put(model/b.cpp [[#include "x.h"]])
  set(what "model/b.cpp: #include \"x.h\", x.h a link to ui/x.h")
  run_check(refuses model/b.cpp)
endif()

file(REMOVE_RECURSE "${tree}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
