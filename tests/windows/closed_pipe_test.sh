#!/bin/sh
# twaddle.exe writing into a pipe whose reader has gone: "Broken pipe", with status 1, as the
# Linux build says with SIGPIPE ignored; not "Input/output error". 300 turns are far more than
# a pipe holds, so some write meets the closed pipe however soon the reader goes.
# Usage: closed_pipe_test.sh PROGRAM EMULATOR...
set -eu
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
while [ $i -lt 300 ]; do
  printf 'c y'
  i=$((i + 1))
done >"$work/turns"
{
  set +e
  "$@" "$program" --seed=1 <"$work/turns" 2>"$work/err"
  echo $? >"$work/status"
} | :
status=$(cat "$work/status")
err=$(cat "$work/err")
if [ "$status" != 1 ] || [ "$err" != "twaddle: write error: Broken pipe" ]; then
  echo "status $status, and: $err"
  exit 1
fi
echo "a closed pipe is a broken pipe, with status 1"
