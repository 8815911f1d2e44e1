#!/usr/bin/env python3
"""Writes the player's gun rack (data/prefabs/GunRack.json) from the table of guns below: per gun
its model (built from primitives around a receiver and a barrel), the points its bullets and
shells leave from, its muzzle flash and its Gun fields; and the flash every gun shows
(data/prefabs/PlayerMuzzleFlash.json) with its flicker (data/clips/MuzzleFlicker.json).

    make_gun_rack.py            rewrite the three files
    make_gun_rack.py --check    exit 1 when a file differs from what this script writes
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache folder in the checkout
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "levels"))
from format_scene import format_json  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
RACK = os.path.join("data", "prefabs", "GunRack.json")
FLASH_TEMPLATE = os.path.join("data", "prefabs", "PlayerMuzzleFlash.json")
CLIP = os.path.join("data", "clips", "MuzzleFlicker.json")

GUNMETAL = [0.2, 0.2, 0.22, 1]
STEEL = [0.42, 0.43, 0.46, 1]
OLIVE = [0.3, 0.33, 0.2, 1]
TAN = [0.6, 0.52, 0.36, 1]
WOOD = [0.42, 0.27, 0.14, 1]

# Where the rack holds a gun, below and ahead of the eye.
HELD_AT = [0.03, -0.08, 0.24]
# Cylinders lie along the barrel.
ALONG = [90, 0, 0]


def part(name, shape, position, scale, color, euler=None):
    t = {"position": position, "scale": scale}
    if euler:
        t["euler"] = euler
    return {"name": name, "transform": t,
            "components": [{"MeshRenderer": {"mesh": shape, "materials": [{"color": color}]}}]}


def rifle(length, barrel, body, extra, mag=0.14):
    """A receiver `length` long from the grip back, a barrel of half-length `barrel` in front of
    it, stock and grip; `extra` adds a magazine, a scope and/or a pump. Returns the parts, the
    front of the barrel and where cartridges leave."""
    parts = [part("Receiver", "cube", [0, 0, length / 2], [0.05, 0.075, length], body),
             part("Barrel", "cylinder", [0, 0.01, length + barrel], [0.022, barrel, 0.022], GUNMETAL, ALONG),
             part("Stock", "cube", [0, -0.02, -0.1], [0.045, 0.09, 0.2], body),
             part("Grip", "cube", [0, -0.08, 0.1], [0.035, 0.09, 0.04], GUNMETAL, [15, 0, 0])]
    if "mag" in extra:
        parts.append(part("Mag", "cube", [0, -0.1, length * 0.55], [0.035, mag, 0.06], GUNMETAL, [10, 0, 0]))
    if "scope" in extra:
        parts.append(part("Scope", "cylinder", [0, 0.07, length / 2], [0.028, 0.09, 0.028], GUNMETAL, ALONG))
    if "pump" in extra:
        parts.append(part("Pump", "cylinder", [0, -0.03, length + 0.05], [0.03, 0.1, 0.03], body, ALONG))
    return parts, length + 2 * barrel, length * 0.6


def launcher():
    parts = [part("Tube", "cylinder", [0, 0, 0.25], [0.08, 0.25, 0.08], OLIVE, ALONG),
             part("Grip", "cube", [0, -0.07, 0.18], [0.04, 0.1, 0.05], GUNMETAL),
             part("Sight", "cylinder", [0, 0.08, 0.25], [0.03, 0.06, 0.03], GUNMETAL, ALONG)]
    # The grenade leaves a little further out than a bullet: the tube is wide.
    return parts, 0.5 + 0.02, 0.3


def minigun():
    parts = [part("Housing", "cube", [0, 0, 0.15], [0.12, 0.12, 0.3], STEEL)]
    for i, (x, y) in enumerate([(0.03, 0), (-0.03, 0), (0, 0.03), (0, -0.03), (0.02, 0.02), (-0.02, -0.02)]):
        parts.append(part(f"Barrel{i}", "cylinder", [x, y, 0.3 + 0.125], [0.018, 0.125, 0.018], GUNMETAL, ALONG))
    parts.append(part("AmmoBox", "cube", [0.09, -0.02, 0.1], [0.08, 0.12, 0.16], OLIVE))
    return parts, 0.3 + 2 * 0.125, 0.33


# Fields of the rifles that draw on the catalogue's magazine (the rack's own counts stand in).
CATALOGUE = {"SemiAuto": True, "AmmoIn": 1, "InfinityAmmo": True}
RELOADING = ["Idle", "Shoot", "Reload"]
BOLT = ["Idle", "Shoot"]

# (comment, model, Gun fields, animation clips or None, a bolt sound, bullets)
GUNS = [
    ("Carbine", rifle(0.42, 0.09, GUNMETAL, ["mag"]), CATALOGUE, RELOADING, False, "Bullet"),
    ("Smg", rifle(0.34, 0.06, STEEL, ["mag"]), CATALOGUE, RELOADING, False, "Bullet"),
    ("AssaultRifle", rifle(0.48, 0.1, OLIVE, ["mag", "scope"]), CATALOGUE, RELOADING, False, "Bullet"),
    ("BattleRifle", rifle(0.5, 0.11, TAN, ["mag", "scope"]),
     {"SemiAuto": True, "AmmoIn": 1, "InfinityAmmo": False, "AmmoPack": 280}, RELOADING, False, "Bullet"),
    ("Marksman", rifle(0.56, 0.13, GUNMETAL, ["mag", "scope"]), CATALOGUE, RELOADING, False, "Bullet"),
    ("Launcher", launcher(),
     {"SemiAuto": False, "AmmoIn": 3, "CooldownTime": 1.0, "FireRate": 0.9, "BoltTime": 0.35, "Clip": 3, "ClipSize": 3},
     None, False, "AS_Granade"),
    ("Shotgun", rifle(0.52, 0.15, WOOD, ["pump"]),
     {"SemiAuto": False, "BulletNum": 6, "AmmoIn": 8, "CooldownTime": 0.55}, BOLT, True, "Bullet"),
    ("HeavySniper", rifle(0.62, 0.17, GUNMETAL, ["mag", "scope"], mag=0.07),
     {"SemiAuto": False, "AmmoIn": 5, "CooldownTime": 1.1}, BOLT, True, "Bullet"),
    ("Minigun", minigun(), CATALOGUE, None, False, "Bullet"),
]


# The flash, added onto the view and lit by itself: a white shape whose alpha is its outline,
# coloured by the emission (the material's own colour is black, so the scene's light adds none).
FLASH_COLOUR = [1, 0.72, 0.3]
FLASH = "PlayerMuzzleFlash"
STAR = [0.24, 0.24, 1]  # its size, facing the shooter
FLAME = [0.08, 0.2, 1]  # its width and length along the line of fire
# The flicker: size and turn change every frame or two, so no two frames of a burst look alike.
FLICKER = "MuzzleFlicker"
FLICKER_STEPS = [(1.0, 0), (0.7, 30), (1.2, -20), (0.85, 50), (1.1, 10)]  # (size, turn in degrees)


def glow(name, texture, position, scale, euler=None):
    t = {"position": position, "scale": scale}
    if euler:
        t["euler"] = euler
    return {"name": name, "transform": t, "components": [{"MeshRenderer": {"mesh": "quad", "materials": [
        {"color": [0, 0, 0, 1], "texture": texture, "emission": FLASH_COLOUR, "blend": "additive"}]}}]}


def muzzle_flash():
    """Shown while the trigger is held: a star facing the shooter, a tongue of flame lying along
    the line of fire, both flickering (MuzzleFlicker), and sparks thrown forward."""
    return {"name": FLASH, "components": [{"Animation": {"clips": [FLICKER], "clip": FLICKER}}],
            "children": [
                glow("Star", "muzzle_flash", [0, 0, 0], STAR),
                # Face up, its top toward the target: seen from above and behind, a cone.
                glow("Flame", "muzzle_flame", [0, 0, FLAME[1] / 2], FLAME, [90, 0, 0]),
                {"name": "Sparks", "components": [{"ParticleEmitter": {
                    "loop": True, "rate": 90, "lifetime": 0.05, "speed": 7, "startSize": 0.07, "endSize": 0.02,
                    "startColor": [1, 0.85, 0.5, 1], "endColor": [1, 0.45, 0.1, 0], "coneAngle": 12,
                    "maxParticles": 12, "blend": "additive"}}]}]}


def flicker_clip():
    step = 0.025
    keys = list(enumerate(FLICKER_STEPS + FLICKER_STEPS[:1]))
    star_scale = [{"t": round(i * step, 3), "value": [STAR[0] * k, STAR[1] * k, 1]} for i, (k, _) in keys]
    star_turn = [{"t": round(i * step, 3), "value": [0, 0, turn]} for i, (_, turn) in keys]
    flame_scale = [{"t": round(i * step, 3), "value": [FLAME[0] * k, FLAME[1] * (2 - k), 1]} for i, (k, _) in keys]
    flame_at = [{"t": round(i * step, 3), "value": [0, 0, FLAME[1] * (2 - k) / 2]} for i, (k, _) in keys]
    return {"length": round(len(FLICKER_STEPS) * step, 3), "wrapMode": "loop", "channels": [
        {"path": "Star", "property": "localScale", "keys": star_scale},
        {"path": "Star", "property": "localEulerAngles", "keys": star_turn},
        {"path": "Flame", "property": "localScale", "keys": flame_scale},
        {"path": "Flame", "property": "localPosition", "keys": flame_at}]}


def gun(index, comment, model, fields, clips, bolt, bullets):
    parts, front, shell_at = model
    name = f"Gun{index}"
    sounds = {"SoundGunFire": "gunfire"}
    if bolt:
        sounds["SoundBoltStart"] = "shell_drop"
    sounds.update({"SoundReloadStart": "shell_drop", "SoundReloadEnd": "button_click"})
    shoots = {"Bullets": bullets, "bulletPoint": name + "/BulletPoint"}
    if bullets == "Bullet":  # a grenade leaves no cartridge
        shoots.update({"Shell": "Shell", "ShellSpawn": name + "/ShellSpawn"})
    components = [{"Gun": {**sounds, **shoots, "GunMuzzle": name + "/MuzzleFlash", "LifeTimeBullet": 5, **fields}},
                  {"AudioSource": {"playOnAwake": False, "volume": 0.8}}]
    if clips:
        components.append({"Animation": {"clips": clips, "clip": "Idle"}})
    bullet_at = front + 0.05
    return {"name": name, "comment": comment, "active": False, "transform": {"position": HELD_AT},
            "components": components,
            "children": [{"name": "Model", "children": parts},
                         {"name": "BulletPoint", "transform": {"position": [0, 0.01, bullet_at]}},
                         {"name": "ShellSpawn", "transform": {"position": [0.04, 0.02, shell_at]}},
                         {"template": FLASH, "name": "MuzzleFlash", "active": False,
                          "transform": {"position": [0, 0.01, bullet_at - 0.02]}}]}


def rack():
    guns = [gun(i, *g) for i, g in enumerate(GUNS)]
    return {"name": "allPlayerGuns",
            "components": [{"CurrentGunHandling": {"guns": [g["name"] for g in guns]}}],
            "children": guns}


def rounded(value):
    """Sums of lengths, to a tenth of a millimetre: 0.187, not 0.18700000000000003."""
    if isinstance(value, float):
        return round(value, 4)
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


def files():
    return {RACK: format_json(rounded(rack())), FLASH_TEMPLATE: format_json(rounded(muzzle_flash())),
            CLIP: format_json(rounded(flicker_clip()))}


def main(argv):
    stale = []
    for rel, wanted in files().items():
        path = os.path.join(ROOT, rel)
        if "--check" in argv:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() == wanted:
                        continue
            except FileNotFoundError:
                pass
            stale.append(rel)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(wanted)
    for rel in stale:
        print(f"{rel}: differs from what tools/weapons/make_gun_rack.py writes")
    if stale:
        print("change the tables in tools/weapons/make_gun_rack.py and rerun it")
        return 1
    if "--check" in argv:
        print(f"{len(files())} written files up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
