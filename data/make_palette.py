#!/usr/bin/env python3
"""Writes tessik.xpl: 256 colours from black through purple, red and orange to pale yellow, with
lightness rising steadily so that louder cells always look brighter (an "inferno"-style map, here
from a degree-6 polynomial fit per channel). Layout: 256 red bytes, 256 green bytes, 256 blue bytes."""
import sys

C = [
    (0.0002189403691192265, 0.001651004631001012, -0.01948089843709184),
    (0.1065134194856116, 0.5639564367884091, 3.932712388889277),
    (11.60249308247187, -3.972853965665698, -15.9423941062914),
    (-41.70399613139459, 17.43639888205313, 44.35414519872813),
    (77.162935699427, -33.40235894210092, -81.80730925738993),
    (-71.31942824499214, 32.62606426397723, 73.20951985803202),
    (25.13112622477341, -12.24266895238567, -23.07032500287172),
]


def colour(t):
    out = []
    for ch in range(3):
        v = 0.0
        for c in reversed(C):
            v = v * t + c[ch]
        out.append(max(0, min(255, round(v * 255))))
    return out


planes = [[], [], []]
for i in range(256):
    rgb = [0, 0, 0] if i == 0 else colour(i / 255)
    for ch in range(3):
        planes[ch].append(rgb[ch])
data = bytes(planes[0] + planes[1] + planes[2])
assert len(data) == 768
with open(sys.argv[1] if len(sys.argv) > 1 else "tessik.xpl", "wb") as f:
    f.write(data)
