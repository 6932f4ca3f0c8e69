#!/usr/bin/env python3
"""UTF-8 on standard input, written on standard output in a Windows code page, as twaddle.exe
writes its text into a pipe or a file: each character that the code page lacks is one '?',
and where the code page lacks any of the menu box's six characters the box is drawn with
+ - |. The text holds no box character but the menu's.

Usage: in_code_page.py CODE_PAGE   (437, 850, 866, 1252...; 65001 leaves the text as it is)
"""
import sys

BOX = {"╔": "+", "═": "-", "╗": "+", "║": "|", "╚": "+", "╝": "+"}

code_page = sys.argv[1]
text = sys.stdin.buffer.read().decode("utf-8")
if code_page == "65001":
    sys.stdout.buffer.write(text.encode("utf-8"))
    sys.exit(0)
encoding = "cp" + code_page
try:
    "".join(BOX).encode(encoding)
except UnicodeEncodeError:
    text = "".join(BOX.get(c, c) for c in text)
sys.stdout.buffer.write(text.encode(encoding, errors="replace"))
