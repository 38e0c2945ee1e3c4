#!/usr/bin/env python3
"""Synthesises every sound of the game: the effects, the letter and combo notes and the music.

Python's standard library only. Writes each sound as raw mono 32-bit float samples at 44.1 kHz,
already at its final level, into OUT_DIR as <Name>.f32, with OUT_DIR/list.txt naming each file,
the Vorbis quality to encode it at and the peak (dBFS) it must not pass, and writes
content/sounds/sounds.json. make-sounds.sh
runs this and encodes the files with sox; run that script rather than this one.

  make-sounds.py OUT_DIR [NAME...]

NAME limits the run to those sounds (for trying out one effect); sounds.json is then left alone.
Every random choice comes from a generator seeded with the sound's name, so each run gives the
same samples.
"""

import array
import json
import math
import random
import sys
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SOUNDS = REPO / "content" / "sounds"
RATE = 44100
TAU = 2.0 * math.pi

EFFECT_PEAK_DB = -3.0   # every effect, letter and combo clip, except the softer ones below
TICK_PEAK_DB = -10.0    # ShowGrid sounds once per cell moving in, many in a row
MUSIC_PEAK_DB = -11.0   # the music sits under the effects
LOUDEST_DB = -13.0      # no effect's loudest tenth of a second is louder than this (RMS)
EFFECT_QUALITY = 4
MUSIC_QUALITY = 3
TOP_PARTIAL = 12000.0   # Hz: no partial above this


# ---------------------------------------------------------------------------------------------
# Building blocks

def Midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def Samples(seconds):
    return int(round(seconds * RATE))


def Silence(seconds):
    return [0.0] * Samples(seconds)


def Mix(target, sound, at=0.0, gain=1.0):
    """Adds sound into target from `at` seconds on, growing target when the sound runs past it."""
    start = Samples(at)
    end = start + len(sound)
    if end > len(target):
        target.extend([0.0] * (end - len(target)))
    for index, value in enumerate(sound, start):
        target[index] += value * gain
    return target


def Scale(sound, gain):
    return [value * gain for value in sound]


