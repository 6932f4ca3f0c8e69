#!/bin/sh
# The Windows release ZIP as CPack makes it: one folder holding exactly twaddle.exe, stripped,
# with its icon (16 to 256 pixels), its manifest (Windows 7 to 11, long paths) and its version; README.txt and LICENSE.txt with CRLF line ends; and the
# manual page as HTML; beside it, a SHA-256 file that matches it. The program from it runs.
# Usage: release_zip_test.sh ZIP VERSION EMULATOR...
set -eu
zip=$1
version=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$1"
  exit 1
}
folder="twaddle-$version-win64"
[ "$(basename "$zip")" = "$folder.zip" ] || fail "the ZIP is called $(basename "$zip")"
[ -f "$zip.sha256" ] || fail "no SHA-256 file beside the ZIP"
(cd "$(dirname "$zip")" && sha256sum --check --status "$(basename "$zip").sha256") ||
  fail "the SHA-256 file does not match the ZIP: $(cat "$zip.sha256")"
unzip -q -d "$work" "$zip"
listed=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
want="./$folder/LICENSE.txt ./$folder/README.txt ./$folder/twaddle.exe ./$folder/twaddle.html "
[ "$listed" = "$want" ] || fail "the ZIP holds: $listed"
dir="$work/$folder"
for text in README.txt LICENSE.txt; do
  lines=$(wc -l <"$dir/$text")
  crlf=$(grep -c "$(printf '\r')\$" "$dir/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CRLF"
done
# The README is the user's: how to run the program, /?, the warning; no build commands; and
# ASCII, which Notepad shows right without a mark.
readme="$dir/README.txt"
grep -q -F 'twaddle /?' "$readme" || fail "README.txt does not name /?"
grep -q -F 'offensive words' "$readme" || fail "README.txt does not warn of styles A and B"
grep -q -F '"c n" | .\twaddle' "$readme" || fail "README.txt has no PowerShell pipe"
! grep -q -i -E 'cmake|ctest|clang|debian' "$readme" || fail "README.txt holds build commands"
! LC_ALL=C grep -q '[^ -~[:cntrl:]]' "$readme" || fail "README.txt is not ASCII"
# The manual is Windows's: its version, the box in a <pre> (so that a proportional font keeps
# it whole), cmd's and PowerShell's examples, and nothing of stty or signals.
html="$dir/twaddle.html"
grep -q -F "<title>twaddle $version for Windows</title>" "$html" ||
  fail "twaddle.html is not the manual for Windows $version"
grep -A1 -F '<pre>╔══════════════╗' "$html" | grep -q -x -F '║Type a letter:║' ||
  fail "twaddle.html has not the box in a <pre>"
grep -q -F '"c n" | .\twaddle' "$html" || fail "twaddle.html has no PowerShell pipe"
! grep -q -i -E 'stty|SIGKILL|profile|/usr/games' "$html" || fail "twaddle.html speaks of Linux"
exe="$dir/twaddle.exe"
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q -F .debug; then
  fail "twaddle.exe is not stripped"
fi
resources=$(wrestool -l "$exe")
echo "$resources" | grep -q 'type=group_icon' || fail "twaddle.exe has no icon"
wrestool -x --type=14 -o "$work/twaddle.ico" "$exe"
icons=$(icotool -l "$work/twaddle.ico")
for size in 16 32 48 256; do
  echo "$icons" | grep -q -- "--width=$size --height=$size" || fail "the icon has no $size-pixel image"
done
manifest=$(wrestool -x --raw --type=24 "$exe")
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
  1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  echo "$manifest" | grep -q -F "<supportedOS Id=\"{$os}\"/>" || fail "the manifest lacks $os"
done
echo "$manifest" | grep -q '<longPathAware[^>]*>true</longPathAware>' ||
  fail "the manifest does not take long paths"
strings_of_version=$(wrestool -x --raw --type=16 "$exe" | tr -d '\000')
for field in "ProductNametwaddle" "FileVersion$version" "ProductVersion$version" \
  "CompanyNamethe twaddle authors" "LegalCopyrightCopyright (c) 2026 the twaddle authors"; do
  case $strings_of_version in
  *"$field"*) ;;
  *) fail "the version resource lacks $field" ;;
  esac
done
"$@" "$exe" --version | grep -q -F "twaddle $version" || fail "the program from the ZIP does not run"
printf 'c n' | "$@" "$exe" --seed=1 | grep -q -F 'Do another (y/n)?' ||
  fail "the program from the ZIP tells no story"
echo "the release ZIP holds what it should, and its program runs"
