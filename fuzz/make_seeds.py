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


def record(value, key_code=False, at_once=False):
    """One input for the key decoder: flag byte and the value, little-endian."""
    return struct.pack("<BI", (1 if key_code else 0) | (2 if at_once else 0), value)


KEY_UP, KEY_BACKSPACE, KEY_F0, KEY_ENTER, KEY_RESIZE = 0o403, 0o407, 0o410, 0o527, 0o632

DECODER_SEEDS = {
    "characters": b"".join(record(ord(c)) for c in "a1+\r\n\x7f\x08\t\x00\x1b"),
    "alt-keys": b"".join([record(27), record(ord("x"), at_once=True), record(27),
                          record(KEY_UP, key_code=True, at_once=True), record(27),
                          record(27, at_once=True)]),
    "key-codes": b"".join(record(code, key_code=True)
                          for code in (KEY_UP, KEY_BACKSPACE, KEY_F0 + 1, KEY_F0 + 12, KEY_ENTER,
                                       KEY_RESIZE)),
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
