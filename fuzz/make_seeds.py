#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/: small inputs that each reach a part of the
program the fuzzer would take long to find by itself. Run it from anywhere; it replaces the
seeds it makes and leaves other files alone."""

import math
import pathlib
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

NAN = float("nan")
INF = float("inf")


def state(stack=(0.0, 0.0, 0.0, 0.0), registers=(0.0,) * 10, command_code=36, error_shown=0,
          digit_lift=1, recall_lift=1, sci_mode=0, last_x=0.0, display_digits=9):
    """The 132-byte state file: X Y Z T, R0-R9, five 16-bit flags, LASTx, the digit count."""
    return (struct.pack("<4d", *stack) + struct.pack("<10d", *registers) +
            struct.pack("<5h", command_code, error_shown, digit_lift, recall_lift, sci_mode) +
            struct.pack("<d", last_x) + struct.pack("<h", display_digits))


NORMAL = state(stack=(2.5, -3.0, 1e-5, 12345.678), registers=tuple(range(1, 11)), last_x=7.0)
ZEROS = bytes(132)
NOT_FINITE = state(stack=(NAN, INF, -INF, -NAN), registers=(NAN, INF, -INF, -0.0) * 2 + (NAN, INF),
                   last_x=NAN)
EXTREMES = state(stack=(1.7976931348623157e308, -5e-324, 1e100, -1e-100),
                 registers=(9999999999.0, -1000000000.0, 99999.99999999, 1e10, 1e-10,
                            -1e100, 2.2250738585072014e-308, math.pi, -math.e, 1e308),
                 last_x=-1e308)

# Keys: Backspace 8, Enter 13, Esc 27; an extended key is 0 and its scan code ("\0H" is Up).
EVERY_COMMAND = ("2\r3+4-5*6/30s60c45t.5S.5C1T7m\\2x9X4i l1.3030d1.5D2\r3y100g10n"
                 "3\r4p5\r30r2G1NF5F1.5<90>1.3\r2.3{2.3\r1.3}RUP Z\b")
PROMPTS = "f2E5f9E0[3[+3[-3[*3[/3]3]9Zf\bE\b[\b]\b[+\b[x[+x3f\0H2"
ERRORS = ("0/+0i\0H4mX+0n+1mg+1e300\rx+1e200\r1e200*+1e308\r1e308+\r0[/1+"
          "1e18s+2mS+0\r0y+8m\r.5y+800N+171F+2.5F+1mF")
ENTRY_EDITING = "12.5m\b\b3e12m\r..7e\b5\r1e999\r1e99m9\r99999999999999\r1e\b\b\b7\r"
ENDINGS = "1\r2+\x1b"

KEY_SEEDS = {
    "normal-every-command": NORMAL + EVERY_COMMAND.encode("latin-1"),
    "normal-prompts": NORMAL + PROMPTS.encode("latin-1"),
    "normal-errors": NORMAL + ERRORS.encode("latin-1"),
    "normal-entry-editing": NORMAL + ENTRY_EDITING.encode("latin-1"),
    "normal-exit": NORMAL + ENDINGS.encode("latin-1"),
    "zeros-every-command": ZEROS + EVERY_COMMAND.encode("latin-1"),
    "not-finite-every-command": NOT_FINITE + EVERY_COMMAND.encode("latin-1"),
    "extremes-prompts": EXTREMES + PROMPTS.encode("latin-1"),
    "damaged-digits-keys": state(display_digits=32767, command_code=30000, sci_mode=7,
                                 digit_lift=-1) + b"1\r2+f\bE\b\x1b",
}

STATE_SEEDS = {
    "normal": NORMAL,
    "zeros": ZEROS,
    "not-finite": NOT_FINITE,
    "extremes": EXTREMES,
    "empty": b"",
    "stack-only": NORMAL[:32],
    "cut-in-registers": NORMAL[:60],
    "flags-cut": NORMAL[:117],
    "no-digit-count": NORMAL[:130],
    "long": NORMAL + bytes(range(68)),
    "digits-minus-32768": state(display_digits=-32768),
    "digits-41-sci": state(display_digits=41, sci_mode=1),
    "command-code-30000": state(command_code=30000, error_shown=1, digit_lift=5, recall_lift=-1),
}


def record(character, after_delay=False):
    """One character for the key decoder: flag byte and the character, little-endian."""
    return struct.pack("<BI", 1 if after_delay else 0, character)


def characters(text, after_delay=False):
    """The characters of the text, the first one after the escape delay when asked."""
    return b"".join(record(ord(c), after_delay and i == 0) for i, c in enumerate(text))


DECODER_SEEDS = {
    "characters": characters("a1+\r\n\x7f\x08\t\x00"),
    "alt-keys": characters("\x1bx") + characters("\x1b", True) + characters("\x1b\x1b[A", True),
    "sequences": characters("\x1b[A\x1bOP\x1b[1;5A\x1b[3~\x1b[[A\x1b[99~\x1b[?1;2c"),
    "keypad": characters("\x1bOp\x1bOx\x1bOn\x1bOk\x1bOM\x1b[E\x1b[G"),
    "strings-and-mouse": characters("\x1b]11;rgb:0/0/0\x07\x1bP1$r\x1b\\\x1b[M !!\x1b[<0;1;1M"),
    "paste": characters("\x1b[200~2 3 +\x1b[201~\x1b[200~12"),
    "split-by-delay": characters("\x1b[1") + characters("5~", True),
    "non-ascii": b"".join(record(code) for code in (0x221A, 0x2190, 0xE9, 0x2550, 0x10FFFF)),
}


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


write("fuzz_keys", KEY_SEEDS)
write("fuzz_state_file", STATE_SEEDS)
write("fuzz_key_decoder", DECODER_SEEDS)