def Fades(sound, attack=0.003, release=0.01):
    """Raised-cosine fade in and out, so no sound starts or stops with a click."""
    count = len(sound)
    attackCount = min(Samples(attack), count // 2)
    releaseCount = min(Samples(release), count // 2)
    for index in range(attackCount):
        sound[index] *= 0.5 - 0.5 * math.cos(math.pi * index / attackCount)
    for index in range(releaseCount):
        sound[count - 1 - index] *= 0.5 - 0.5 * math.cos(math.pi * index / releaseCount)
    if count:
        sound[0] = 0.0
        sound[-1] = 0.0
    return sound


def Partials(frequency, seconds, partials, attack=0.002):
    """A struck tone: sum of (ratio, amplitude, decay time constant in seconds) partials.

    Each partial is a rotating phasor that shrinks a little every sample, which gives a sine with
    an exponential decay at four multiplications a sample.
    """
    count = Samples(seconds)
    out = [0.0] * count
    for ratio, amplitude, decay in partials:
        step = TAU * frequency * ratio / RATE
        if frequency * ratio > TOP_PARTIAL:  # keeps the highs soft, and below the Nyquist limit
            continue
        shrink = math.exp(-1.0 / (decay * RATE))
        cosStep = math.cos(step) * shrink
        sinStep = math.sin(step) * shrink
        x, y = amplitude, 0.0
        for index in range(count):
            out[index] += y
            x, y = x * cosStep - y * sinStep, x * sinStep + y * cosStep
    return Fades(out, attack, min(0.02, seconds / 4))


def Marimba(frequency, seconds=0.4, brightness=1.0):
    low = 1.0 if frequency < 600 else 600.0 / frequency
    return Partials(frequency, seconds, [
        (1.0, 1.0, 0.22 * low + 0.05),
        (2.0, 0.05 * brightness, 0.06),
        (3.93, 0.22 * brightness, 0.035),
        (9.2, 0.06 * brightness, 0.012),
    ], attack=0.0015)


def Bell(frequency, seconds=0.8, ring=0.45):
    return Partials(frequency, seconds, [
        (1.0, 1.0, ring),
        (2.0, 0.35, ring * 0.55),
        (2.76, 0.25, ring * 0.35),
        (4.07, 0.12, ring * 0.2),
        (5.43, 0.06, ring * 0.12),
    ], attack=0.002)


def Pluck(frequency, seconds=1.2, ring=0.5):
    """A soft plucked string: harmonics falling off fast and dying faster the higher they are."""
    return Partials(frequency, seconds, [
        (float(n), 1.0 / n ** 1.6, ring / (0.6 + 0.4 * n)) for n in range(1, 8)
    ], attack=0.003)


def Glide(start, end, seconds, decay, partials=((1.0, 1.0),), attack=0.002, curve="exp"):
    """A tone whose pitch slides from start to end Hz, with an exponential decay."""
    count = Samples(seconds)
    out = [0.0] * count
    phases = [0.0] * len(partials)
    shrink = math.exp(-1.0 / (decay * RATE))
    level = 1.0
    for index in range(count):
        where = index / max(1, count - 1)
        if curve == "exp":
            frequency = start * (end / start) ** where
        else:
            frequency = start + (end - start) * where
        value = 0.0
        for number, (ratio, amplitude) in enumerate(partials):
            phases[number] += TAU * frequency * ratio / RATE
            value += amplitude * math.sin(phases[number])
        out[index] = value * level
        level *= shrink
    return Fades(out, attack, min(0.015, seconds / 4))


def Noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(Samples(seconds))]


def BandPass(sound, centre, q=2.0):
    """State-variable band-pass; centre is a frequency in Hz or a function of time in seconds."""
    low = band = 0.0
    damp = 1.0 / q
    out = [0.0] * len(sound)
    for index, value in enumerate(sound):
        frequency = centre(index / RATE) if callable(centre) else centre
        tune = 2.0 * math.sin(math.pi * min(frequency, RATE / 6.0) / RATE)
        low += tune * band
        high = value - low - damp * band
        band += tune * high
        out[index] = band
    return out


def LowPass(sound, cutoff):
    """One-pole low-pass; cutoff in Hz or a function of time in seconds."""
    out = [0.0] * len(sound)
    state = 0.0
    for index, value in enumerate(sound):
        frequency = cutoff(index / RATE) if callable(cutoff) else cutoff
        coefficient = 1.0 - math.exp(-TAU * frequency / RATE)
        state += coefficient * (value - state)
        out[index] = state
    return out


def Envelope(sound, shape):
    """Multiplies each sample by shape(t) for t in [0, 1] across the sound."""
    count = len(sound)
    return [value * shape(index / max(1, count - 1)) for index, value in enumerate(sound)]


def Hump(rise, t):
    """0 at both ends, 1 at `rise`, smooth on either side."""
    if t <= rise:
        return math.sin(0.5 * math.pi * t / rise) ** 2
    return math.cos(0.5 * math.pi * (t - rise) / (1.0 - rise)) ** 2


def Reverb(sound, wet=0.25, size=1.0, tail=1.0, damping=0.35):
    """A small mono room: four damped feedback combs into two all-passes, added under the dry
    sound. The sound grows by `tail` seconds so the room can ring out."""
    dry = sound + [0.0] * Samples(tail)
    total = [0.0] * len(dry)
    feedback = 0.74 + 0.1 * min(size, 1.4)
    for delay in (1557, 1617, 1491, 1422):
        length = int(delay * size)
        line = [0.0] * length
        position = 0
        store = 0.0
        for index, value in enumerate(dry):
            delayed = line[position]
            store = delayed * (1.0 - damping) + store * damping
            line[position] = value + store * feedback
            total[index] += delayed
            position += 1
            if position == length:
                position = 0
    for delay in (556, 441):
        length = int(delay * size)
        line = [0.0] * length
        position = 0
        for index, value in enumerate(total):
            delayed = line[position]
            line[position] = value + delayed * 0.5
            total[index] = delayed - value * 0.5
            position += 1
            if position == length:
                position = 0
    out = [d + w * wet * 0.25 for d, w in zip(dry, total)]
    fade = Samples(tail)
    for index in range(min(fade, len(out))):
        out[len(out) - 1 - index] *= math.sin(0.5 * math.pi * index / fade) ** 2
    return out


def Peak(sound):
    return max((abs(value) for value in sound), default=0.0)


def LoudestRms(sound, seconds=0.1):
    """RMS of the loudest window of the given length (hopping by a quarter of it)."""
    width = max(1, Samples(seconds))
    loudest = 0.0
    for start in range(0, max(1, len(sound) - width + 1), max(1, width // 4)):
        window = sound[start:start + width]
        loudest = max(loudest, sum(value * value for value in window) / width)
    return math.sqrt(loudest)


def Trim(sound, floorDb=-66.0):
    """Cuts the tail once the sound has died below floorDb under its peak, fading the last 5 ms."""
    floor = Peak(sound) * 10.0 ** (floorDb / 20.0)
    end = len(sound)
    while end > 1 and abs(sound[end - 1]) < floor:
        end -= 1
    return Fades(sound[:end], 0.0, 0.005)


def Normalise(sound, peakDb, loudestDb=None):
    """Brings the peak to peakDb, or lower where the sound's loudest tenth of a second would
    then pass loudestDb: a sustained note sounds louder than a sparkle of the same peak."""
    peak = Peak(sound)
    if peak == 0.0:
        return sound
    gain = 10.0 ** (peakDb / 20.0) / peak
    if loudestDb is not None:
        gain = min(gain, 10.0 ** (loudestDb / 20.0) / LoudestRms(sound))
    return Scale(sound, gain)


def Seed(name):
    return zlib.crc32(name.encode("utf-8"))


# ---------------------------------------------------------------------------------------------
# Effects

PENTATONIC = (0, 2, 4, 7, 9)  # major pentatonic steps


def PentatonicNote(root, step):
    octave, degree = divmod(step, len(PENTATONIC))
    return root + 12 * octave + PENTATONIC[degree]


def Chord(notes, spacing, instrument, gains=None):
    out = []
    for number, note in enumerate(notes):
        gain = gains[number] if gains else 1.0
        Mix(out, instrument(Midi(note)), number * spacing, gain)
    return out


def SoftPad(notes, seconds, attack=0.08):
    """A warm sustained chord that fades away: a few soft harmonics, two voices a note, detuned."""
    out = [0.0] * Samples(seconds)
    for note in notes:
        for cents in (-4.0, 4.0):
            frequency = Midi(note) * 2.0 ** (cents / 1200.0)
            tone = Partials(frequency, seconds, [(1.0, 1.0, seconds * 0.6), (2.0, 0.2, seconds * 0.3),
                                                 (3.0, 0.06, seconds * 0.2)], attack=attack)
            Mix(out, tone, 0.0, 0.5 / len(notes))
    return out


def EnterHome():
    # A warm C major add-nine, strummed upward in soft marimba over a pad.
    out = SoftPad([48, 55, 64], 0.78, attack=0.06)
    out = Scale(out, 0.6)
    Mix(out, Chord([60, 64, 67, 74], 0.05, lambda f: Marimba(f, 0.6, 0.7)), 0.0, 0.55)
    return Reverb(Fades(out[:Samples(0.62)], 0.004, 0.15), wet=0.35, tail=0.18)


def EnterGame():
    # A brighter G major six, a quick bell strum up: "here we go".
    out = Scale(SoftPad([43, 55, 62], 0.7, attack=0.05), 0.5)
    Mix(out, Chord([67, 71, 74, 76, 79], 0.035, lambda f: Bell(f, 0.55, 0.25)), 0.0, 0.35)
    return Reverb(Fades(out[:Samples(0.55)], 0.003, 0.12), wet=0.3, tail=0.15)


def Button():
    # A soft pop: a short sine that drops in pitch, with a hint of wood.
    out = Glide(820.0, 420.0, 0.07, 0.018, ((1.0, 1.0), (2.0, 0.12)), attack=0.001)
    Mix(out, Marimba(Midi(84), 0.05, 0.5), 0.0, 0.15)
    return out


def Whoosh(rising, seconds, seed):
    low, high = 350.0, 3200.0
    start, end = (low, high) if rising else (high, low)
    sweep = lambda t: start * (end / start) ** min(1.0, t / seconds)
    air = BandPass(BandPass(Noise(seconds, seed), sweep, q=1.5), sweep, q=1.5)
    air = Envelope(air, lambda t: Hump(0.65 if rising else 0.3, t))
    tone = Glide(start * 0.5, end * 0.5, seconds, 10.0, ((1.0, 1.0),), attack=0.02)
    tone = Envelope(tone, lambda t: Hump(0.65 if rising else 0.3, t))
    return Mix(air, tone, 0.0, 0.05)


def DialogIn():
    return Whoosh(True, 0.3, Seed("DialogIn"))


def DialogOut():
    return Whoosh(False, 0.26, Seed("DialogOut"))


def ShowGrid():
    # A light tick: a tiny high wood knock.
    out = Partials(1900.0, 0.045, [(1.0, 1.0, 0.008), (2.7, 0.3, 0.004)], attack=0.0008)
    click = BandPass(Noise(0.01, Seed("ShowGrid")), 4500.0, q=3.0)
    return Mix(out, Fades(click, 0.0005, 0.005), 0.0, 0.4)


def LinkRight():
    # A bright rising chime: C, E, G in bells, the top note left to ring.
    out = Chord([84, 88, 91], 0.06, lambda f: Bell(f, 0.45, 0.18), gains=[0.7, 0.8, 1.0])
    Mix(out, Bell(Midi(96), 0.35, 0.12), 0.12, 0.25)
    return Reverb(out, wet=0.3, tail=0.12)


def LinkWrong():
    # A soft low bonk: a hollow wooden knock dropping in pitch.
    out = Glide(230.0, 150.0, 0.28, 0.07, ((1.0, 1.0), (2.0, 0.15), (2.9, 0.1)), attack=0.003)
    thud = LowPass(LowPass(Noise(0.03, Seed("LinkWrong")), 600.0), 600.0)
    return Mix(out, Fades(thud, 0.001, 0.02), 0.0, 0.6)


def LinkExtra():
    # Sparkles: a quick run up the pentatonic scale in small bells, with a shimmer on top.
    out = []
    for number in range(7):
        note = PentatonicNote(84, number)
        Mix(out, Bell(Midi(note), 0.3, 0.09 + 0.02 * number), number * 0.035, 0.5 + 0.05 * number)
    Mix(out, Bell(Midi(PentatonicNote(84, 7)), 0.4, 0.2), 0.25, 0.7)
    return Reverb(out, wet=0.4, tail=0.15)


def ExtraRepeat():
    # "Got that one already": two soft, muted knocks on the same note.
    out = []
    for at in (0.0, 0.11):
        Mix(out, Marimba(Midi(76), 0.16, 0.4), at, 0.8)
    return Reverb(out, wet=0.2, tail=0.05)


def Refresh():
    # A shuffle: quick papery swishes, like cards riffled.
    rng = random.Random(Seed("Refresh"))
    out = Silence(0.5)
    for number in range(6):
        length = 0.05 + 0.015 * rng.random()
        centre = 2200.0 + 1800.0 * rng.random()
        swish = BandPass(BandPass(Noise(length, rng.getrandbits(32)), centre, q=1.1), centre, q=1.1)
        swish = Envelope(swish, lambda t: Hump(0.25, t))
        Mix(out, swish, 0.02 + number * 0.065, 0.55 + 0.09 * number)
    return Fades(out, 0.002, 0.02)


def Magic():
    # A twinkle: scattered high pentatonic bell notes over a soft rising shimmer.
    rng = random.Random(Seed("Magic"))
    out = Silence(0.7)
    for number in range(12):
        at = 0.02 + number * 0.04 + 0.015 * rng.random()
        note = PentatonicNote(84, rng.randrange(0, 6) + number // 4)
        Mix(out, Bell(Midi(note), 0.22, 0.07), at, 0.45 + 0.2 * rng.random())
    shimmer = Glide(1400.0, 2800.0, 0.55, 10.0, ((1.0, 1.0), (1.5, 0.4)), attack=0.05)
    Mix(out, Envelope(shimmer, lambda t: Hump(0.5, t)), 0.0, 0.12)
    return Reverb(Fades(out, 0.002, 0.05), wet=0.45, tail=0.1)


def Brush():
    # A brush stroke: airy noise swept up, with the flutter of bristles.
    seconds = 0.45
    rng = random.Random(Seed("Brush"))
    air = Noise(seconds, rng.getrandbits(32))
    sweep = lambda t: 900.0 * (3.5 ** min(1.0, t / seconds))
    air = BandPass(BandPass(air, sweep, q=0.9), sweep, q=0.9)
    flutter = LowPass([rng.uniform(0.4, 1.0) for _ in range(len(air))], 45.0)
    air = [a * f for a, f in zip(air, flutter)]
    return Envelope(air, lambda t: Hump(0.4, t))


def GetCoin():
    # A coin's ting: a high, slightly metallic bell.
    out = Partials(Midi(96), 0.42, [(1.0, 1.0, 0.14), (2.41, 0.3, 0.06), (3.99, 0.08, 0.025)], attack=0.001)
    Mix(out, Partials(Midi(103), 0.3, [(1.0, 1.0, 0.09)], attack=0.001), 0.0, 0.25)
    return Reverb(out, wet=0.2, tail=0.08)


def Brass(frequency, seconds, attack=0.03):
    """A soft horn-like note: a rounded sawtooth that swells in and fades."""
    harmonics = [(float(n), 1.0 / n ** 1.6, seconds * (1.4 / (1 + 0.3 * n))) for n in range(1, 8)]
    return Partials(frequency, seconds, harmonics, attack=attack)


def PassLevel():
    # A short fanfare: G, C, E climbing, then a full C major chord with bells on top.
    out = []
    for number, note in enumerate((67, 72, 76)):
        Mix(out, Brass(Midi(note), 0.22, 0.012), number * 0.11, 0.55)
    hold = 0.33
    for note in (60, 64, 67, 72):
        Mix(out, Brass(Midi(note), 0.95, 0.02), hold, 0.32)
    for number, note in enumerate((84, 88, 91, 96)):
        Mix(out, Bell(Midi(note), 0.6, 0.25), hold + 0.04 * number, 0.16)
    out = Fades(out, 0.002, 0.2)
    return Reverb(out, wet=0.35, tail=0.2)


def WinSlider():
    # A rising step: a quick upward flick ending on a bright note.
    out = Glide(620.0, 990.0, 0.09, 0.05, ((1.0, 1.0), (2.0, 0.2)), attack=0.002)
    Mix(out, Marimba(Midi(84), 0.16, 0.8), 0.05, 0.7)
    return Reverb(out, wet=0.2, tail=0.05)


def NextButton():
    # A pop, like a bubble: a fast rise in pitch that dies at once.
    out = Glide(380.0, 1050.0, 0.1, 0.028, ((1.0, 1.0), (2.0, 0.08)), attack=0.001)
    Mix(out, Marimba(Midi(79), 0.1, 0.3), 0.03, 0.25)
    return out


def BoxBome():
    # The gift box opens: a soft round pop, then sparkles spilling down.
    rng = random.Random(Seed("BoxBome"))
    out = Glide(170.0, 65.0, 0.18, 0.05, ((1.0, 1.0), (2.0, 0.2)), attack=0.002)
    burst = LowPass(Noise(0.08, rng.getrandbits(32)), 1800.0)
    Mix(out, Envelope(burst, lambda t: (1.0 - t) ** 3), 0.0, 0.35)
    for number in range(14):
        at = 0.06 + number * 0.045 + 0.012 * rng.random()
        note = PentatonicNote(84, 8 - number // 2 - rng.randrange(0, 2))
        Mix(out, Bell(Midi(note), 0.3, 0.1), at, (0.4 - 0.015 * number) * (0.8 + 0.2 * rng.random()))
    Mix(out, Bell(Midi(84), 0.6, 0.3), 0.1, 0.22)
    return Reverb(Fades(out, 0.002, 0.05), wet=0.4, tail=0.25)


def Letter(number):
    # Entry k is a trace of k+1 letters: the scale rises one pentatonic step a letter from G4.
    note = PentatonicNote(67, number)
    return Marimba(Midi(note), 0.24, 0.8)


def Combo(number):
    # Combo k+1: a three-note bell arpeggio (root, fifth, octave) a pentatonic step higher each
    # time, quicker and brighter as the combo grows.
    root = PentatonicNote(72, number)
    spacing = 0.06 - 0.002 * number
    out = Chord([root, root + 7, root + 12], spacing, lambda f: Bell(f, 0.42, 0.16 + 0.005 * number),
                gains=[0.7, 0.8, 1.0])
    Mix(out, Marimba(Midi(root - 12), 0.3, 0.6), 0.0, 0.4)
    return Reverb(out, wet=0.3, tail=0.1)


# ---------------------------------------------------------------------------------------------
# Music

class Score:
    """Notes placed in time; each instrument is rendered once per pitch and length and reused."""

    def __init__(self):
        self.cache = {}
        self.out = []

    def Add(self, instrument, note, at, seconds, gain, **options):
        key = (instrument.__name__, note, round(seconds, 4), tuple(sorted(options.items())))
        if key not in self.cache:
            self.cache[key] = instrument(Midi(note), seconds, **options)
        Mix(self.out, self.cache[key], at, gain)


def PadVoice(frequency, seconds, swell=1.5):
    """A sustained warm chord voice: two detuned soft tones that swell in and fade out."""
    count = Samples(seconds)
    out = [0.0] * count
    for cents in (-5.0, 5.0):
        tone = Partials(frequency * 2.0 ** (cents / 1200.0), seconds,
                        [(1.0, 1.0, 60.0), (2.0, 0.22, 30.0), (3.0, 0.07, 20.0), (4.0, 0.025, 10.0)],
                        attack=0.01)
        for index in range(count):
            out[index] += tone[index] * 0.5
    swellCount = Samples(swell)
    for index in range(count):
        if index < swellCount:
            out[index] *= math.sin(0.5 * math.pi * index / swellCount) ** 2
        remaining = count - index
        if remaining < swellCount:
            out[index] *= math.sin(0.5 * math.pi * remaining / swellCount) ** 2
    return out


def Bass(frequency, seconds):
    return Partials(frequency, seconds, [(1.0, 1.0, 1.6), (2.0, 0.25, 0.8), (3.0, 0.05, 0.4)],
                    attack=0.03)


def MusicPiece(name, beat, beatsPerBar, progression, arpeggios, melody, passes):
    """Pads, a bass line and a plucked arpeggio over a repeating chord progression.

    progression: [(bass note, pad notes, arpeggio notes)] a bar each. arpeggios: a pattern of
    arpeggio-note indices per pass (None is a rest), one entry an eighth note. melody: per pass,
    [(bar, beat, note, beats)] bell notes. The piece starts from silence, ends on the first chord
    ringing out and fades to silence, so it loops and it follows any other piece cleanly.
    """
    rng = random.Random(Seed(name))
    score = Score()
    bar = beat * beatsPerBar
    eighth = beat / 2.0
    at = 0.0
    for number in range(passes):
        pattern = arpeggios[number % len(arpeggios)]
        for barNumber, (bassNote, padNotes, arpNotes) in enumerate(progression):
            start = at + barNumber * bar
            for note in padNotes:
                score.Add(PadVoice, note, start - 0.4 if start > 0 else 0.0, bar + 1.2, 0.12,
                          swell=1.2 if start > 0 else 2.5)
            score.Add(Bass, bassNote, start, bar + 0.3, 0.26)
            for step, index in enumerate(pattern):
                if index is None:
                    continue
                note = arpNotes[index % len(arpNotes)] + 12 * (index // len(arpNotes))
                lean = 0.85 + 0.15 * rng.random()  # a player never hits two notes the same
                accent = 1.0 if step % (beatsPerBar * 2) == 0 else 0.8
                score.Add(Pluck, note, start + step * eighth + 0.006 * rng.random(), 1.1,
                          0.3 * lean * accent, ring=0.45)
        for barNumber, beatNumber, note, beats in melody[number % len(melody)]:
            score.Add(Bell, note, at + barNumber * bar + beatNumber * beat, max(1.2, beats * beat),
                      0.13, ring=0.6)
        at += len(progression) * bar
    # The ending: the first chord once more, left to ring and fade away.
    bassNote, padNotes, arpNotes = progression[0]
    for note in padNotes:
        score.Add(PadVoice, note, at - 0.4, bar * 1.6, 0.12, swell=1.2)
    score.Add(Bass, bassNote, at, bar * 1.5, 0.24)
    for step, note in enumerate(arpNotes):
        score.Add(Pluck, note, at + step * eighth, 1.6, 0.25, ring=0.6)
    song = score.out
    song = Reverb(song, wet=0.5, size=1.3, tail=0.0, damping=0.45)
    end = Samples(at + bar * 1.6)
    song = song[:end] + [0.0] * max(0, end - len(song))
    fade = Samples(bar * 1.2)
    for index in range(fade):
        song[end - 1 - index] *= math.sin(0.5 * math.pi * index / fade) ** 2
    return Fades(song, 0.05, 0.05)


def Music1():
    # C major, 75 beats a minute: C(add9) Am7 Fmaj7 G6 / C Em7 Fmaj7 Gsus, played twice, the
    # second time with the arpeggio running in eighths and a bell tune on top.
    progression = [
        (48, [55, 60, 64], [60, 62, 64, 67]),
        (45, [57, 60, 64], [57, 60, 64, 67]),
        (41, [57, 60, 64], [57, 60, 64, 69]),
        (43, [55, 59, 62], [55, 62, 64, 67]),
        (48, [55, 60, 64], [60, 64, 67, 69]),
        (40, [55, 59, 62], [52, 55, 62, 67]),
        (41, [57, 60, 65], [57, 60, 64, 69]),
        (43, [55, 60, 62], [55, 60, 62, 67]),
    ]
    calm = [0, None, 2, None, 1, None, 3, None]
    flowing = [0, 2, 1, 3, 4, 3, 2, 1]
    melody = [
        [],
        [(0, 0, 76, 2), (0, 2, 79, 2), (1, 0, 81, 3), (2, 0, 79, 2), (2, 2, 76, 2), (3, 0, 74, 4),
         (4, 0, 76, 2), (4, 2, 79, 2), (5, 0, 74, 3), (6, 0, 72, 2), (6, 2, 74, 2), (7, 0, 72, 4)],
    ]
    return MusicPiece("Music1", 0.8, 4, progression, [calm, flowing], melody, 2)


def Music2():
    # F major in three, 70 beats a minute: F Dm7 Bbmaj7 Csus / F Am7 Bbmaj7 C, three times; a
    # marimba-like pluck rocking in eighths, the bell tune the second and third time round.
    progression = [
        (41, [57, 60, 65], [65, 69, 72]),
        (38, [57, 60, 65], [62, 65, 69]),
        (46, [57, 62, 65], [62, 65, 69]),
        (48, [55, 60, 65], [60, 65, 67]),
        (41, [57, 60, 65], [65, 69, 72]),
        (45, [55, 60, 64], [60, 64, 69]),
        (46, [57, 62, 65], [62, 65, 69]),
        (48, [55, 60, 64], [60, 64, 67]),
    ]
    rocking = [0, None, 1, 2, 1, None]
    waltz = [0, 2, 1, 3, 2, 1]
    melody = [
        [],
        [(0, 0, 81, 2), (0, 2, 79, 1), (1, 0, 77, 3), (2, 0, 74, 2), (2, 2, 77, 1), (3, 0, 79, 3),
         (4, 0, 81, 2), (4, 2, 84, 1), (5, 0, 81, 3), (6, 0, 79, 2), (6, 2, 77, 1), (7, 0, 79, 3)],
        [(0, 0, 84, 3), (1, 0, 81, 3), (2, 0, 79, 2), (2, 2, 81, 1), (3, 0, 79, 3),
         (4, 0, 77, 3), (5, 0, 76, 3), (6, 0, 74, 2), (6, 2, 77, 1), (7, 0, 79, 3)],
    ]
    return MusicPiece("Music2", 60.0 / 70.0, 3, progression, [rocking, waltz, rocking], melody, 3)


# ---------------------------------------------------------------------------------------------

EFFECTS = [
    ("EnterHomeClip", "EnterHome", EnterHome),
    ("EnterGameClip", "EnterGame", EnterGame),
    ("ButtonClip", "Button", Button),
    ("DialogInClip", "DialogIn", DialogIn),
    ("DialogOutClip", "DialogOut", DialogOut),
    ("ShowGridClip", "ShowGrid", ShowGrid),
    ("LinkRightClip", "LinkRight", LinkRight),
    ("LinkWrongClip", "LinkWrong", LinkWrong),
    ("LinkExtraClip", "LinkExtra", LinkExtra),
    ("ExtraRepeatClip", "ExtraRepeat", ExtraRepeat),
    ("RefreshClip", "Refresh", Refresh),
    ("MagicClip", "Magic", Magic),
    ("BrushClip", "Brush", Brush),
    ("GetCoinClip", "GetCoin", GetCoin),
    ("PassLevelClip", "PassLevel", PassLevel),
    ("WinSliderClip", "WinSlider", WinSlider),
    ("NextButtonClip", "NextButton", NextButton),
    ("BoxBomeClip", "BoxBome", BoxBome),
]
LETTERS = 12
COMBOS = 10
MUSIC = [("Music1", Music1), ("Music2", Music2)]


def Sounds():
    """[(file stem, maker, peak dB, loudest dB or None, Vorbis quality)] in manifest order."""
    effect = (EFFECT_PEAK_DB, LOUDEST_DB, EFFECT_QUALITY)
    sounds = [(stem, maker) + ((TICK_PEAK_DB, None, EFFECT_QUALITY) if stem == "ShowGrid" else effect)
              for _, stem, maker in EFFECTS]
    sounds += [(f"Letter{n + 1}", (lambda n=n: Letter(n))) + effect for n in range(LETTERS)]
    sounds += [(f"Combo{n + 1}", (lambda n=n: Combo(n))) + effect for n in range(COMBOS)]
    sounds += [(stem, maker, MUSIC_PEAK_DB, None, MUSIC_QUALITY) for stem, maker in MUSIC]
    return sounds


def Manifest():
    manifest = {"BgClip": [f"{stem}.ogg" for stem, _ in MUSIC]}
    for field, stem, _ in EFFECTS:
        manifest[field] = f"{stem}.ogg"
    manifest["LetterClip"] = [f"Letter{n + 1}.ogg" for n in range(LETTERS)]
    manifest["ComboClip"] = [f"Combo{n + 1}.ogg" for n in range(COMBOS)]
    return manifest


def WriteFloats(path, sound):
    samples = array.array("f", sound)
    if sys.byteorder != "little":
        samples.byteswap()
    path.write_bytes(samples.tobytes())


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    wanted = set(sys.argv[2:])
    lines = []
    for stem, maker, peakDb, loudestDb, quality in Sounds():
        if wanted and stem not in wanted:
            continue
        sound = maker()
        if stem not in dict(MUSIC):
            sound = Trim(sound)
        sound = Normalise(sound, peakDb, loudestDb)
        WriteFloats(out / f"{stem}.f32", sound)
        lines.append(f"{stem} {quality} {peakDb:.1f}\n")
        print(f"synthesised {stem}: {len(sound) / RATE:.3f} s", file=sys.stderr)
    (out / "list.txt").write_text("".join(lines))
    if not wanted:
        SOUNDS.mkdir(parents=True, exist_ok=True)
        text = json.dumps(Manifest(), indent=2) + "\n"
        (SOUNDS / "sounds.json").write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
