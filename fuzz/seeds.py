#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into corpus/<target>/ (kept in the repository;
the fuzz runs add what they find beside these).

The other targets read their input through libFuzzer's FuzzedDataProvider: strings from the
front (a backslash and another character end one), numbers and choices from the back, last
byte first."""
import os
import struct
import sys


def header(fields, count, extra=b"", record_length=None):
    length = 32 + 32 * len(fields) + 1 + len(extra)
    rec = 1 + sum(w for _, _, w, _ in fields) if record_length is None else record_length
    h = bytes([0x03, 126, 12, 15]) + struct.pack("<IHH", count, length, rec) + bytes(17) + b"\x02" + bytes(2)
    for name, typ, width, dec in fields:
        h += name.encode().ljust(11, b"\0") + typ.encode() + bytes(4)
        h += bytes([width & 0xFF, (width >> 8) if typ == "C" else dec]) + bytes(14)
    return h + b"\r" + extra


def record(values, deleted=False):
    return (b"*" if deleted else b" ") + b"".join(values)


GOODS = [("NOME", "C", 10, 0), ("QTDE", "N", 5, 0), ("PRECO", "N", 7, 2), ("DATA", "D", 8, 0), ("OK", "L", 1, 0)]
ROWS = [
    record([b"ACUCAR    ", b"   12", b"   4.50", b"20261215", b"T"]),
    record([b"CAFE      ", b"   -3", b"  12.99", b"        ", b"F"], deleted=True),
    record([b"\x80\x87\x90     ", b"     ", b"  -0.01", b"20000229", b"?"]),
]

seeds = {
    "goods.dbf": header(GOODS, 3) + b"".join(ROWS) + b"\x1a",
    "empty.dbf": header(GOODS, 0) + b"\x1a",
    "torn-tail.dbf": header(GOODS, 3) + ROWS[0] + ROWS[1] + ROWS[2][:9],
    "count-too-large.dbf": header(GOODS, 9) + ROWS[0] + b"\x1a",
    "no-end-marker.dbf": header(GOODS, 2) + ROWS[0] + ROWS[1],
    "long-header.dbf": header(GOODS, 1, extra=bytes(263)) + ROWS[0] + b"\x1a",
    "wide-char.dbf": header([("OBS", "C", 300, 0)], 1) + record([b"x" * 300]) + b"\x1a",
    "float-memo.dbf": header([("VALOR", "F", 8, 3), ("NOTA", "M", 10, 0)], 1)
    + record([b"  -1.500", b"         1"]) + b"\x1a",
    "odd-numbers.dbf": header([("N", "N", 6, 0), ("M", "N", 19, 4)], 3)
    + record([b"   inf", b"nan".rjust(19)]) + record([b"1e308 ", b"-1e400".rjust(19)]) + record([b" +12  ", b"  1.5.2".rjust(19)])
    + b"\x1a",
    "record-length-wrong.dbf": header(GOODS, 1, record_length=40) + ROWS[0] + b"\x1a",
    "unterminated.dbf": header(GOODS, 0)[:-1],
}



def provider(front=b"", back=()):
    """Input whose strings are `front` and whose choices, in the order taken, are `back`."""
    return front + bytes(reversed(back))


def text(s):
    return s.replace(b"\\", b"\\\\") + b"\\x"


KEYS = {
    # the overflow of a long CSI number, once a signed-integer overflow
    "csi-long-number": b"\x1b[99999999999999999999~",
    "cursor-and-function-keys": b"\x1b[A\x1b[1;5D\x1bOP\x1b[15~\x1b[[A\x1b[5^\x1b[Z",
    "mouse-sgr-and-x10": b"\x1b[<0;12;5M\x1b[<0;12;5m\x1b[M !!\x1b[<64;999999999;3M",
    "utf8-and-controls": "açÃ€\r\n\t".encode() + b"\x7f\x08\xc3",
    "alt-letters-and-lone-esc": b"\x1bx\x1b\x1b[\x1bO",
}
PICTURES = {
    "money": provider(text(b"99,999.99"), [0]) ,
    "upper": provider(text(b"@!") + text(b"acucar cristal"), [0]),
    "template-text": provider(text(b"99.999-999") + text(b"12345678"), [0]),
    "decimal-comma": provider(text(b"@E 9,999,999.99"), [1, 20, 2, 3]),
    "infinite": provider(text(b"999.99"), [1, 8, 4, 0]),
    "logical-yes": provider(text(b"Y"), [3, 1]),
    "date": provider(text(b"") + b"20261215", [2]),
}


def form(value_front, picture, back_value, keys, row=5, col=10, flags=(0, 0, 0, 0)):
    return provider(value_front + text(picture), list(flags) + back_value + [row, col] + list(keys))


FORMS = {
    "text-overwrite": form(text(b"abc def   "), b"@!", [0], b"xy\x16z\x01\x04\x07\x08\r"),
    "text-template-insert": form(text(b"12.345-678"), b"99.999-999", [0], b"\x169\x13\x13\x14\x19\x1b"),
    "number-money": form(b"", b"99,999.99", [1, 8, 2, 3, 0, 0, 0, 0, 0, 0, 0], b"12,5\r\x05\x18"),
    "date-bad": form(text(b""), b"", [2], b"31022026\r\x1b", flags=(0, 0, 0, 1)),
    "logical": form(b"", b"Y", [3, 1], b"n\x18t\x17"),
    "mouse-on-the-other-field": form(text(b"abc"), b"", [0], b"x\x00\x07\x01y\r"),
}

def fnv1a(data):
    h = 2166136261
    for c in data:
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h


def journal(body, pad=True):
    """A journal file as a station writes it: the first line, the body, padding to 4096 bytes."""
    text = b"estoque-lancamento %d %d\n" % (len(body), fnv1a(body)) + body
    return text + b"\n" * (4096 - len(text)) if pad else text


BOOKING = b"5 12 BAIXA 46 54\n2 3 DEVE 20 53\n1 7 QTDE 20202020203330 20202020203239\nfim\n"
JOURNALS = {
    "booking": journal(BOOKING),
    "booking-body": BOOKING,
    "emptied": b"vazio\n" + b"\n" * 4090,
    "torn": journal(BOOKING)[:60],
    # a whole journal with a field that is not hex: once thrown out of every start-up
    "bad-hex-field": journal(b"1 1 NOME zz zz", pad=False),
    "bad-hex-field-body": b"1 1 NOME zz zz\nfim\n",
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
for target, seeds_of in (("table_reader_fuzz", seeds), ("key_decoder_fuzz", {k: v + b"\0\0" for k, v in KEYS.items()}),
                         ("picture_fuzz", PICTURES), ("field_editor_fuzz", FORMS),
                         ("journal_reader_fuzz", JOURNALS)):
    folder = os.path.join(here, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds_of.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
