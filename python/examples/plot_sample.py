#!/usr/bin/env python3
"""Plots the temperature picture of a radiometric image file with a colour bar, and the
temperature profile along a line across its middle, into a PNG.

usage: plot_sample.py SAMPLE [OUT.png]     (OUT.png: sample_plot.png by default)

A sample file: build/tools/make_sample/make_sample out/sample.jpg
"""
import sys

if len(sys.argv) not in (2, 3):
    sys.exit(__doc__)
sample = sys.argv[1]
out = sys.argv[2] if len(sys.argv) == 3 else "sample_plot.png"

# The lines of the README.
import matplotlib; matplotlib.use("Agg")  # noqa: E402,E702 - a PNG, no display
import matplotlib.pyplot as plt  # noqa: E402
import irtemp  # noqa: E402

with irtemp.open(sample) as f:
    t = f.temperatures()  # degrees C, float32 (120, 160); NaN where there is no object temperature
    row = f.profile(irtemp.Line(10, 30, 120, 115))  # x, y, distance, temperature of each pixel
fig, (top, bottom) = plt.subplots(2, 1, figsize=(6, 7), height_ratios=[3, 1], layout="constrained")
fig.colorbar(top.imshow(t, cmap="inferno"), ax=top, label="°C")
top.plot(row.x, row.y, color="cyan", linewidth=0.8)
bottom.plot(row.distance, row.temperature, color="tab:red")
bottom.set(xlabel="distance (pixels)", ylabel="°C", title="line 10,30 to 120,115")
fig.savefig(out, dpi=100)
print(out)
