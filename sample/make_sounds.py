#!/usr/bin/env python3
"""Writes the sample game's sounds: short tones of our own, 8-bit mono WAV at 11025 Hz.

Run from anywhere: python3 sample/make_sounds.py. The files are committed; run it again only
to change them.
"""
import math
import os
import wave

RATE = 11025


def tone(parts, volume=0.6):
    """Samples (-1..1) of a sequence of (frequency, seconds) parts, each with a short fade at
    both ends so that nothing clicks; frequency 0 is silence."""
    samples = []
    for frequency, seconds in parts:
        count = int(RATE * seconds)
        edge = max(1, min(count // 4, RATE // 100))
        for i in range(count):
            envelope = min(1.0, i / edge, (count - 1 - i) / edge)
            value = math.sin(2 * math.pi * frequency * i / RATE) if frequency else 0.0
            samples.append(volume * envelope * value)
    return samples


def noise_swell(seconds, volume=0.25):
    """A soft, repeatable murmur: a few slow sines beating against each other."""
    count = int(RATE * seconds)
    out = []
    for i in range(count):
        t = i / RATE
        value = sum(math.sin(2 * math.pi * f * t + p) for f, p in ((97, 0.0), (131, 1.3), (173, 2.1), (211, 0.7)))
        # Whole periods of the swell, so that the loop joins without a jump.
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * t / seconds)
        out.append(volume * swell * value / 4)
    return out


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(RATE)
        out.writeframes(bytes(max(0, min(255, int(128 + 127 * s))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    snd = os.path.join(here, "data", "snd")
    write_wav(os.path.join(snd, "hover.wav"), tone([(1320, 0.04)], 0.3))
    write_wav(os.path.join(snd, "click.wav"), tone([(880, 0.03), (660, 0.03)], 0.5))
    write_wav(os.path.join(snd, "pour.wav"), tone([(440, 0.08), (554, 0.08), (659, 0.16)]))
    write_wav(os.path.join(snd, "cafe_room.wav"), noise_swell(2.0))
    write_wav(os.path.join(snd, "coin.wav"), tone([(988, 0.06), (1319, 0.14)], 0.5))
    write_wav(os.path.join(snd, "win.wav"), tone([(523, 0.12), (659, 0.12), (784, 0.12), (1047, 0.3)], 0.5))
    # The coffee machine's hum: a low murmur that loops while it runs.
    write_wav(os.path.join(snd, "machine.wav"), noise_swell(1.0, 0.3))
    melody = [(523, 0.25), (659, 0.25), (784, 0.25), (659, 0.25), (587, 0.25), (698, 0.25), (880, 0.5),
              (784, 0.25), (659, 0.25), (523, 0.5), (0, 0.5)]
    write_wav(os.path.join(snd, "cafe_tune.wav"), tone(melody, 0.4))
    # The menu's tune lives in the mod pack, beside the mod's cfg.xml that declares the music.
    theme = [(392, 0.5), (330, 0.25), (392, 0.25), (440, 0.5), (392, 0.5), (330, 0.5), (294, 0.5),
             (262, 1.0), (0, 0.5)]
    write_wav(os.path.join(here, "mod", "snd", "theme.wav"), tone(theme, 0.35))


if __name__ == "__main__":
    main()
