#!/usr/bin/env python3
"""Makes the game's sound effects and music loops.

Everything is synthesised here from scratch (wavetable and noise voices with
envelopes, mixed into stereo buffers) and then handed to sox for room reverb,
level and the final format. The output is deterministic: the same script
makes the same files.

    python3 tools/sounds/make_sounds.py            # writes res/Sounds, res/Music
    python3 tools/sounds/make_sounds.py --out DIR  # writes DIR/Sounds, DIR/Music

Needs python3 and sox with Ogg Vorbis support (scripts/install-deps.sh
installs both).
"""

import argparse
import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TABLE = 4096


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def n(name):
    """'C4', 'F#3', 'Bb2' -> MIDI note number."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pitch += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def make_table(partials):
    """One cycle of a waveform from (harmonic, amplitude) pairs, peak 1."""
    t = [0.0] * TABLE
    for h, a in partials:
        for i in range(TABLE):
            t[i] += a * math.sin(2 * math.pi * h * i / TABLE)
    peak = max(abs(v) for v in t) or 1.0
    return [v / peak for v in t]


SINE = make_table([(1, 1.0)])
SOFT = make_table([(1, 1.0), (2, 0.35), (3, 0.12), (4, 0.05)])
WARM = make_table([(1, 1.0), (2, 0.5), (3, 0.33), (4, 0.2), (5, 0.14), (6, 0.08), (7, 0.05)])
REED = make_table([(1, 1.0), (3, 0.4), (5, 0.2), (7, 0.1)])


class Mix:
    """A stereo buffer that voices are added into."""

    def __init__(self, seconds):
        self.length = int(seconds * RATE)
        self.left = array.array('d', bytes(8 * self.length))
        self.right = array.array('d', bytes(8 * self.length))

    def add(self, start, samples, pan=0.0, gain=1.0, wrap=False):
        """Adds mono samples at start seconds; pan -1 (left) to 1 (right).
        With wrap the tail folds back to the start, so loops join cleanly."""
        gl = gain * math.cos((pan + 1) * math.pi / 4)
        gr = gain * math.sin((pan + 1) * math.pi / 4)
        s0 = int(start * RATE)
        L, R, length = self.left, self.right, self.length
        for i, v in enumerate(samples):
            j = s0 + i
            if j >= length:
                if not wrap:
                    break
                j %= length
            L[j] += v * gl
            R[j] += v * gr

    def write(self, path):
        peak = max(max(abs(v) for v in self.left), max(abs(v) for v in self.right), 1e-9)
        scale = 0.9 / peak * 32767
        data = array.array('h', bytes(4 * self.length))
        for i in range(self.length):
            data[2 * i] = int(self.left[i] * scale)
            data[2 * i + 1] = int(self.right[i] * scale)
        with wave.open(path, 'wb') as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())


def tone(freq, seconds, table=SINE, attack=0.005, decay=None, release=0.05,
         sustain=1.0, vibrato=0.0, glide=1.0):
    """A wavetable voice. decay is the time constant of an exponential fall
    (None: flat at sustain level); glide multiplies the pitch over the note."""
    count = int(seconds * RATE)
    out = array.array('d', bytes(8 * count))
    phase = 0.0
    inc0 = freq * TABLE / RATE
    a_n = max(1, int(attack * RATE))
    r_n = max(1, int(release * RATE))
    k = math.exp(-1.0 / (decay * RATE)) if decay else 1.0
    env = 1.0
    glide_k = glide ** (1.0 / max(count, 1))
    inc = inc0
    for i in range(count):
        if i < a_n:
            e = i / a_n
        else:
            env *= k
            e = env if decay else sustain
        if i > count - r_n:
            e *= (count - i) / r_n
        if vibrato:
            f = inc * (1.0 + vibrato * math.sin(2 * math.pi * 5.0 * i / RATE))
        else:
            f = inc
        out[i] = table[int(phase) & (TABLE - 1)] * e
        phase += f
        inc *= glide_k
    return out


def noise(seconds, decay, lowpass=0.5, rng=None, attack=0.001):
    """Decaying noise through a one-pole low-pass (0..1, higher is brighter)."""
    rng = rng or random.Random(7)
    count = int(seconds * RATE)
    out = array.array('d', bytes(8 * count))
    k = math.exp(-1.0 / (decay * RATE))
    env, y = 1.0, 0.0
    a_n = max(1, int(attack * RATE))
    for i in range(count):
        y += lowpass * (rng.uniform(-1, 1) - y)
        env *= k
        out[i] = y * env * min(1.0, i / a_n)
    return out


def bandpass(samples, freq, q=4.0):
    """A resonant band-pass (state variable filter)."""
    f = 2 * math.sin(math.pi * freq / RATE)
    damp = 1.0 / q
    low = band = 0.0
    out = array.array('d', bytes(8 * len(samples)))
    for i, x in enumerate(samples):
        high = x - low - damp * band
        band += f * high
        low += f * band
        out[i] = band
    return out


def wood(freq, gain=1.0, length=0.25):
    """A wooden knock: a short noise strike ringing a few inharmonic modes."""
    strike = noise(length, 0.004, 0.9)
    body = array.array('d', bytes(8 * len(strike)))
    for ratio, amp, q in ((1.0, 1.0, 30), (2.57, 0.45, 25), (4.1, 0.2, 20)):
        ring = bandpass(strike, freq * ratio, q)
        for i, v in enumerate(ring):
            body[i] += v * amp
    thump = tone(freq * 0.5, length, SINE, attack=0.001, decay=0.025)
    peak = max(abs(v) for v in body) or 1
    return array.array('d', (gain * (0.8 * b / peak + 0.35 * t) for b, t in zip(body, thump)))


def chime(freq, seconds=1.5, decay=0.5):
    """A soft bell: sine partials at bell ratios, the high ones dying first."""
    out = array.array('d', bytes(8 * int(seconds * RATE)))
    for ratio, amp, d in ((1.0, 1.0, decay), (2.0, 0.4, decay * 0.6), (2.76, 0.25, decay * 0.4),
                          (5.4, 0.08, decay * 0.2)):
        v = tone(freq * ratio, seconds, SINE, attack=0.003, decay=d)
        for i, x in enumerate(v):
            out[i] += x * amp
    return out


def mix_of(seconds, parts):
    m = Mix(seconds)
    for start, samples, pan, gain in parts:
        m.add(start, samples, pan, gain)
    return m


def sox(args):
    subprocess.run(['sox'] + args, check=True)


def finish_effect(m, path, reverb='25 50 40 60 0 -6', gain_db=-3):
    """Writes a mono 16-bit WAV with a little room on it."""
    with tempfile.TemporaryDirectory() as tmp:
        dry = os.path.join(tmp, 'dry.wav')
        m.write(dry)
        sox(['-R', dry, '-r', str(RATE), '-c', '1', '-b', '16', path,
             'reverb'] + reverb.split() + ['remix', '-', 'norm', str(gain_db)])


def finish_music(m, path, reverb='60 40 90 80 20 -3', quality=3):
    """Writes a stereo Ogg Vorbis loop. The reverb tail is folded back onto
    the start so the loop joins without a click or a drop in the room."""
    with tempfile.TemporaryDirectory() as tmp:
        dry = os.path.join(tmp, 'dry.wav')
        wet = os.path.join(tmp, 'wet.wav')
        m.write(dry)
        tail = 4.0
        sox(['-R', dry, wet, 'gain', '-6', 'pad', '0', str(tail), 'reverb'] + reverb.split())
        with wave.open(wet, 'rb') as w:
            frames = array.array('h', w.readframes(w.getnframes()))
        body = 2 * m.length
        folded = array.array('d', (float(v) for v in frames[:body]))
        for i in range(body, len(frames)):
            folded[(i - body) % body] += frames[i]
        peak = max(abs(v) for v in folded) or 1
        scaled = array.array('h', (int(v * 0.8 * 32767 / peak) for v in folded))
        joined = os.path.join(tmp, 'joined.wav')
        with wave.open(joined, 'wb') as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(scaled.tobytes())
        sox(['-R', joined, '-C', str(quality), path])


# ---------------------------------------------------------------- effects

def effects(out):
    rng = random.Random(11)
    e = {}
    # The three move sounds of the game views ([Sounds] HMove, CMove, EMove):
    # a plain move is one knock; a capture is a hard clack of piece on piece,
    # the knock, and the taken piece rattling away; a refused move is a low
    # two-note buzz with no knock in it at all.
    e['move_player'] = mix_of(0.35, [(0, wood(820), 0, 1.0)])
    taken = [(0.16 + t, wood(f, length=0.12), 0.3, g)
             for t, f, g in ((0.0, 1500, 0.55), (0.07, 1750, 0.4), (0.11, 1650, 0.3), (0.14, 1900, 0.2))]
    e['capture'] = mix_of(0.6, [(0, wood(2100, length=0.1), 0, 0.9), (0, noise(0.08, 0.01, 0.9), 0, 0.35),
                                (0.035, wood(600), 0, 1.0),
                                (0.035, tone(110, 0.3, SOFT, attack=0.002, decay=0.07), 0, 0.5)] + taken)
    e['check'] = mix_of(1.4, [(0, chime(midi_hz(n('E5')), 1.2, 0.35), 0, 0.8),
                              (0.14, chime(midi_hz(n('B5')), 1.2, 0.4), 0, 0.7)])
    e['game_start'] = mix_of(2.0, [(0.11 * i, chime(midi_hz(n(p)), 1.6, 0.5), 0, 0.7)
                                   for i, p in enumerate(['C5', 'E5', 'G5', 'C6'])])
    end = [(0.16 * i, chime(midi_hz(n(p)), 2.0, 0.6), 0, 0.7)
           for i, p in enumerate(['G5', 'E5', 'D5'])]
    end += [(0.5, tone(midi_hz(n(p)), 1.8, WARM, attack=0.05, decay=0.7, release=0.4), 0, 0.25)
            for p in ('C4', 'G4', 'C5', 'E5')]
    e['game_end'] = mix_of(2.5, end)
    e['button_hover'] = mix_of(0.12, [(0, tone(2400, 0.08, SINE, attack=0.002, decay=0.012), 0, 0.5),
                                      (0, noise(0.05, 0.004, 0.6), 0, 0.15)])
    e['button_down'] = mix_of(0.2, [(0, wood(1300, length=0.15), 0, 0.9)])
    e['error'] = mix_of(0.7, [(0, tone(midi_hz(n('D3')), 0.3, REED, attack=0.01, decay=0.12), 0, 0.8),
                              (0.18, tone(midi_hz(n('Db3')), 0.45, REED, attack=0.01, decay=0.15), 0, 0.8)])
    # Artifact and store sounds of the adventure.
    e['clock'] = mix_of(1.0, [(0.25 * i, wood(1800 if i % 2 == 0 else 1500, 0.6, 0.12), 0, 1.0)
                              for i in range(4)])
    e['slayer'] = mix_of(1.2, [(0, tone(1400, 0.9, REED, attack=0.002, decay=0.3, glide=0.2), 0, 0.5),
                               (0, noise(0.6, 0.15, 0.7), 0, 0.4),
                               (0.25, wood(300), 0, 1.0)])
    e['hint'] = mix_of(1.6, [(0.07 * i, chime(midi_hz(n(p)), 1.2, 0.3), 0, 0.5)
                             for i, p in enumerate(['G5', 'B5', 'D6', 'G6', 'B6'])])
    e['takeback'] = mix_of(0.9, [(0, tone(900, 0.6, SOFT, attack=0.4, release=0.02, glide=0.5), 0, 0.5),
                                 (0.58, wood(700), 0, 0.8)])
    e['trapdoor'] = mix_of(1.4, [(0, tone(180, 0.5, REED, attack=0.05, decay=0.4, vibrato=0.03, glide=0.7), 0, 0.4),
                                 (0.5, wood(160, length=0.6), 0, 1.0),
                                 (0.5, noise(0.8, 0.2, 0.1), 0, 0.6)])
    e['polymorph'] = mix_of(1.4, [(0, tone(500, 1.2, WARM, attack=0.05, decay=0.6, vibrato=0.12, glide=2.0), 0, 0.6),
                                  (0.1, chime(midi_hz(n('A5')), 1.2, 0.4), 0, 0.4)])
    e['resurrection'] = mix_of(2.2, [(0.12 * i, chime(midi_hz(n(p)), 1.8, 0.6), 0, 0.5)
                                     for i, p in enumerate(['D4', 'A4', 'D5', 'F#5', 'A5', 'D6'])]
                               + [(0, tone(midi_hz(n('D3')), 2.0, WARM, attack=0.6, release=0.8), 0, 0.3)])
    e['hyperspace'] = mix_of(1.5, [(0, tone(200, 1.2, WARM, attack=0.1, release=0.4, glide=8.0), 0, 0.5),
                                   (0, noise(1.2, 0.5, 0.3), 0, 0.2)])
    e['earthquake'] = mix_of(2.2, [(0, noise(2.0, 0.8, 0.03, attack=0.2), 0, 1.0),
                                   (0, tone(45, 2.0, SOFT, attack=0.2, decay=0.9, vibrato=0.2), 0, 0.6)])
    e['befuddle'] = mix_of(1.6, [(0.1 * i, tone(midi_hz(n(p)), 0.8, SOFT, attack=0.01, decay=0.3,
                                                 vibrato=0.04), 0, 0.5)
                                 for i, p in enumerate(['E5', 'D#5', 'F5', 'D5', 'F#5', 'C#5'])])
    e['cash_register'] = mix_of(1.2, [(0, wood(1100, 0.7, 0.15), 0, 0.8), (0.08, wood(900, 0.7, 0.15), 0, 0.8),
                                      (0.18, chime(midi_hz(n('E6')), 1.0, 0.35), 0, 0.7),
                                      (0.18, chime(midi_hz(n('B6')), 1.0, 0.3), 0, 0.5)])
    for name, m in e.items():
        finish_effect(m, os.path.join(out, name + '.wav'))
    del rng


# ---------------------------------------------------------------- music

def pad_chord(m, start, seconds, notes, gain, rng):
    """Slow detuned pad voices, spread across the stereo field."""
    for k, note in enumerate(notes):
        for detune, pan in ((-0.004, -0.6), (0.004, 0.6)):
            v = tone(midi_hz(note) * (1 + detune), seconds + 1.5, WARM, attack=1.2, release=1.5,
                     sustain=1.0, vibrato=0.0015)
            m.add(start, v, pan * (0.4 + 0.15 * k) / 0.7, gain, wrap=True)


def arpeggio(m, start, beat, notes, pattern, gain, rng, table=SOFT, decay=0.45):
    for i, idx in enumerate(pattern):
        note = notes[idx % len(notes)] + 12 * (idx // len(notes))
        v = tone(midi_hz(note), 1.6, table, attack=0.004, decay=decay, release=0.3)
        m.add(start + i * beat + rng.uniform(-0.006, 0.006), v, rng.uniform(-0.5, 0.5),
              gain * rng.uniform(0.8, 1.0), wrap=True)


def bells(m, start, beat, melody, gain, rng):
    for t, p in melody:
        if p:
            m.add(start + t * beat, chime(midi_hz(n(p)), 2.5, 0.8), rng.uniform(-0.3, 0.3), gain, wrap=True)


def song(chords, bar, arp_pattern, melody, pad_gain=0.13, arp_gain=0.22, bell_gain=0.2,
         bass_gain=0.3, seed=1, arp_table=SOFT):
    rng = random.Random(seed)
    # Two passes over the progression; the second answers the melody more
    # sparsely, an octave lower where it rises high.
    steps = len(arp_pattern) * len(chords)
    answer = [(t + steps, p if n(p) < n('A5') else p[:-1] + str(int(p[-1]) - 1))
              for k, (t, p) in enumerate(melody) if k % 2 == 0]
    melody = list(melody) + answer
    chords = list(chords) + list(chords)
    m = Mix(bar * len(chords))
    beat = bar / len(arp_pattern)
    for i, chord in enumerate(chords):
        notes = [n(p) for p in chord]
        pad_chord(m, i * bar, bar, notes, pad_gain, rng)
        m.add(i * bar, tone(midi_hz(notes[0] - 12), bar, SOFT, attack=0.3, decay=bar * 0.6, release=0.8),
              0, bass_gain, wrap=True)
        arpeggio(m, i * bar, beat, notes, arp_pattern, arp_gain, rng, table=arp_table)
    bells(m, 0, beat, melody, bell_gain, rng)
    return m


def music(out):
    eighth = [0, 1, 2, 3, 4, 3, 2, 1]
    tracks = {
        # The main menu: a slow, open progression in D.
        'menu': song([['D3', 'A3', 'E4', 'F#4'], ['B2', 'F#3', 'D4', 'A4'],
                      ['G2', 'D3', 'B3', 'F#4'], ['A2', 'E3', 'C#4', 'A4']], 4.0, eighth,
                     [(0, 'A5'), (6, 'F#5'), (12, 'E5'), (16, 'D5'), (22, 'F#5'), (28, 'B5'),
                      (34, 'A5'), (40, 'G5'), (44, 'F#5'), (48, 'E5'), (56, 'C#5'), (60, 'E5')], seed=2),
        # First theme: gentle major, a little brighter.
        'thuvus': song([['C3', 'G3', 'E4', 'B4'], ['A2', 'E3', 'C4', 'G4'],
                        ['F2', 'C3', 'A3', 'E4'], ['G2', 'D3', 'B3', 'D4']], 4.0,
                       [0, 2, 4, 2, 1, 3, 4, 3],
                       [(0, 'E5'), (4, 'G5'), (8, 'B5'), (14, 'A5'), (18, 'G5'), (24, 'E5'),
                        (32, 'F5'), (36, 'A5'), (42, 'G5'), (48, 'D5'), (52, 'G5'), (58, 'B4')], seed=3),
        # Second theme: minor and thoughtful.
        'vadara': song([['A2', 'E3', 'C4', 'G4'], ['F2', 'C3', 'A3', 'E4'],
                        ['D3', 'A3', 'F4', 'C5'], ['E2', 'B2', 'G#3', 'D4']], 4.5,
                       [0, 1, 2, 4, 3, 2, 1, 2],
                       [(0, 'E5'), (6, 'C5'), (10, 'D5'), (16, 'A4'), (22, 'C5'), (26, 'E5'),
                        (32, 'F5'), (38, 'E5'), (42, 'D5'), (48, 'B4'), (54, 'E5'), (58, 'G#4')],
                       seed=4, arp_gain=0.2),
        # Third theme: modal and spacious, very little motion.
        'sargon': song([['D3', 'A3', 'C4', 'G4'], ['C3', 'G3', 'Bb3', 'F4'],
                        ['Bb2', 'F3', 'A3', 'E4'], ['C3', 'G3', 'D4', 'E4']], 5.0,
                       [0, 2, 3, 4, 2, 3],
                       [(0, 'A5'), (5, 'G5'), (9, 'D5'), (12, 'F5'), (16, 'E5'), (20, 'C5'),
                        (24, 'D5')], seed=5, arp_gain=0.16, arp_table=WARM, bell_gain=0.16),
    }
    for name, m in tracks.items():
        finish_music(m, os.path.join(out, name + '.ogg'))

    # Short cues for a won and a lost challenge (they do not loop).
    rng = random.Random(9)
    win = Mix(4.0)
    for i, p in enumerate(['C5', 'E5', 'G5', 'C6', 'E6']):
        win.add(0.13 * i, chime(midi_hz(n(p)), 2.5, 0.8), rng.uniform(-0.4, 0.4), 0.5)
    pad_chord(win, 0.5, 2.0, [n('C3'), n('G3'), n('E4'), n('C5')], 0.15, rng)
    lose = Mix(4.0)
    for i, p in enumerate(['E5', 'C5', 'A4', 'E4']):
        lose.add(0.3 * i, chime(midi_hz(n(p)), 2.5, 0.7), rng.uniform(-0.4, 0.4), 0.5)
    pad_chord(lose, 0.6, 2.0, [n('A2'), n('E3'), n('C4')], 0.15, rng)
    for name, m in (('win', win), ('lose', lose)):
        with tempfile.TemporaryDirectory() as tmp:
            dry = os.path.join(tmp, 'dry.wav')
            m.write(dry)
            sox(['-R', dry, '-C', '3', os.path.join(out, name + '.ogg'), 'gain', '-4',
                 'reverb', '50', '40', '80', '80', '10', '-3', 'norm', '-3'])


# ---------------------------------------------------------------- the map

def map_sounds(out):
    """What a place of the adventure map says when it is clicked."""
    os.makedirs(out, exist_ok=True)
    rng = random.Random(21)
    s = {}
    s['Bell'] = mix_of(2.4, [(0, chime(midi_hz(n('G4')), 2.2, 0.9), 0, 0.8),
                             (0.9, chime(midi_hz(n('D4')), 1.4, 0.8), 0, 0.6)])
    water = [(i * 0.09 + rng.uniform(0, 0.05), tone(rng.uniform(900, 1800), 0.12, SINE, attack=0.003, decay=0.03,
                                                    glide=rng.uniform(1.3, 1.8)), 0, rng.uniform(0.2, 0.4))
             for i in range(14)]
    s['Water'] = mix_of(1.6, water + [(0, bandpass(noise(1.5, 0.9, 0.6, rng, attack=0.2), 700, 1.5), 0, 0.5)])
    birds = []
    for k in range(5):
        start = 0.25 * k + rng.uniform(0, 0.1)
        f = rng.uniform(2600, 3600)
        for j in range(3):
            birds.append((start + j * 0.07, tone(f, 0.06, SINE, attack=0.005, decay=0.02, glide=1.35), 0, 0.35))
    s['Birds'] = mix_of(1.6, birds)
    s['Door'] = mix_of(1.0, [(0, tone(220, 0.5, REED, attack=0.05, decay=0.2, vibrato=0.05, glide=1.3), 0, 0.25),
                             (0.45, wood(180, length=0.4), 0, 1.0)])
    s['Hum'] = mix_of(2.4, [(0, tone(midi_hz(n(p)), 2.2, WARM, attack=0.6, release=0.8, vibrato=0.004), 0, 0.3)
                            for p in ('A2', 'E3', 'A3')])
    s['Chant'] = mix_of(2.6, [(0.0, tone(midi_hz(n('D3')), 2.4, REED, attack=0.3, release=0.6, vibrato=0.006), 0, 0.35),
                              (0.0, tone(midi_hz(n('A3')), 1.2, REED, attack=0.3, release=0.3, vibrato=0.006), 0, 0.3),
                              (1.2, tone(midi_hz(n('G3')), 1.2, REED, attack=0.2, release=0.5, vibrato=0.006), 0, 0.3)])
    crowd = [(rng.uniform(0, 1.2), bandpass(noise(0.25, 0.08, 0.7, rng), rng.uniform(300, 900), 3), 0, 0.6)
             for _ in range(18)]
    s['Crowd'] = mix_of(1.6, crowd)
    frogs = []
    for k in range(4):
        start = 0.3 * k + rng.uniform(0, 0.1)
        for j in range(3):
            frogs.append((start + j * 0.05, tone(rng.uniform(150, 260), 0.05, REED, attack=0.004, decay=0.02), 0, 0.6))
    s['Frogs'] = mix_of(1.6, frogs)
    s['Wind'] = mix_of(2.2, [(0, bandpass(noise(2.0, 1.6, 0.5, rng, attack=0.6), 500, 2.0), 0, 0.8),
                             (0.3, bandpass(noise(1.6, 1.0, 0.5, rng, attack=0.5), 900, 4.0), 0, 0.4)])
    s['Pick'] = mix_of(1.4, [(0.35 * i, wood(1500 + 200 * (i % 2), 0.9, 0.2), 0, 1.0) for i in range(3)]
                       + [(0.35 * i + 0.01, noise(0.15, 0.03, 0.9, rng), 0, 0.4) for i in range(3)])
    s['Gate'] = mix_of(1.8, [(0, tone(90, 1.2, REED, attack=0.2, decay=0.6, vibrato=0.02), 0, 0.4),
                             (0, noise(1.2, 0.4, 0.2, rng, attack=0.2), 0, 0.4),
                             (1.1, wood(120, length=0.5), 0, 1.0)])
    for name, m in s.items():
        finish_effect(m, os.path.join(out, name + '.wav'))


def map_music(out):
    """The music of chapter 1's map: a walking tune in G, unhurried."""
    track = song([['G2', 'D3', 'B3', 'D4'], ['E2', 'B2', 'G3', 'B3'], ['C3', 'G3', 'E4', 'G4'],
                  ['D3', 'A3', 'F#4', 'A4'], ['G2', 'D3', 'B3', 'G4'], ['C3', 'G3', 'C4', 'E4'],
                  ['A2', 'E3', 'C4', 'E4'], ['D3', 'A3', 'F#4', 'C5']], 3.6, [0, 2, 1, 3, 2, 4, 3, 2],
                 [(0, 'B5'), (4, 'D6'), (8, 'B5'), (10, 'A5'), (12, 'G5'), (20, 'E5'), (24, 'G5'),
                  (32, 'E6'), (36, 'D6'), (40, 'C6'), (44, 'B5'), (48, 'A5'), (56, 'F#5'),
                  (64, 'G5'), (68, 'B5'), (72, 'D6'), (80, 'C6'), (84, 'E5'), (88, 'A5'),
                  (96, 'F#5'), (100, 'A5'), (104, 'D6'), (112, 'C6')], seed=8, arp_gain=0.18, bell_gain=0.17)
    finish_music(track, os.path.join(out, 'Chapter1.ogg'))
    chapter7_music(out)


