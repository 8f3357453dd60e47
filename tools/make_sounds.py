#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises the game's fifteen sound effects into data/ as WAV files.

Every sound is built here from sine waves and seeded noise: voices from a harmonic source
shaped by moving formant resonances, instruments from harmonics under envelopes, coins from
short inharmonic clinks. The output is 22,050 Hz mono 16-bit PCM, at most 2 s per file, and the
same on every run (each sound has its own fixed seed).

    python3 tools/make_sounds.py [output folder]      (default: data/ beside this folder)
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi
MAX_SECONDS = 2.0


# ---------------------------------------------------------------------------------------------
# Building blocks


def count(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * count(seconds)


def path(points):
    """A piecewise-linear curve through (time, value) points, flat beyond its ends."""

    def at(t):
        if t <= points[0][0]:
            return points[0][1]
        for (t0, v0), (t1, v1) in zip(points, points[1:]):
            if t <= t1:
                return v0 + (v1 - v0) * (t - t0) / (t1 - t0)
        return points[-1][1]

    return at


def formant_path(*tracks):
    """Formants that move: each track is a list of (time, frequency, bandwidth)."""
    curves = [(path([(t, f) for t, f, _ in tr]), path([(t, b) for t, _, b in tr]))
              for tr in tracks]
    return lambda t: [(f(t), b(t)) for f, b in curves]


def resonance(f, centre, bandwidth):
    """Magnitude of a second-order resonance at f, 1 at 0 Hz and centre/bandwidth at its peak."""
    c2 = centre * centre
    return c2 / math.sqrt((c2 - f * f) ** 2 + (bandwidth * f) ** 2)


def harmonic_source(seconds, pitch, formants, amp, tilt=1.0, vibrato=(5.0, 0.0), rough=0.0,
                    jitter=0.0, top=5000.0, rng=None):
    """A voiced sound: harmonics of pitch(t), each weighted by 1/k**tilt and by the formant
    resonances formants(t) at its frequency, under the envelope amp(t). rough adds a
    subharmonic flutter (period doubling, as in a growl); jitter wobbles the pitch at random."""
    n = count(seconds)
    out = [0.0] * n
    block = 32
    phase = 0.0
    sub_phase = 0.0
    wobble = 0.0
    rate, depth = vibrato
    previous = None
    for start in range(0, n, block):
        t = start / RATE
        if jitter and rng is not None:
            wobble = 0.9 * wobble + 0.1 * rng.uniform(-1.0, 1.0)
        f0 = pitch(t) * (1.0 + depth * math.sin(TWO_PI * rate * t) + jitter * wobble)
        shapes = formants(t)
        gains = []
        k = 1
        while k * f0 < min(top, 0.45 * RATE):
            g = 1.0 / (k ** tilt)
            for centre, bandwidth in shapes:
                g *= resonance(k * f0, centre, bandwidth)
            gains.append(g)
            k += 1
        # Glide from the previous block's weights to these, so that nothing steps audibly.
        if previous is None:
            previous = gains
        width = max(len(gains), len(previous))
        old = previous + [0.0] * (width - len(previous))
        new = gains + [0.0] * (width - len(gains))
        step = f0 / RATE
        end = min(start + block, n)
        for i in range(start, end):
            mixed = (i - start) / block
            weights = [a + (b - a) * mixed for a, b in zip(old, new)]
            phase = (phase + step) % 1.0
            sub_phase = (sub_phase + step / 2.0) % 1.0
            x = TWO_PI * phase
            two_cos = 2.0 * math.cos(x)
            s_prev, s_cur = 0.0, math.sin(x)
            total = 0.0
            for g in weights:  # sin(kx) by the Chebyshev recurrence
                total += g * s_cur
                s_prev, s_cur = s_cur, two_cos * s_cur - s_prev
            if rough:
                total *= 1.0 + rough * math.sin(TWO_PI * sub_phase)
            out[i] = amp(i / RATE) * total
        previous = gains
    return out


def bandpass(samples, centre, q):
    """A two-pole band-pass filter (constant peak gain)."""
    w = TWO_PI * centre / RATE
    alpha = math.sin(w) / (2.0 * q)
    a0 = 1.0 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def noise(seconds, rng, centre, q, amp):
    """Band-limited noise under the envelope amp(t)."""
    raw = [rng.uniform(-1.0, 1.0) for _ in range(count(seconds))]
    shaped = bandpass(raw, centre, q)
    return [s * amp(i / RATE) for i, s in enumerate(shaped)]


def partials(seconds, freq, parts, attack=0.002, pitch=None):
    """A struck or blown tone: parts are (ratio, amplitude, decay seconds or None for steady)."""
    n = count(seconds)
    out = [0.0] * n
    release = count(0.02)  # the tone dies away at its end instead of stopping with a click
    for ratio, level, decay in parts:
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = (pitch(t) if pitch else freq) * ratio
            if f >= 0.45 * RATE:
                break
            phase = (phase + f / RATE) % 1.0
            env = min(1.0, t / attack) if attack > 0 else 1.0
            env *= min(1.0, (n - 1 - i) / release)
            if decay is not None:
                env *= math.exp(-t / decay)
            out[i] += level * env * math.sin(TWO_PI * phase)
    return out


def mix(length_seconds, *placed):
    """Adds (start seconds, samples, gain) parts into one track."""
    out = [0.0] * count(length_seconds)
    for start, samples, gain in placed:
        offset = count(start)
        for i, s in enumerate(samples):
            if offset + i < len(out):
                out[offset + i] += gain * s
    return out


def note(name):
    """Equal-tempered frequency of a note name such as "C5" or "Bb3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def envelope(attack, hold, release):
    """Rise over attack, stay until hold, fall to nothing over release."""
    return path([(0.0, 0.0), (attack, 1.0), (hold, 1.0), (hold + release, 0.0)])


# ---------------------------------------------------------------------------------------------
# Vowel shapes: (first, second, third formant) as (frequency, bandwidth)

VOWEL = {
    "m": [(250, 100), (1000, 350), (2300, 500)],   # closed-mouth murmur
    "u": [(320, 80), (850, 100), (2300, 150)],     # "oo"
    "o": [(450, 80), (850, 100), (2500, 150)],     # "oh"
    "aw": [(600, 90), (1000, 110), (2500, 150)],   # "aw"
    "a": [(750, 100), (1200, 120), (2600, 160)],   # "ah"
    "uh": [(640, 90), (1200, 110), (2400, 150)],   # "uh"
    "e": [(600, 80), (1800, 110), (2600, 160)],    # "eh"
    "ae": [(750, 90), (1650, 120), (2600, 160)],   # "a" as in "yeah"
    "i": [(300, 70), (2250, 110), (2900, 170)],    # "ee"
    "er": [(500, 80), (1450, 110), (2400, 150)],   # "uh" of "dear"
}


def glide(*steps):
    """Formants moving through vowels: steps are (time, vowel name)."""
    tracks = []
    for j in range(3):
        tracks.append([(t, VOWEL[v][j][0], VOWEL[v][j][1]) for t, v in steps])
    return formant_path(*tracks)


# ---------------------------------------------------------------------------------------------
# The sounds


def cow(rng):
    """A long, rising then sinking moo: "mmm-ooo-oh-ooo"."""
    length = 1.6
    moo = harmonic_source(
        length,
        pitch=path([(0.0, 100), (0.45, 128), (1.1, 112), (1.6, 84)]),
        formants=glide((0.0, "m"), (0.22, "m"), (0.45, "u"), (0.9, "o"), (1.6, "u")),
        amp=path([(0.0, 0.0), (0.2, 0.5), (0.45, 1.0), (1.2, 0.9), (1.6, 0.0)]),
        tilt=1.1, vibrato=(4.0, 0.01), rough=0.35, jitter=0.02, rng=rng)
    breath = noise(length, rng, 900, 0.7, path([(0.3, 0.0), (0.6, 0.04), (1.6, 0.0)]))
    return mix(length, (0.0, moo, 1.0), (0.0, breath, 1.0))


def cow2(rng):
    """A deeper, rougher moo in two swells: "mmoo-aaw"."""
    length = 1.5
    moo = harmonic_source(
        length,
        pitch=path([(0.0, 78), (0.3, 96), (0.6, 88), (0.8, 98), (1.5, 66)]),
        formants=glide((0.0, "m"), (0.15, "m"), (0.35, "o"), (0.7, "u"), (0.95, "aw"),
                       (1.5, "o")),
        amp=path([(0.0, 0.0), (0.15, 0.6), (0.4, 1.0), (0.65, 0.55), (0.9, 1.0), (1.2, 0.8),
                  (1.5, 0.0)]),
        tilt=0.9, vibrato=(3.0, 0.015), rough=0.6, jitter=0.03, rng=rng)
    return moo


def sheep(rng):
    """A bleat: a short "b" and a trembling nasal "baa-eh-eh"."""
    length = 1.0
    burst = noise(0.02, rng, 700, 1.0, path([(0.0, 0.5), (0.02, 0.0)]))
    bleat = harmonic_source(
        0.92,
        pitch=path([(0.0, 300), (0.12, 345), (0.6, 320), (0.92, 280)]),
        formants=glide((0.0, "ae"), (0.3, "e"), (0.92, "e")),
        amp=lambda t: envelope(0.04, 0.7, 0.22)(t) * (0.7 + 0.3 * math.sin(TWO_PI * 7.5 * t)),
        tilt=1.0, vibrato=(7.5, 0.045), jitter=0.02, rng=rng)
    return mix(length, (0.0, burst, 1.0), (0.03, bleat, 1.0))


def ding2(rng):
    """A bright bell struck once."""
    del rng
    return partials(1.4, note("E6"), [
        (1.0, 1.0, 0.9), (2.0, 0.45, 0.5), (2.76, 0.35, 0.35), (3.0, 0.2, 0.3),
        (5.40, 0.15, 0.15), (8.93, 0.06, 0.08),
    ], attack=0.002)


def cooool(rng):
    """A rising vibraphone jingle that ends on a long, wavering top note."""
    del rng
    bar = [(1.0, 1.0, 0.5), (4.0, 0.25, 0.08), (10.0, 0.06, 0.03)]
    notes = [("C5", 0.0), ("E5", 0.11), ("G5", 0.22), ("C6", 0.33), ("E6", 0.44)]
    placed = []
    for name, start in notes[:-1]:
        placed.append((start, partials(0.5, note(name), bar, attack=0.003), 0.7))
    top = partials(0.85, note("E6"), [(1.0, 1.0, 0.6), (4.0, 0.2, 0.1)], attack=0.003)
    top = [s * (0.75 + 0.25 * math.cos(TWO_PI * 6.0 * i / RATE)) for i, s in enumerate(top)]
    placed.append((notes[-1][1], top, 0.9))
    return mix(1.3, *placed)


def goodbye(rng):
    """A friendly "good-bye": "g", "oo", a "d-b" closure and a falling "bye"."""
    length = 1.1
    g = noise(0.02, rng, 1800, 2.0, path([(0.0, 0.6), (0.02, 0.0)]))
    good = harmonic_source(
        0.24, pitch=path([(0.0, 190), (0.24, 205)]),
        formants=glide((0.0, "u"), (0.24, "u")), amp=envelope(0.03, 0.18, 0.06),
        jitter=0.01, rng=rng)
    b = noise(0.012, rng, 650, 1.2, path([(0.0, 0.5), (0.012, 0.0)]))
    bye = harmonic_source(
        0.72, pitch=path([(0.0, 225), (0.15, 215), (0.72, 150)]),
        formants=glide((0.0, "a"), (0.25, "a"), (0.6, "i"), (0.72, "i")),
        amp=envelope(0.03, 0.45, 0.27), vibrato=(5.0, 0.01), jitter=0.01, rng=rng)
    return mix(length, (0.0, g, 1.0), (0.02, good, 1.0), (0.31, b, 1.0), (0.32, bye, 1.0))


def hmm(rng):
    """A thoughtful hum: a breath, then "mmm" sinking and lifting again."""
    length = 1.3
    breath = noise(0.14, rng, 1400, 0.8, path([(0.0, 0.0), (0.05, 0.12), (0.14, 0.0)]))
    hum = harmonic_source(
        1.15, pitch=path([(0.0, 128), (0.5, 112), (0.85, 110), (1.15, 132)]),
        formants=glide((0.0, "m"), (1.15, "m")), amp=envelope(0.15, 0.85, 0.3),
        tilt=1.5, vibrato=(4.5, 0.008), jitter=0.01, rng=rng)
    return mix(length, (0.0, breath, 1.0), (0.1, hum, 1.0))


def money(rng):
    """A till's "ka-ching" and coins clinking into the drawer."""
    length = 1.3
    ka = noise(0.03, rng, 1200, 1.5, path([(0.0, 1.0), (0.03, 0.0)]))
    ching = partials(0.9, 2100.0, [
        (1.0, 1.0, 0.45), (1.49, 0.6, 0.35), (2.31, 0.4, 0.25), (3.03, 0.3, 0.15),
    ], attack=0.001)
    shimmer = noise(0.5, rng, 6000, 1.5, path([(0.0, 0.2), (0.5, 0.0)]))
    placed = [(0.0, ka, 0.8), (0.06, ching, 0.7), (0.06, shimmer, 0.6)]
    t = 0.35
    while t < 1.15:
        clink = partials(0.09, 1.0, [
            (rng.uniform(3200, 4200), 1.0, 0.03),
            (rng.uniform(5000, 6200), 0.6, 0.02),
            (rng.uniform(7000, 8800), 0.3, 0.012),
        ], attack=0.0005)
        placed.append((t, clink, rng.uniform(0.25, 0.5)))
        t += rng.uniform(0.05, 0.13)
    return mix(length, *placed)


def mp_load(rng):
    """A loading chime: a soft upward sweep, then two clear tones a fifth apart."""
    del rng
    sweep = partials(0.28, 1.0, [(1.0, 1.0, None), (2.0, 0.2, None)], attack=0.05,
                     pitch=path([(0.0, 400.0), (0.28, 820.0)]))
    sweep = [s * (1.0 - i / len(sweep)) for i, s in enumerate(sweep)]
    chime = [(1.0, 1.0, 0.45), (2.0, 0.25, 0.2), (3.0, 0.08, 0.1)]
    first = partials(0.6, note("E5"), chime, attack=0.004)
    second = partials(0.75, note("B5"), chime, attack=0.004)
    return mix(1.1, (0.0, sweep, 0.4), (0.25, first, 0.8), (0.4, second, 0.8))


def ohdear(rng):
    """A low, sighing "oh ... dear"."""
    length = 1.4
    oh = harmonic_source(
        0.5, pitch=path([(0.0, 128), (0.5, 104)]),
        formants=glide((0.0, "o"), (0.5, "u")), amp=envelope(0.06, 0.35, 0.15),
        tilt=1.1, jitter=0.015, rng=rng)
    d = noise(0.014, rng, 3800, 1.5, path([(0.0, 0.35), (0.014, 0.0)]))
    dear = harmonic_source(
        0.75, pitch=path([(0.0, 118), (0.3, 110), (0.75, 78)]),
        formants=glide((0.0, "i"), (0.25, "i"), (0.55, "er"), (0.75, "er")),
        amp=envelope(0.03, 0.45, 0.3), tilt=1.1, rough=0.2, jitter=0.015, rng=rng)
    return mix(length, (0.0, oh, 1.0), (0.58, d, 1.0), (0.6, dear, 1.0))


def o_oh(rng):
    """"Uh-oh": a short higher syllable, a catch in the throat, a lower falling one."""
    length = 0.95
    first = harmonic_source(
        0.28, pitch=path([(0.0, 235), (0.28, 250)]),
        formants=glide((0.0, "uh"), (0.28, "uh")), amp=envelope(0.03, 0.22, 0.05),
        jitter=0.01, rng=rng)
    second = harmonic_source(
        0.55, pitch=path([(0.0, 205), (0.55, 158)]),
        formants=glide((0.0, "o"), (0.55, "u")), amp=envelope(0.02, 0.3, 0.25),
        vibrato=(5.0, 0.01), jitter=0.01, rng=rng)
    return mix(length, (0.0, first, 1.0), (0.38, second, 1.0))


def siren(rng):
    """A wailing siren: two slow sweeps up and down."""
    del rng
    length = 1.9
    period = 0.95
    pitch = lambda t: 650.0 + 550.0 * (0.5 - 0.5 * math.cos(TWO_PI * t / period))
    tone = harmonic_source(
        length, pitch=pitch, formants=lambda t: [(2500.0, 2000.0)],
        amp=envelope(0.1, 1.7, 0.2), tilt=1.4)
    return tone


def trumpet(rng):
    """The sad trombone: "wah, wah, wah, waaah", each note a little lower."""
    length = 1.85
    notes = [("Bb3", 0.0, 0.3), ("A3", 0.34, 0.3), ("Ab3", 0.68, 0.3), ("G3", 1.02, 0.83)]
    placed = []
    for i, (name, start, dur) in enumerate(notes):
        last = i == len(notes) - 1
        f = note(name)
        wah = path([(0.0, 450.0), (dur * 0.35, 1300.0), (dur, 600.0)])
        tone = harmonic_source(
            dur, pitch=path([(0.0, f), (dur * 0.6, f), (dur, f * (0.97 if last else 1.0))]),
            formants=lambda t, wah=wah: [(wah(t), 250.0), (2600.0, 900.0)],
            amp=envelope(0.03, dur - 0.08, 0.08),
            tilt=0.7, vibrato=(5.5, 0.02 if last else 0.004), jitter=0.005, rng=rng)
        placed.append((start, tone, 1.0))
    return mix(length, *placed)


def yeahyeah(rng):
    """Two excited "yeah!"s from a small crowd of three voices."""
    length = 1.3
    placed = []
    for shift, scale, delay in [(1.0, 1.0, 0.0), (0.72, 0.92, 0.025), (1.3, 1.12, 0.04)]:
        for start, lift in [(0.0, 1.0), (0.6, 1.12)]:
            base = 200.0 * shift * lift
            shape = glide((0.0, "i"), (0.12, "e"), (0.3, "ae"), (0.5, "ae"))
            tone = harmonic_source(
                0.52, pitch=path([(0.0, base * 0.95), (0.15, base * 1.25), (0.52, base)]),
                formants=lambda t, shape=shape, scale=scale: [
                    (f * scale, b) for f, b in shape(t)],
                amp=envelope(0.04, 0.35, 0.13), vibrato=(6.0, 0.015), jitter=0.02, rng=rng)
            placed.append((start + delay, tone, 0.5))
    placed.append((0.0, noise(length, rng, 2000, 0.5, envelope(0.1, 1.0, 0.2)), 0.03))
    return mix(length, *placed)


def charge(rng):
    """The bugle's charge: "ta-ta-ta-taa, ta-taaa" up the notes of a major chord."""
    length = 1.9
    notes = [("G4", 0.0, 0.12), ("C5", 0.15, 0.12), ("E5", 0.3, 0.12), ("G5", 0.45, 0.3),
             ("E5", 0.8, 0.13), ("G5", 0.96, 0.9)]
    placed = []
    for i, (name, start, dur) in enumerate(notes):
        last = i == len(notes) - 1
        tone = harmonic_source(
            dur, pitch=path([(0.0, note(name))]),
            formants=lambda t: [(1300.0, 600.0), (2800.0, 900.0)],
            amp=envelope(0.015, dur - (0.25 if last else 0.03), 0.25 if last else 0.03),
            tilt=0.6, vibrato=(5.5, 0.012 if last else 0.0), jitter=0.004, rng=rng)
        placed.append((start, tone, 1.0))
    return mix(length, *placed)


SOUNDS = [
    ("cow.wav", cow, 101),
    ("cow2.wav", cow2, 102),
    ("cooool.wav", cooool, 103),
    ("ding2.wav", ding2, 104),
    ("goodbye.wav", goodbye, 105),
    ("hmm.wav", hmm, 106),
    ("money.wav", money, 107),
    ("mp_load.wav", mp_load, 108),
    ("ohdear.wav", ohdear, 109),
    ("o-oh.wav", o_oh, 110),
    ("sheep.wav", sheep, 111),
    ("siren.wav", siren, 112),
    ("trumpet.wav", trumpet, 113),
    ("yeahyeah.wav", yeahyeah, 114),
    ("charge.wav", charge, 115),
]


# ---------------------------------------------------------------------------------------------
# Output


def finish(samples):
    """Peak at 85 % of full scale, 5 ms fades at both ends, 16-bit integers."""
    peak = max(abs(s) for s in samples) or 1.0
    fade = count(0.005)
    out = []
    for i, s in enumerate(samples):
        g = 0.85 / peak
        if i < fade:
            g *= i / fade
        if len(samples) - 1 - i < fade:
            g *= (len(samples) - 1 - i) / fade
        out.append(max(-32767, min(32767, int(round(s * g * 32767)))))
    return out


def write(path_name, samples):
    with wave.open(path_name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(folder, exist_ok=True)
    for name, make, seed in SOUNDS:
        samples = finish(make(random.Random(seed)))
        if len(samples) > MAX_SECONDS * RATE:
            raise SystemExit("%s is longer than %g s" % (name, MAX_SECONDS))
        target = os.path.join(folder, name)
        write(target, samples)
        print("%-13s %.2f s %6d bytes" % (name, len(samples) / RATE, os.path.getsize(target)))


if __name__ == "__main__":
    main()
