#!/usr/bin/env python3
"""Regenerates the game's sound effects, its music and the Ogg Vorbis files the audio tests read.

Only a developer who changes a sound runs this; the results are committed, so neither the build nor the game
needs the tools it calls: python3, sox (reverb on the music) and oggenc (vorbis-tools).
Everything is synthesised from fixed seeds, so a run without changes reproduces the same files byte for byte.

Usage: tools/make_sounds.py [repository root, default: the parent of this script's folder]
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(target, sound, start_seconds=0.0, gain=1.0):
    """Adds `sound` into `target` from the given time on; the target grows when the sound runs past its end."""
    offset = int(round(start_seconds * RATE))
    if len(target) < offset + len(sound):
        target.extend([0.0] * (offset + len(sound) - len(target)))
    for i, value in enumerate(sound):
        target[offset + i] += value * gain
    return target


def envelope(seconds, attack, decay):
    """A linear rise over `attack` seconds, then an exponential fall with time constant `decay`.
    The last 10 ms fade to zero, so a cut-off tail does not click."""
    out = []
    for i in range(int(round(seconds * RATE))):
        t = i / RATE
        level = t / attack if t < attack else math.exp(-(t - attack) / decay)
        out.append(level * min(1.0, (seconds - t) / 0.01))
    return out


def multiply(a, b):
    return [x * y for x, y in zip(a, b)]


def tone(seconds, frequency, harmonics=(1.0,), vibrato_depth=0.0, vibrato_rate=5.0):
    """Additive tone whose pitch may move: `frequency` is a number or a function of the time in seconds."""
    freq = frequency if callable(frequency) else (lambda t: frequency)
    out = []
    phase = 0.0
    for i in range(int(round(seconds * RATE))):
        t = i / RATE
        f = freq(t) * (1 + vibrato_depth * math.sin(TAU * vibrato_rate * t))
        phase += TAU * f / RATE
        out.append(sum(amp * math.sin(phase * (n + 1)) for n, amp in enumerate(harmonics)))
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(int(round(seconds * RATE)))]


def lowpass(samples, cutoff):
    """One-pole low-pass; `cutoff` in Hz is a number or a function of the time in seconds."""
    cut = cutoff if callable(cutoff) else (lambda t: cutoff)
    out, y = [], 0.0
    for i, x in enumerate(samples):
        y += (1 - math.exp(-TAU * cut(i / RATE) / RATE)) * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    return [x - y for x, y in zip(samples, lowpass(samples, cutoff))]


def bandpass(samples, center, q):
    """Resonant state-variable band-pass; `center` in Hz is a number or a function of the time in seconds."""
    cen = center if callable(center) else (lambda t: center)
    out, low, band = [], 0.0, 0.0
    for i, x in enumerate(samples):
        f = 2 * math.sin(math.pi * min(cen(i / RATE), RATE / 6) / RATE)
        low += f * band
        high = x - low - band / q
        band += f * high
        out.append(band)
    return out


def sweep(start, end, seconds):
    """A frequency gliding exponentially from `start` to `end` Hz over `seconds`, then holding."""
    return lambda t: start * (end / start) ** min(t / seconds, 1.0)


def note(name):
    """Frequency of a note name such as "A4" or "F#3"."""
    semitone = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    semitone += name.count("#") - name.count("b")
    return 440.0 * 2 ** ((semitone + 12 * (int(name[-1]) - 4)) / 12)


def normalized(samples, peak):
    top = max(abs(x) for x in samples) or 1.0
    return [x * peak / top for x in samples]


def fade_out(samples, seconds):
    n = min(len(samples), int(seconds * RATE))
    return samples[:-n] + [x * (n - i) / n for i, x in enumerate(samples[-n:])] if n else samples


def write_wav(path, channels, rate=RATE):
    """Writes 16-bit PCM; `channels` is a list of equally long sample lists in the range -1..1."""
    frames = bytearray()
    for values in zip(*channels):
        for v in values:
            frames += struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
    with wave.open(path, "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def run(*command):
    subprocess.run(command, check=True)


def ogg(wav_path, ogg_path, serial, quality=0):
    # A fixed serial number keeps the output the same from run to run; links of a chained file need distinct ones.
    run("oggenc", "--quiet", "--discard-comments", "-q", str(quality), "-s", str(serial), "-o", ogg_path, wav_path)


# ---------------------------------------------------------------- the ten effects

def click():
    body = tone(0.03, 2100, harmonics=(1.0, 0.0, 0.4))
    tick = highpass(noise(0.03, 1), 3000)
    return normalized(multiply(mix_into(body, tick, gain=0.5), envelope(0.03, 0.001, 0.005)), 0.45)


def dirt_breaks():
    # A short dig: three crumbling grains of dark noise over a soft knock.
    out = silence(0.22)
    for start, gain, seed in ((0.0, 1.0, 2), (0.05, 0.7, 3), (0.11, 0.45, 4)):
        grain = multiply(lowpass(noise(0.08, seed), 1400), envelope(0.08, 0.002, 0.018))
        mix_into(out, grain, start, gain)
    knock = multiply(tone(0.08, sweep(190, 110, 0.08)), envelope(0.08, 0.002, 0.02))
    return normalized(mix_into(out, knock, gain=0.6), 0.7)


def dirt_placed():
    # A soft plop of earth landing on the floor.
    body = multiply(tone(0.2, sweep(230, 90, 0.12), harmonics=(1.0, 0.25)), envelope(0.2, 0.004, 0.05))
    dust = multiply(lowpass(noise(0.2, 5), 900), envelope(0.2, 0.002, 0.025))
    return normalized(mix_into(body, dust, gain=0.8), 0.7)


def landing():
    # A dull thud.
    body = multiply(tone(0.32, sweep(120, 42, 0.2), harmonics=(1.0, 0.3)), envelope(0.32, 0.003, 0.08))
    hit = multiply(lowpass(noise(0.32, 6), 500), envelope(0.32, 0.001, 0.03))
    return normalized(mix_into(body, hit, gain=0.9), 0.75)


def bait():
    # A munch: two bites of crunchy, jittery noise.
    out = silence(0.32)
    for start, seed in ((0.0, 7), (0.15, 8)):
        rng = random.Random(seed)
        crunch = bandpass(noise(0.12, seed), 1800, 1.2)
        jitter = [0.4 + 0.6 * rng.random() if i % 160 == 0 else None for i in range(len(crunch))]
        level, shaped = 1.0, []
        for i, x in enumerate(crunch):
            level = jitter[i] if jitter[i] is not None else level
            shaped.append(x * level)
        bite = multiply(shaped, envelope(0.12, 0.006, 0.035))
        jaw = multiply(tone(0.12, sweep(320, 180, 0.06)), envelope(0.12, 0.004, 0.03))
        mix_into(out, mix_into(bite, jaw, gain=0.35), start)
    return normalized(out, 0.7)


def bug_dies():
    # A squish: wet noise through a resonance sliding down, over a wobbling low tone.
    wet = bandpass(noise(0.34, 9), sweep(1600, 260, 0.25), 6.0)
    body = tone(0.34, sweep(210, 80, 0.25), vibrato_depth=0.12, vibrato_rate=28)
    out = mix_into(normalized(wet, 1.0), body, gain=0.5)
    return normalized(multiply(out, envelope(0.34, 0.01, 0.09)), 0.7)


def explosion():
    rumble = lowpass(noise(1.1, 10), sweep(3200, 160, 0.6))
    rumble = lowpass(rumble, sweep(5000, 300, 0.8))
    boom = tone(1.1, sweep(75, 38, 0.5))
    out = mix_into(normalized(rumble, 1.0), boom, gain=0.7)
    return normalized(fade_out(multiply(out, envelope(1.1, 0.004, 0.28)), 0.2), 0.9)


def reverse():
    # A swoop up and back down: the worm turns end for end.
    up = sweep(320, 900, 0.16)
    pitch = lambda t: up(t) if t < 0.16 else up(0.16) * (320 / 900) ** min((t - 0.16) / 0.16, 1.0)
    body = tone(0.34, pitch, harmonics=(1.0, 0.3, 0.12))
    env = multiply(envelope(0.34, 0.02, 1.0), [min(1.0, (0.34 - i / RATE) / 0.1) for i in range(len(body))])
    return normalized(multiply(body, env), 0.6)


def next_level():
    # A cheerful rising jingle for reaching the exit.
    out = silence(0.95)
    bell = (1.0, 0.35, 0.15, 0.05)
    for i, name in enumerate(("C5", "E5", "G5")):
        mix_into(out, multiply(tone(0.3, note(name), bell), envelope(0.3, 0.004, 0.09)), 0.09 * i)
    for name in ("C6", "E5", "G5"):
        mix_into(out, multiply(tone(0.68, note(name), bell, 0.004, 6), envelope(0.68, 0.006, 0.22)), 0.27, 0.6)
    return normalized(fade_out(out, 0.15), 0.7)


def player_dies():
    # A sad fall: three sinking notes, then a long slide down with a wobble.
    out = silence(1.6)
    horn = (1.0, 0.5, 0.33, 0.2, 0.12)
    for i, name in enumerate(("G4", "F#4", "F4")):
        mix_into(out, multiply(tone(0.3, note(name), horn), envelope(0.3, 0.02, 0.2)), 0.26 * i)
    last = tone(0.82, sweep(note("E4"), note("E3"), 0.82), horn, vibrato_depth=0.02, vibrato_rate=6)
    mix_into(out, fade_out(multiply(last, envelope(0.82, 0.03, 0.6)), 0.3), 0.78)
    return normalized(lowpass(out, 2500), 0.7)


EFFECTS = {
    "bait": bait, "bug_dies": bug_dies, "click": click, "dirt_breaks": dirt_breaks, "dirt_placed": dirt_placed,
    "explosion": explosion, "landing": landing, "next_level": next_level, "player_dies": player_dies,
    "reverse": reverse,
}


# ---------------------------------------------------------------- the music

BEAT = 0.75          # 80 beats per minute
BAR = 4 * BEAT
PROGRESSION = [      # (bass, pad, arpeggio): four chords, played five times over 20 bars, one minute
    ("A2", ("A3", "C4", "E4"), ("A4", "C5", "E5", "C5")),
    ("F2", ("F3", "A3", "C4"), ("F4", "A4", "C5", "A4")),
    ("C3", ("G3", "C4", "E4"), ("E4", "G4", "C5", "G4")),
    ("G2", ("G3", "B3", "D4"), ("D4", "G4", "B4", "G4")),
]
MELODY = [           # one phrase per pass of the progression after the first: (bar, beat, note, beats)
    [(0, 0, "E5", 2), (0, 2, "D5", 1), (0, 3, "C5", 1), (1, 0, "A4", 3), (2, 0, "G4", 2), (2, 2, "C5", 2),
     (3, 0, "B4", 4)],
    [(0, 0, "C5", 1), (0, 1, "E5", 1), (0, 2, "A5", 2), (1, 0, "G5", 2), (1, 2, "F5", 2), (2, 0, "E5", 3),
     (3, 0, "D5", 2), (3, 2, "B4", 2)],
    [(0, 0, "A4", 2), (0, 2, "C5", 2), (1, 0, "F5", 2), (1, 2, "E5", 2), (2, 0, "G5", 2), (2, 2, "E5", 2),
     (3, 0, "D5", 4)],
    [(0, 0, "E5", 1), (0, 1, "C5", 1), (0, 2, "A4", 2), (1, 0, "C5", 3), (2, 0, "E5", 2), (2, 2, "G4", 2),
     (3, 0, "B4", 3)],
]


def circular_mix(track, sound, start_seconds, gain):
    """Adds `sound` wrapping around the end of the track, so the loop has no seam."""
    offset = int(round(start_seconds * RATE))
    for i, value in enumerate(sound):
        track[(offset + i) % len(track)] += value * gain


def theme():
    passes = 5
    length = int(round(passes * len(PROGRESSION) * BAR * RATE))
    left, right = [0.0] * length, [0.0] * length
    soft = (1.0, 0.2, 0.05)
    for p in range(passes):
        for c, (bass, pad, arpeggio) in enumerate(PROGRESSION):
            bar = (p * len(PROGRESSION) + c) * BAR
            for beat in (0, 2):
                b = multiply(tone(1.4, note(bass), soft), envelope(1.4, 0.01, 0.5))
                circular_mix(left, b, bar + beat * BEAT, 0.5)
                circular_mix(right, b, bar + beat * BEAT, 0.5)
            pad_env = [min(1.0, i / RATE / 0.8, (BAR + 0.6 - i / RATE) / 1.0) for i in range(int((BAR + 0.6) * RATE))]
            for k, name in enumerate(pad):
                # Slightly detuned copies left and right give the pad its width.
                circular_mix(left, multiply(tone(BAR + 0.6, note(name) * 0.998, soft), pad_env), bar, 0.09)
                circular_mix(right, multiply(tone(BAR + 0.6, note(name) * 1.002, soft), pad_env), bar, 0.09)
            if p > 0:
                for step in range(8):
                    pluck = multiply(tone(0.6, note(arpeggio[step % 4]), (1.0, 0.1, 0.3)), envelope(0.6, 0.003, 0.16))
                    pan = 0.3 if step % 2 else 0.7
                    circular_mix(left, pluck, bar + step * BEAT / 2, 0.16 * pan)
                    circular_mix(right, pluck, bar + step * BEAT / 2, 0.16 * (1 - pan))
        if p > 0:
            start = p * len(PROGRESSION) * BAR
            for bar, beat, name, beats in MELODY[p - 1]:
                seconds = beats * BEAT + 0.4
                flute = multiply(tone(seconds, note(name), (1.0, 0.15, 0.08), 0.006, 5),
                                 [min(1.0, i / RATE / 0.06) * math.exp(-i / RATE / 1.6) *
                                  min(1.0, (seconds - i / RATE) / 0.3) for i in range(int(seconds * RATE))])
                circular_mix(left, flute, start + bar * BAR + beat * BEAT, 0.13)
                circular_mix(right, flute, start + bar * BAR + beat * BEAT, 0.11)
    return left, right


def write_theme(path, workdir):
    left, right = theme()
    # The source plays at full gain in the game, like the effects; this level keeps the digging and munching,
    # played at half volume, several decibels above the music instead of drowned in it.
    level = 0.2 / max(max(abs(x) for x in left), max(abs(x) for x in right))
    left, right = [x * level for x in left], [x * level for x in right]
    # Reverb on three copies in a row, keeping the middle one: its tail wraps around like the loop itself.
    dry = os.path.join(workdir, "theme_dry.wav")
    wet = os.path.join(workdir, "theme_wet.wav")
    write_wav(dry, [left * 3, right * 3])
    seconds = len(left) / RATE
    run("sox", "-R", dry, wet, "reverb", "35", "50", "80", "100", "20", "trim", str(seconds), str(seconds))
    # The encoder cannot see across the loop's ends; at the lowest quality its error there makes a tick at the seam.
    ogg(wet, path, 1, quality=3)


# ---------------------------------------------------------------- test files

def ogg_crc(data):
    """The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, initial value 0."""
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def with_last_granule(data, granule):
    """The Ogg file with the sample position of its last page replaced (and the page's checksum redone)."""
    data = bytearray(data)
    last = data.rfind(b"OggS")
    data[last + 6:last + 14] = struct.pack("<q", granule)
    data[last + 22:last + 26] = b"\0\0\0\0"
    segments = data[last + 26]
    size = 27 + segments + sum(data[last + 27:last + 27 + segments])
    data[last + 22:last + 26] = struct.pack("<I", ogg_crc(data[last:last + size]))
    return bytes(data)


def write_fixtures(folder, workdir):
    def encode(name, channels, frames, serial, rate=RATE, sound=None):
        wav = os.path.join(workdir, name + ".wav")
        sound = sound or [0.5 * math.sin(TAU * 440 * i / rate) for i in range(frames)]
        write_wav(wav, [sound] * channels, rate)
        path = os.path.join(workdir, name + ".ogg")
        ogg(wav, path, serial)
        with open(path, "rb") as f:
            return f.read()

    def save(name, *links):
        with open(os.path.join(folder, name + ".ogg"), "wb") as out:
            out.write(b"".join(links))

    mono = encode("mono", 1, 5000, 10)
    stereo = encode("stereo", 2, 4000, 11, 44100)
    mono_fast = encode("mono_fast", 1, 3000, 12, 44100)
    save("mono", mono)
    save("stereo", stereo)
    save("empty", encode("empty", 1, 0, 13))
    save("chained_rate", mono, mono_fast)
    save("chained_channels", mono_fast, stereo)
    # Noise spreads over several pages, and only the last page's sample position is changed: the decoder believes
    # it while the audio stops where it did. 2^40 + 2^30 samples are terabytes, and their byte count overflows an int.
    rough = [x / 2 for x in noise(1.0, 20)]
    save("claims_too_much", with_last_granule(encode("rough", 1, 0, 14, sound=rough), 2 ** 40 + 2 ** 30))
    # Two links of 2^62 samples each: the decoder's sum of their lengths wraps around to a negative total.
    save("claims_negative", with_last_granule(encode("rough_a", 1, 0, 15, sound=rough), 2 ** 62),
         with_last_granule(encode("rough_b", 1, 0, 16, sound=rough), 2 ** 62))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sounds = os.path.join(root, "assets", "sounds")
    fixtures = os.path.join(root, "tests", "audio", "data")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(fixtures, exist_ok=True)
    for name, make in EFFECTS.items():
        write_wav(os.path.join(sounds, name + ".wav"), [make()])
    with tempfile.TemporaryDirectory() as workdir:
        write_theme(os.path.join(root, "assets", "theme.ogg"), workdir)
        write_fixtures(fixtures, workdir)


if __name__ == "__main__":
    main()