def chapter7_music(out):
    """The music of chapter 7's map, the Ashlands: slow and low in D minor,
    with the flat second of a land that smoulders, and a few far bells."""
    track = song([['D2', 'A2', 'F3', 'A3'], ['Eb2', 'Bb2', 'G3', 'Bb3'], ['D2', 'A2', 'F3', 'C4'],
                  ['C2', 'G2', 'Eb3', 'G3'], ['Bb1', 'F2', 'D3', 'F3'], ['Eb2', 'Bb2', 'G3', 'D4'],
                  ['D2', 'A2', 'F3', 'A3'], ['A1', 'E2', 'C#3', 'G3']], 4.8, [0, 2, 1, 3, 2, 1],
                 [(0, 'A4'), (4, 'F4'), (6, 'Eb4'), (10, 'D4'), (18, 'G4'), (22, 'F4'),
                  (30, 'C5'), (34, 'A4'), (40, 'G4'), (46, 'F4'), (52, 'D4'), (60, 'Eb4'),
                  (64, 'D4'), (72, 'F4'), (76, 'E4')], seed=77, pad_gain=0.15, arp_gain=0.13,
                 bell_gain=0.15, bass_gain=0.36, arp_table=WARM)
    finish_music(track, os.path.join(out, 'Chapter7.ogg'))


