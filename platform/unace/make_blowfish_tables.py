#!/usr/bin/env python3
"""Writes AceBlowfishTables.cpp: Blowfish's initial P-array and S-boxes, the fractional hexadecimal digits
of pi in order, computed here with Machin's formula in exact integer arithmetic."""
import sys

P_WORDS = 18
S_WORDS = 4 * 256


def atan_of_inverse(x, one):
    """atan(1/x) scaled by `one`, by its alternating series."""
    total = term = one // x
    n = 1
    while term:
        term //= x * x
        total += (-1) ** n * (term // (2 * n + 1))
        n += 1
    return total


def pi_fraction_words(count):
    guard = 64
    one = 1 << (32 * count + guard)
    pi = 16 * atan_of_inverse(5, one) - 4 * atan_of_inverse(239, one)
    fraction = (pi - 3 * one) >> guard
    return [(fraction >> (32 * (count - 1 - i))) & 0xFFFFFFFF for i in range(count)]


def rows(words, indent):
    lines = (", ".join(f"0x{w:08X}" for w in words[i:i + 6]) for i in range(0, len(words), 6))
    return "\n".join(" " * indent + line + "," for line in lines)


def main():
    words = pi_fraction_words(P_WORDS + S_WORDS)
    assert words[0] == 0x243F6A88 and words[1] == 0x85A308D3 and words[-1] == 0x3AC372E6
    p, s = words[:P_WORDS], words[P_WORDS:]
    boxes = ",\n".join("    {{\n" + rows(s[256 * i:256 * (i + 1)], 8) + "\n    }}" for i in range(4))
    sys.stdout.write(f"""// Blowfish's initial state, the fractional hexadecimal digits of pi: the P-array, then the four S-boxes.
// Written by make_blowfish_tables.py; do not edit.
#include "platform/unace/AceBlowfish.h"

namespace zud::unace {{

const std::array<uint32_t, kBlowfishRounds + 2> kBlowfishInitialP = {{
{rows(p, 4)}
}};

const BlowfishSBoxes kBlowfishInitialS = {{{{
{boxes}
}}}};

}}  // namespace zud::unace
""")


if __name__ == "__main__":
    main()
