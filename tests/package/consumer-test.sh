#!/usr/bin/env bash
# The installed CMake package as another project uses it: install into a
# temporary prefix, build a consumer (it generates and compiles), build again
# (nothing runs), add a method to the project file, build again (it generates
# anew and the new identifier is in the header).
#   consumer-test.sh BUILD_DIR SOURCE_DIR CXX
set -euo pipefail
build=$1 source=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "consumer test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" --component gen >/dev/null
for f in MorvalenConfig.cmake MorvalenConfigVersion.cmake; do
  [ -f "$work/prefix/lib/cmake/Morvalen/$f" ] || fail "lib/cmake/Morvalen/$f is not installed"
done

project() {  # the project file, with the methods given
  printf '[General]\r\nServer=Chat\r\nFullPathInclude=out\\Include\r\n'
  printf 'FullPathSource=out\\Source\r\nFullPathInterface=out\\Interface\r\n\r\n[Methods]\r\n'
  for method in "$@"; do printf 'Name=%s\r\nParameters=int n\r\n' "$method"; done
  printf '\r\n[Events]\r\nName=Joined\r\nParameters=const char* nick\r\n'
}
cp -r "$source/tests/package/consumer" "$work/consumer"
project Join Leave >"$work/consumer/Chat.pid"

cmake -S "$work/consumer" -B "$work/build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DFRAMEWORK_DIR="$source/tests/framework" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure failed"; }
build() {
  cmake --build "$work/build" >"$work/$1.log" 2>&1 || { cat "$work/$1.log"; fail "$1 build failed"; }
}

build first
grep -q "Generating the sources of Chat.pid" "$work/first.log" || fail "the first build generated nothing"
[ -f "$work/build/libchat.a" ] || fail "no library"
[ "$(wc -l <"$work/build/outputs.txt")" -eq 9 ] || fail "OUTPUTS does not hold nine paths"
while read -r path; do
  [ -e "$path" ] || fail "$path is listed but missing"
done <"$work/build/outputs.txt"
grep -qx "$work/build/out/Source/StdAfx.h" "$work/build/outputs.txt" || fail "StdAfx.h is not listed"

build second
if grep -E "Generating|Building|Linking" "$work/second.log"; then
  fail "the second build ran something"
fi

project Join Ping Leave >"$work/consumer/Chat.pid"
build third
grep -q "Generating the sources of Chat.pid" "$work/third.log" || fail "the edit generated nothing"
grep -q "ID_PING" "$work/build/out/Include/VarnokChat.h" || fail "ID_PING is not in the header"

build fourth
if grep -E "Generating|Building|Linking" "$work/fourth.log"; then
  fail "the build after the edit's build ran something"
fi
echo "consumer test: ok"