def map_music_chapter2(out):
    """The music of chapter 2's map, the snowy passes: a slow, cold tune in
    E minor, high glassy bells over a wide pad, the arpeggio sparse."""
    track = song([['E2', 'B2', 'G3', 'D4'], ['C3', 'G3', 'E4', 'B4'], ['A2', 'E3', 'C4', 'G4'],
                  ['B2', 'F#3', 'D4', 'A4'], ['E2', 'B2', 'G3', 'B3'], ['G2', 'D3', 'B3', 'F#4'],
                  ['C3', 'G3', 'D4', 'E4'], ['D3', 'A3', 'F#4', 'A4']], 4.4, [0, 3, 2, 4, 1, 3],
                 [(0, 'B5'), (3, 'E6'), (6, 'D6'), (9, 'B5'), (12, 'G5'), (18, 'A5'), (21, 'B5'),
                  (24, 'E6'), (30, 'D6'), (33, 'C6'), (36, 'B5'), (42, 'F#5'), (45, 'A5'),
                  (48, 'G5'), (54, 'B5'), (57, 'E6'), (60, 'D6'), (66, 'B5'), (72, 'E5'), (78, 'G5'),
                  (84, 'F#5'), (90, 'A5')], pad_gain=0.15, seed=12, arp_gain=0.14, bell_gain=0.19,
                 arp_table=WARM)
    finish_music(track, os.path.join(out, 'Chapter2.ogg'))


