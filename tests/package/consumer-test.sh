#!/usr/bin/env bash
# The installed CMake package as another project uses it: install into a
# temporary prefix, build a consumer with the given generator, and check what
# its user sees in one scenario: the exit status, the files, and what each
# build runs.
#   consumer-test.sh BUILD_DIR SOURCE_DIR CXX GENERATOR SCENARIO
# SCENARIO is one of: one-project shared-directory one-target edit deleted
# generator clean exported renamed.
set -euo pipefail
build=$1 source=$2 cxx=$3 generator=$4 scenario=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "consumer test ($generator, $scenario): $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" --component gen >/dev/null
gen=$work/prefix/bin/morvalen-gen
for f in MorvalenConfig.cmake MorvalenConfigVersion.cmake; do
  [ -f "$work/prefix/lib/cmake/Morvalen/$f" ] || fail "lib/cmake/Morvalen/$f is not installed"
done

project() {  # SERVER DIRECTORY METHOD...: a project file writing into DIRECTORY
  local server=$1 dir=$2
  shift 2
  printf '[General]\r\nServer=%s\r\nFullPathInclude=%s\\Include\r\n' "$server" "$dir"
  printf 'FullPathSource=%s\\Source\r\nFullPathInterface=%s\\Interface\r\n\r\n[Methods]\r\n' "$dir" "$dir"
  for method in "$@"; do printf 'Name=%s\r\nParameters=int n\r\n' "$method"; done
  printf '\r\n[Events]\r\nName=Joined\r\nParameters=const char* nick\r\n'
}
src=$work/consumer
bin=$work/build
cp -r "$source/tests/package/consumer" "$src"
project Chat out Join Leave >"$src/Chat.pid"

configure() {  # LIBRARIES [more cmake arguments]
  local libraries=$1
  shift
  cmake -G "$generator" -S "$src" -B "$bin" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DFRAMEWORK_DIR="$source/tests/framework" \
    -DLIBRARIES="$libraries" "$@" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configure failed"; }
}
build() {  # NAME [more arguments]: a build that must succeed, logged in NAME.log
  local name=$1
  shift
  cmake --build "$bin" -j4 "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; fail "the $name build failed"; }
}
ran() {  # NAME: what the build NAME ran
  grep -E "Generating|Building|Linking" "$work/$1.log" || true
}
runs_nothing() {  # NAME
  build "$1"
  [ -z "$(ran "$1")" ] || { cat "$work/$1.log"; fail "the $1 build ran something"; }
}
ran_object() {  # NAME SOURCE: the build NAME compiled SOURCE
  grep -q "Building CXX object .*/$2\.o" "$work/$1.log"
}
listed() {  # STEM: what OUTPUTS holds for the project STEM.pid
  cat "$bin/$1-outputs.txt"
}
lists_what_exists() {  # STEM [ROOT]: OUTPUTS is what --list says, and each file exists
  local root=${2:-$bin}
  diff <("$gen" --list --host-paths --output-root "$root" -- "$src/$1.pid" | tr -d '\r') \
    <(listed "$1") >&2 || fail "OUTPUTS of $1 is not what --list says"
  while IFS= read -r path; do
    [ -e "$path" ] || fail "$path is listed but missing"
  done < <(listed "$1")
}
no_warning() {  # LOG
  if grep -n "Warning" "$work/$1"; then fail "$1 has a warning"; fi
}

case $scenario in
one-project)
  configure chat=Chat.pid
  no_warning configure.log
  build first
  grep -q "Generating the sources of Chat.pid" "$work/first.log" || fail "the first build generated nothing"
  for lib in libchat.a libuser.a; do [ -f "$bin/$lib" ] || fail "no $lib"; done
  lists_what_exists Chat
  # Written inside the build tree only.
  [ "$(find "$src" -newer "$src/Chat.pid" | wc -l)" -eq 0 ] || fail "files were written into the source tree"
  runs_nothing second
  ;;
shared-directory)
  # Two services writing into one directory, each its own library.
  project Echo out Ping >"$src/Echo.pid"
  configure "chat=Chat.pid;echo=Echo.pid"
  no_warning configure.log
  build first
  for lib in libchat.a libecho.a; do [ -f "$bin/$lib" ] || fail "no $lib"; done
  lists_what_exists Chat
  lists_what_exists Echo
  runs_nothing second
  # Configuring again with both sets on disk: neither is taken as stale.
  configure "chat=Chat.pid;echo=Echo.pid"
  no_warning configure.log
  runs_nothing third
  ;;