def steppe_music(out):
    """The music of chapter 4's map, the Windswept Steppe: an open drone on
    D and A, a loping three-beat rhythm of hoofs on a skin drum, and a
    pentatonic tune on a reedy voice that rises and falls like the wind."""
    rng = random.Random(44)
    bar = 2.4
    bars = 16
    m = Mix(bar * bars)
    # the drone: D and A, with a slow swell every four bars
    for k in range(bars // 4):
        for note, pan in (('D2', -0.3), ('A2', 0.3), ('D3', 0.0)):
            v = tone(midi_hz(n(note)), bar * 4 + 1.5, REED, attack=1.5, release=1.5, vibrato=0.002)
            m.add(k * bar * 4, v, pan, 0.12, wrap=True)
    # the hoofs: a loping long-short-short on a low drum, every bar
    beat = bar / 4
    for k in range(bars):
        for t, g in ((0, 1.0), (1.5, 0.6), (2.0, 0.7), (3.0, 0.5)):
            m.add(k * bar + t * beat + rng.uniform(-0.01, 0.01), wood(95 + rng.uniform(-4, 4), g, 0.3),
                  rng.uniform(-0.2, 0.2), 0.5, wrap=True)
    # the tune: D minor pentatonic, long notes with a slide into some
    tune = [(0, 'A4', 3), (3, 'C5', 1), (4, 'D5', 4), (8, 'F4', 2), (10, 'G4', 2), (12, 'A4', 4),
            (16, 'D5', 2), (18, 'C5', 2), (20, 'A4', 3), (23, 'G4', 1), (24, 'F4', 4), (28, 'D4', 4),
            (32, 'A4', 2), (34, 'D5', 2), (36, 'F5', 4), (40, 'E5', 2), (42, 'D5', 2), (44, 'C5', 4),
            (48, 'A4', 3), (51, 'G4', 1), (52, 'A4', 4), (56, 'D4', 6)]
    for t, p, length in tune:
        glide = 1.0 if rng.random() < 0.6 else 1.012
        v = tone(midi_hz(n(p)) / glide, length * beat + 0.6, REED, attack=0.08, release=0.5, vibrato=0.006,
                 glide=glide)
        m.add(t * beat + bar * 0, v, rng.uniform(-0.15, 0.15), 0.16, wrap=True)
    # the answer on plucked strings in the second half, an octave lower
    for t, p, length in tune[::2]:
        lower = p[:-1] + str(int(p[-1]) - 1)
        m.add(bar * 8 + t * beat * 0.5 + 0.02, tone(midi_hz(n(lower)), 1.4, SOFT, attack=0.004, decay=0.35,
                                                   release=0.3), rng.uniform(-0.5, 0.5), 0.16, wrap=True)
    finish_music(m, os.path.join(out, 'Chapter4.ogg'), reverb='70 40 100 80 30 -3')


def chapter3_music(out):
    """The music of chapter 3's map, the Saltmarch Coast: a slow shanty in
    D dorian that rocks like a boat at anchor (six beats to the bar)."""
    track = song([['D3', 'A3', 'D4', 'F4'], ['C3', 'G3', 'C4', 'E4'], ['G2', 'D3', 'B3', 'D4'],
                  ['D3', 'A3', 'F4', 'A4'], ['F2', 'C3', 'A3', 'C4'], ['C3', 'G3', 'E4', 'G4'],
                  ['A2', 'E3', 'C4', 'E4'], ['D3', 'A3', 'D4', 'F4']], 4.2, [0, 2, 1, 3, 2, 1],
                 [(0, 'A5'), (3, 'F5'), (6, 'G5'), (9, 'E5'), (12, 'D5'), (15, 'B4'), (18, 'D5'),
                  (21, 'F5'), (24, 'A5'), (27, 'C6'), (30, 'G5'), (33, 'E5'), (36, 'A5'), (39, 'E5'),
                  (42, 'F5'), (45, 'D5')], seed=33, arp_gain=0.17, bell_gain=0.18, pad_gain=0.15,
                 arp_table=WARM)
    finish_music(track, os.path.join(out, 'Chapter3.ogg'))


def chapter5_music(out):
    """The music of chapter 5's map, the Glass Dunes: slow and hot, in E
    with a raised third over F (the desert's mode), a low drone under it."""
    track = song([['E2', 'B2', 'G#3', 'B3'], ['F2', 'C3', 'A3', 'C4'], ['E2', 'B2', 'G#3', 'D4'],
                  ['D2', 'A2', 'F3', 'A3'], ['C3', 'G3', 'E4', 'G4'], ['F2', 'C3', 'A3', 'F4'],
                  ['E2', 'B2', 'E3', 'G#3'], ['E2', 'B2', 'G#3', 'B3']], 4.2, [0, 2, 3, 2, 1, 3],
                 [(0, 'B5'), (3, 'C6'), (6, 'B5'), (9, 'G#5'), (12, 'A5'), (18, 'F5'), (24, 'E5'),
                  (30, 'G#5'), (36, 'D6'), (39, 'C6'), (42, 'B5'), (45, 'A5'), (48, 'G#5'), (54, 'F5'),
                  (60, 'A5'), (66, 'G#5'), (72, 'E5'), (78, 'F5'), (84, 'E5')],
                 seed=55, pad_gain=0.15, arp_gain=0.16, bell_gain=0.15, bass_gain=0.34, arp_table=REED)
    finish_music(track, os.path.join(out, 'Chapter5.ogg'))


def chapter6_music(out):
    """The music of chapter 6's map, the Ironhills: D minor at a steady
    walk, the arpeggio falling in pairs like a smith's hammer on the anvil."""
    track = song([['D2', 'A2', 'F3', 'D4'], ['D2', 'A2', 'F3', 'C4'], ['Bb2', 'F3', 'D4', 'F4'],
                  ['C3', 'G3', 'E4', 'G4'], ['D2', 'A2', 'F3', 'A3'], ['G2', 'D3', 'Bb3', 'D4'],
                  ['A2', 'E3', 'C#4', 'E4'], ['A2', 'E3', 'C#4', 'G4']], 3.8, [0, 0, 2, 3, 1, 1, 3, 2],
                 [(0, 'A5'), (4, 'F5'), (8, 'D5'), (12, 'E5'), (16, 'F5'), (20, 'G5'), (24, 'E5'),
                  (32, 'D5'), (36, 'F5'), (40, 'Bb5'), (44, 'A5'), (48, 'G5'), (56, 'E5'),
                  (64, 'F5'), (68, 'A5'), (72, 'D6'), (80, 'C6'), (84, 'Bb5'), (88, 'G5'),
                  (96, 'A5'), (100, 'E5'), (104, 'C#6'), (112, 'A5')], seed=66, arp_gain=0.2,
                 bell_gain=0.16, bass_gain=0.36, arp_table=WARM)
    finish_music(track, os.path.join(out, 'Chapter6.ogg'))


def chapter8_music(out):
    """The music of chapter 8's map, Aurelon: a stately processional in D,
    bells over a walking bass, for the last road of the journey."""
    track = song([['D3', 'A3', 'F#4', 'A4'], ['B2', 'F#3', 'D4', 'F#4'], ['G2', 'D3', 'B3', 'G4'],
                  ['A2', 'E3', 'C#4', 'A4'], ['F#2', 'C#3', 'A3', 'F#4'], ['G2', 'D3', 'B3', 'D4'],
                  ['E2', 'B2', 'G3', 'E4'], ['A2', 'E3', 'G3', 'C#4']], 4.0, [0, 1, 2, 3, 4, 3, 2, 3],
                 [(0, 'A5'), (4, 'D6'), (8, 'F#6'), (12, 'E6'), (16, 'D6'), (20, 'B5'), (24, 'D6'),
                  (32, 'G5'), (36, 'B5'), (40, 'D6'), (44, 'C#6'), (48, 'A5'), (56, 'E5'),
                  (64, 'F#5'), (68, 'A5'), (72, 'C#6'), (80, 'B5'), (84, 'D6'), (88, 'G5'),
                  (96, 'E5'), (100, 'G5'), (104, 'B5'), (112, 'A5'), (116, 'C#6')],
                 seed=88, arp_gain=0.17, bell_gain=0.2, pad_gain=0.14, arp_table=WARM)
    finish_music(track, os.path.join(out, 'Chapter8.ogg'))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(root, 'res'))
    parser.add_argument('--only', choices=['effects', 'music', 'map'])
    args = parser.parse_args()
    sounds = os.path.join(args.out, 'Sounds')
    tunes = os.path.join(args.out, 'Music')
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(tunes, exist_ok=True)
    if args.only in (None, 'effects'):
        effects(sounds)
    if args.only in (None, 'music'):
        music(tunes)
    if args.only in (None, 'map'):
        map_sounds(os.path.join(sounds, 'Map'))
        map_music(tunes)
        map_music_chapter2(tunes)
        steppe_music(tunes)
        chapter3_music(tunes)
        chapter5_music(tunes)
        chapter6_music(tunes)
        chapter8_music(tunes)
    return 0


if __name__ == '__main__':
    sys.exit(main())