one-target)
  project Echo echo Ping >"$src/Echo.pid"
  configure "services=Chat.pid,Echo.pid"
  build first
  objects=$(ar t "$bin/libservices.a")
  for o in GVarnokChatServer.cpp.o GVarnokEchoServer.cpp.o; do
    grep -qx "$o" <<<"$objects" || fail "$o is not in libservices.a: $objects"
  done
  lists_what_exists Chat
  lists_what_exists Echo
  runs_nothing second
  ;;
edit)
  configure chat=Chat.pid
  build first
  runs_nothing second
  sleep 1  # a later time than the first build's files, on any file system
  project Chat out Join Ping Leave >"$src/Chat.pid"
  build third
  grep -q "Generating the sources of Chat.pid" "$work/third.log" || fail "the edit generated nothing"
  grep -q "ID_PING" "$bin/out/Include/VarnokChat.h" || fail "ID_PING is not in the header"
  ran_object third uses.cpp || fail "uses.cpp, which includes the header, was not compiled again"
  ran_object third GVarnokChatServer.cpp || fail "the server dispatcher was not compiled again"
  for unchanged in alone.cpp StdAfx.cpp; do
    if ran_object third "$unchanged"; then fail "$unchanged was compiled again"; fi
  done
  lists_what_exists Chat
  runs_nothing fourth
  ;;
deleted)
  configure chat=Chat.pid
  build first
  rm "$bin/out/Source/GVarnokChatClient.cpp" "$bin/out/Source/stdafx.h" "$bin/out/Include/VarnokChat.h"
  build second
  lists_what_exists Chat
  [ -f "$bin/out/Source/stdafx.h" ] || fail "stdafx.h is not written again"
  ran_object second GVarnokChatClient.cpp || fail "the written GVarnokChatClient.cpp was not compiled"
  runs_nothing third
  ;;
generator)
  configure chat=Chat.pid
  build first
  sleep 1
  touch "$gen"
  build second
  grep -q "Generating the sources of Chat.pid" "$work/second.log" || fail "a new generator generated nothing"
  # The same files again: they keep their times.
  if ran_object second GVarnokChatServer.cpp; then fail "unchanged files were compiled again"; fi
  runs_nothing third
  ;;
clean)
  # Echo writes into the source tree of the consumer: that is the user's.
  mkdir "$src/kept"
  project Echo out Ping >"$src/Echo.pid"
  configure "chat=Chat.pid;echo=Echo.pid@$src/kept"
  build first
  lists_what_exists Echo "$src/kept"
  build clean --target clean
  while IFS= read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then fail "clean left $path"; fi
  done < <(listed Chat)
  for written in stdafx.h stdafx.cpp; do
    [ ! -e "$bin/out/Source/$written" ] || fail "clean left the written $written"
  done
  while IFS= read -r path; do
    [ -e "$path" ] || fail "clean removed $path, outside the build tree"
  done < <(listed Echo)
  build again
  lists_what_exists Chat
  [ -f "$bin/libecho.a" ] || fail "no library after clean"
  runs_nothing after
  ;;
exported)
  configure chat=Chat.pid -DEXPORT=ON
  build first
  cmake --install "$bin" --prefix "$work/chat" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "the consumer cannot be installed"; }
  [ -f "$work/chat/lib/libchat.a" ] || fail "libchat.a is not installed"
  if grep -rq "$bin" "$work/chat/lib/cmake/Chat"; then fail "the export names the build tree"; fi
  cmake -G "$generator" -S "$source/tests/package/second" -B "$work/second" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$work/chat" >"$work/second.log" 2>&1 ||
    { cat "$work/second.log"; fail "the second consumer cannot find Chat"; }
  cmake --build "$work/second" >>"$work/second.log" 2>&1 ||
    { cat "$work/second.log"; fail "the second consumer does not build"; }
  ;;
renamed)
  configure chat=Chat.pid
  build first
  # The server is renamed in its project file, which keeps its name.
  project Talk out Join Leave >"$src/Chat.pid"
  build second
  grep -q "Warning" "$work/second.log" || { cat "$work/second.log"; fail "the rename gave no warning"; }
  for left in out/Include/VarnokChat.h out/Source/GVarnokChatServer.cpp out/Interface/Chat.pid; do
    grep -q "$bin/$left" "$work/second.log" || fail "the warning does not name $left"
    [ -e "$bin/$left" ] || fail "$left was deleted"
  done
  [ -f "$bin/out/Include/VarnokTalk.h" ] || fail "VarnokTalk.h is not written"
  lists_what_exists Chat
  ;;
*)
  fail "no such scenario"
  ;;
esac
echo "consumer test ($generator, $scenario): ok"
