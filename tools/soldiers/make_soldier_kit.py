#!/usr/bin/env python3
"""Writes the soldier kit: the figure template, the seven kind templates, the corpse templates,
the animator controllers and the key-framed clips (data/prefabs, data/animators, data/clips).

The figure is built from primitives as a named bone hierarchy; every clip and corpse pose names
the same bones, so the kit is edited here and the JSON regenerated:

    python3 tools/soldiers/make_soldier_kit.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "data")

# Bone paths below the soldier's root.
HIPS = "Hips"
SPINE = HIPS + "/Spine"
CHEST = SPINE + "/Chest"
NECK = CHEST + "/Neck"
HEAD = NECK + "/Head"
ARM_R, ARM_L = CHEST + "/UpperArmR", CHEST + "/UpperArmL"
FORE_R, FORE_L = ARM_R + "/LowerArmR", ARM_L + "/LowerArmL"
HAND_R, HAND_L = FORE_R + "/HandR", FORE_L + "/HandL"
LEG_R, LEG_L = HIPS + "/UpperLegR", HIPS + "/UpperLegL"
SHIN_R, SHIN_L = LEG_R + "/LowerLegR", LEG_L + "/LowerLegL"
FOOT_R, FOOT_L = SHIN_R + "/FootR", SHIN_L + "/FootL"
WEAPON = CHEST + "/Weapon"
MUZZLE = WEAPON + "/Muzzle"

SKIN = [0.86, 0.68, 0.52, 1]
BOOTS = [0.12, 0.1, 0.08, 1]
GUNMETAL = [0.16, 0.16, 0.17, 1]


def mesh(name, shape, position, scale, color, euler=None):
    t = {"position": position, "scale": scale}
    if euler:
        t["euler"] = euler
    return {"name": name, "transform": t,
            "components": [{"MeshRenderer": {"mesh": shape, "materials": [{"color": color}]}}]}


def bone(name, position, children, euler=None, components=None, tag=None):
    e = {"name": name, "transform": {"position": position}, "children": children}
    if euler:
        e["transform"]["euler"] = euler
    if components:
        e["components"] = components
    if tag:
        e["tag"] = tag
    return e


def limb(upper, lower, end, side, x, uniform, end_mesh, end_color, length=0.3, y=0.0):
    return bone(upper, [x, y, 0], [
        mesh("Mesh", "capsule", [0, -length / 2, 0], [0.12, length / 2, 0.12], uniform),
        bone(lower, [0, -length, 0], [
            mesh("Mesh", "capsule", [0, -length / 2, 0], [0.1, length / 2, 0.1], uniform),
            bone(end, [0, -length, 0], [end_mesh]),
        ]),
    ])


# The hit receivers of the body and head colliders: their root is the soldier, which carries the
# damage state; a bullet's hit shows blood.
SOLDIER_HIT = {"RootObject": ".", "ParticleHit": "Blood", "Sounds": ["hit"]}

# Which behaviour of a kind takes the hurt reaction; the shotgunner and the sniper have none.
ENEMY_TYPES = {"Enemy": 1, "EnemyMachineGun": 2, "EnemyPatrol": 3, "EnemyHiding": 4, "EnemyHideShoot": 5,
               "EnemyShotGun": 6, "EnemySniper": 7}


def health_bar():
    """A red bar over the soldier's head, authored for a 1280 x 800 screen."""
    return {"name": "HealthBar",
            "components": [{"GUITexture": {"color": [0.85, 0.1, 0.08, 0.9], "pixelInset": [-24, 18, 48, 5]}},
                           {"EnemyHealth": {"target": HEAD}}]}


def muzzle_flash():
    """A few short-lived bright particles added onto the scene, burst by each shot."""
    return {"ParticleEmitter": {"playOnAwake": False, "loop": False, "rate": 0, "burst": 4, "lifetime": 0.06,
                                "speed": 1.5, "startSize": 0.35, "endSize": 0.14, "startColor": [1, 0.85, 0.45, 1],
                                "endColor": [1, 0.45, 0.1, 0], "coneAngle": 15, "maxParticles": 16, "seed": 5,
                                "blend": "additive"}}


def figure():
    uniform = [0.33, 0.38, 0.24, 1]
    arm = lambda side, x: limb("UpperArm" + side, "LowerArm" + side, "Hand" + side, side, x, uniform,
                               mesh("Mesh", "sphere", [0, -0.05, 0], [0.09, 0.09, 0.09], SKIN), SKIN, 0.27, 0.26)
    leg = lambda side, x: limb("UpperLeg" + side, "LowerLeg" + side, "Foot" + side, side, x, uniform,
                               mesh("Mesh", "cube", [0, -0.04, 0.06], [0.13, 0.08, 0.26], BOOTS), BOOTS, 0.42)
    weapon = bone("Weapon", [0.12, 0.13, 0.32], [
        mesh("Barrel", "cylinder", [0, 0.02, 0.38], [0.05, 0.3, 0.05], GUNMETAL, [90, 0, 0]),
        mesh("Body", "cube", [0, 0, 0], [0.08, 0.12, 0.45], GUNMETAL),
        mesh("Stock", "cube", [0, -0.03, -0.3], [0.07, 0.12, 0.22], [0.3, 0.2, 0.12, 1]),
        mesh("Magazine", "cube", [0, -0.12, 0.05], [0.06, 0.16, 0.08], GUNMETAL),
        dict(mesh("Scope", "cylinder", [0, 0.1, 0.05], [0.05, 0.14, 0.05], GUNMETAL, [90, 0, 0]), active=False),
        {"name": "Muzzle", "transform": {"position": [0, 0.02, 0.7]},
         "components": [{"EnemyShoot": {"range": 120, "bulletImpulse": 20, "projectile": "EnemyBullet"}},
                        muzzle_flash()]},
    ])
    head = bone("Head", [0, 0.14, 0], [
        mesh("Mesh", "sphere", [0, 0.08, 0], [0.22, 0.24, 0.22], SKIN),
        mesh("Helmet", "sphere", [0, 0.16, -0.01], [0.26, 0.16, 0.27], [0.24, 0.28, 0.18, 1]),
    ], components=[{"SphereCollider": {"center": [0, 0.08, 0], "radius": 0.13}},
                   {"Hit_Head": dict(SOLDIER_HIT, headSkull="HeadShotBurst")}], tag="Enemy")
    chest = bone("Chest", [0, 0.22, 0], [
        mesh("Mesh", "cube", [0, 0.12, 0], [0.44, 0.34, 0.24], uniform),
        mesh("Vest", "cube", [0, 0.1, 0.02], [0.46, 0.26, 0.27], [0.22, 0.24, 0.18, 1]),
        {"name": "Body", "tag": "Enemy", "transform": {"position": [0, -0.08, 0]},
         "components": [{"BoxCollider": {"size": [0.46, 0.75, 0.3]}}, {"Hit_Body": dict(SOLDIER_HIT)}]},
        bone("Neck", [0, 0.3, 0], [mesh("Mesh", "cylinder", [0, 0.04, 0], [0.1, 0.05, 0.1], SKIN), head]),
        arm("R", 0.27), arm("L", -0.27), weapon,
    ])
    spine = bone("Spine", [0, 0.1, 0], [mesh("Mesh", "cube", [0, 0.06, 0], [0.38, 0.16, 0.22], uniform), chest])
    hips = bone("Hips", [0, 0.95, 0], [
        mesh("Mesh", "cube", [0, 0, 0], [0.38, 0.18, 0.22], uniform),
        mesh("Belt", "cube", [0, 0.07, 0], [0.4, 0.05, 0.24], [0.2, 0.15, 0.1, 1]),
        spine, leg("R", 0.11), leg("L", -0.11),
    ])
    shadow = {"name": "Shadow", "components": [
        {"MeshRenderer": {"mesh": "quad", "materials": [{"color": [0, 0, 0, 0.5], "texture": "shadow", "transparent": True}]}},
        {"BlobShadow": {"radius": 0.45}}]}
    return {"name": "SoldierFigure",
            "comment": "Generated by tools/soldiers/make_soldier_kit.py. A low-poly soldier: bones from the hips up, "
                       "meshes as 'Mesh' children so bone poses never scale them, colliders on 'Body' and 'Head' "
                       "(tag Enemy) for the hit receivers, a muzzle at the weapon's tip with its flash, a round shadow "
                       "on the ground.",
            "children": [hips, shadow]}


# Arms hold the weapon at the hip and raise it to the shoulder to aim.
CARRY = {ARM_R: [-50, 0, 0], FORE_R: [-50, 0, 0], ARM_L: [-60, 0, 0], FORE_L: [-45, 0, 0], WEAPON: [0, 0, 0]}
AIM = {ARM_R: [-80, 0, 0], FORE_R: [-15, 0, 0], ARM_L: [-85, 0, 0], FORE_L: [-10, 0, 0]}


def channel(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"t": t, "value": v} for t, v in keys]}


def held(pose, t_end):
    chans = [channel(p, "localEulerAngles", [(0, v), (t_end, v)]) for p, v in pose.items()]
    if pose is CARRY:
        # Aiming lifts the weapon to the shoulder; every carrying clip puts it back at the hip.
        chans.append(channel(WEAPON, "localPosition", [(0, [0.12, 0.13, 0.32])]))
    return chans


def stride(length, swing, knee, lean, bounce):
    half = length / 2
    chans = [
        channel(LEG_R, "localEulerAngles", [(0, [-swing, 0, 0]), (half, [swing, 0, 0]), (length, [-swing, 0, 0])]),
        channel(LEG_L, "localEulerAngles", [(0, [swing, 0, 0]), (half, [-swing, 0, 0]), (length, [swing, 0, 0])]),
        channel(SHIN_R, "localEulerAngles", [(0, [knee, 0, 0]), (half / 2, [knee * 0.3, 0, 0]), (half, [5, 0, 0]),
                                             (length, [knee, 0, 0])]),
        channel(SHIN_L, "localEulerAngles", [(0, [5, 0, 0]), (half, [knee, 0, 0]), (half * 1.5, [knee * 0.3, 0, 0]),
                                             (length, [5, 0, 0])]),
        channel(HIPS, "localPosition", [(0, [0, 0.95, 0]), (half / 2, [0, 0.95 + bounce, 0]), (half, [0, 0.95, 0]),
                                        (half * 1.5, [0, 0.95 + bounce, 0]), (length, [0, 0.95, 0])]),
        channel(SPINE, "localEulerAngles", [(0, [lean, 0, 0]), (length, [lean, 0, 0])]),
    ]
    return chans + held(CARRY, length)


def clips():
    stand = [channel(HIPS, "localPosition", [(0, [0, 0.95, 0])])] + [
        channel(p, "localEulerAngles", [(0, [0, 0, 0])]) for p in (LEG_R, LEG_L, SHIN_R, SHIN_L)]
    return {
        "Soldier_walk": {"length": 1.0, "wrapMode": "loop", "channels": stride(1.0, 25, 35, 3, 0.03)},
        "Soldier_run": {"length": 0.6, "wrapMode": "loop", "channels": stride(0.6, 45, 70, 15, 0.06)},
        "Soldier_idle": {"length": 2.0, "wrapMode": "loop", "channels": stand + held(CARRY, 2.0) + [
            channel(SPINE, "localEulerAngles", [(0, [0, 0, 0]), (1.0, [2, 0, 0]), (2.0, [0, 0, 0])]),
            channel(HEAD, "localEulerAngles", [(0, [0, -10, 0]), (1.0, [0, 12, 0]), (2.0, [0, -10, 0])])]},
        "Soldier_aim": {"length": 1.0, "wrapMode": "loop", "channels": stand + held(AIM, 1.0) + [
            channel(WEAPON, "localPosition", [(0, [0.1, 0.25, 0.3])])]},
        "Soldier_shoot": {"length": 0.2, "wrapMode": "once", "channels": stand + held(AIM, 0.2) + [
            channel(WEAPON, "localPosition", [(0, [0.1, 0.25, 0.3]), (0.04, [0.1, 0.27, 0.22]), (0.2, [0.1, 0.25, 0.3])]),
            channel(CHEST, "localEulerAngles", [(0, [0, 0, 0]), (0.04, [-4, 0, 0]), (0.2, [0, 0, 0])])]},
        "Soldier_hide": {"length": 0.4, "wrapMode": "clampForever", "channels": held(CARRY, 0.4) + [
            channel(HIPS, "localPosition", [(0, [0, 0.95, 0]), (0.4, [0, 0.5, 0])]),
            channel(LEG_R, "localEulerAngles", [(0, [0, 0, 0]), (0.4, [-80, 0, 0])]),
            channel(LEG_L, "localEulerAngles", [(0, [0, 0, 0]), (0.4, [-30, 0, 0])]),
            channel(SHIN_R, "localEulerAngles", [(0, [0, 0, 0]), (0.4, [120, 0, 0])]),
            channel(SHIN_L, "localEulerAngles", [(0, [0, 0, 0]), (0.4, [100, 0, 0])]),
            channel(SPINE, "localEulerAngles", [(0, [0, 0, 0]), (0.4, [30, 0, 0])]),
            channel(HEAD, "localEulerAngles", [(0, [0, 0, 0]), (0.4, [-20, 0, 0])])]},
        "Soldier_reload": {"length": 1.2, "wrapMode": "once", "channels": stand + [
            channel(ARM_R, "localEulerAngles", [(0, [-50, 0, 0])]),
            channel(FORE_R, "localEulerAngles", [(0, [-50, 0, 0])]),
            channel(ARM_L, "localEulerAngles", [(0, [-60, 0, 0]), (0.4, [-10, 0, 0]), (0.8, [-60, 0, 0])]),
            channel(FORE_L, "localEulerAngles", [(0, [-45, 0, 0]), (0.4, [-20, 0, 0]), (0.8, [-45, 0, 0])]),
            channel(WEAPON, "localEulerAngles", [(0, [0, 0, 0]), (0.3, [20, 0, -25]), (0.9, [20, 0, -25]), (1.2, [0, 0, 0])]),
            channel(WEAPON + "/Magazine", "active", [(0, True), (0.4, False), (0.8, True)])]},
        "Soldier_hurt": {"length": 0.5, "wrapMode": "once", "channels": held(CARRY, 0.5) + [
            channel(SPINE, "localEulerAngles", [(0, [0, 0, 0]), (0.1, [-18, 10, 0]), (0.5, [0, 0, 0])]),
            channel(HEAD, "localEulerAngles", [(0, [0, 0, 0]), (0.1, [-25, 0, 8]), (0.5, [0, 0, 0])]),
            channel(HIPS, "localPosition", [(0, [0, 0.95, 0]), (0.1, [0, 0.9, -0.08]), (0.5, [0, 0.95, 0])])]},
    }


TRIGGER_STATES = [("walk", "Walk", "Soldier_walk", 1.0, True), ("idle", "Idle", "Soldier_idle", 2.0, True),
                  ("run", "Run", "Soldier_run", 0.6, True), ("shootIdle", "ShootIdle", "Soldier_aim", 1.0, True),
                  ("shoot", "Shoot", "Soldier_shoot", 0.2, False), ("hide", "Hide", "Soldier_hide", 0.4, False),
                  ("reload", "Reload", "Soldier_reload", 1.2, False), ("hurt", "Hurt", "Soldier_hurt", 0.5, False)]


def trigger_controller(default_state):
    states, transitions = [], []
    for trigger, state, clip, length, loop in TRIGGER_STATES:
        states.append({"name": state, "clip": clip, "length": length, "loop": loop})
        # Every trigger shows at once, from any state; a shot restarts the recoil.
        transitions.append({"from": "*", "to": state, "conditions": [{"parameter": trigger}],
                            "toSelf": trigger == "shoot"})
    for state in ("Shoot", "Reload", "Hurt"):
        transitions.append({"from": state, "to": "ShootIdle", "exitTime": 1})
    params = [{"name": t, "type": "trigger"} for t, *_ in TRIGGER_STATES]
    params.append({"name": "animCount", "type": "int", "default": 0})
    return {"parameters": params, "defaultState": default_state, "states": states, "transitions": transitions}


def count_controller(values):
    clip_of = {"Shoot": ("Soldier_shoot", 1.0, True), "Hurt": ("Soldier_hurt", 0.5, False),
               "Reload": ("Soldier_reload", 1.2, False), "Idle": ("Soldier_aim", 1.0, True),
               "Run": ("Soldier_run", 0.6, True)}
    states, transitions = [], []
    for state, value in values.items():
        clip, length, loop = clip_of[state]
        states.append({"name": state, "clip": clip, "length": length, "loop": loop})
        transitions.append({"from": "*", "to": state,
                            "conditions": [{"parameter": "animCount", "mode": "equals", "value": value}]})
    params = [{"name": t, "type": "trigger"} for t, *_ in TRIGGER_STATES]
    params.append({"name": "animCount", "type": "int", "default": values["Idle"]})
    return {"parameters": params, "defaultState": "Idle", "states": states, "transitions": transitions}


# Kind, template name, uniform colour, weapon look, behaviour fields, controller, aim tilt.
KINDS = [
    ("Enemy", "SoldierRifleman", [0.33, 0.38, 0.24, 1], "rifle",
     {"speed": 4, "yRot": 180, "shootStartTime": 1.5}, trigger_controller("Idle"), -12),
    ("EnemyMachineGun", "SoldierMachineGunner", [0.28, 0.3, 0.3, 1], "machinegun",
     {"speed": 3, "yRot": 180}, trigger_controller("Idle"), -10),
    ("EnemyPatrol", "SoldierPatroller", [0.62, 0.55, 0.38, 1], "rifle",
     {"speed": 2, "rotationSpeed": 3, "yRot": 180}, trigger_controller("Walk"), -12),
    ("EnemyHiding", "SoldierHider", [0.45, 0.33, 0.22, 1], "rifle",
     {"speed": 2, "rotationSpeed": 4, "yRot": 180, "totalAreas": 3}, trigger_controller("Walk"), -12),
    ("EnemyHideShoot", "SoldierHideShooter", [0.32, 0.4, 0.5, 1], "carbine",
     {"speed": 4, "yRot": 180, "shootStartTime": 2}, trigger_controller("Idle"), -12),
    ("EnemyShotGun", "SoldierShotgunner", [0.42, 0.14, 0.12, 1], "shotgun",
     {}, count_controller({"Shoot": 0, "Hurt": 1, "Reload": 2, "Idle": 3, "Run": 4}), -8),
    ("EnemySniper", "SoldierSniper", [0.2, 0.27, 0.16, 1], "sniper",
     {}, count_controller({"Shoot": 0, "Reload": 1, "Idle": 2, "Hurt": 3}), -15),
]

WEAPONS = {
    "rifle": {},
    "carbine": {"Barrel": {"transform": {"position": [0, 0.02, 0.3], "scale": [0.05, 0.2, 0.05]}},
                "Muzzle": {"transform": {"position": [0, 0.02, 0.52]}}},
    "machinegun": {"Barrel": {"transform": {"position": [0, 0.02, 0.5], "scale": [0.08, 0.4, 0.08]}},
                   "Body": {"transform": {"scale": [0.12, 0.16, 0.55]}},
                   "Magazine": {"transform": {"position": [-0.1, -0.05, 0.05], "scale": [0.14, 0.16, 0.16]}},
                   "Muzzle": {"transform": {"position": [0, 0.02, 0.92]}}},
    "shotgun": {"Barrel": {"transform": {"position": [0, 0.02, 0.3], "scale": [0.09, 0.22, 0.09]}},
                "Magazine": {"active": False},
                "Muzzle": {"transform": {"position": [0, 0.02, 0.55]}}},
    "sniper": {"Barrel": {"transform": {"position": [0, 0.02, 0.6], "scale": [0.035, 0.5, 0.035]}},
               "Scope": {"active": True},
               "Muzzle": {"transform": {"position": [0, 0.02, 1.12]}}},
}

UNIFORM_PARTS = [HIPS + "/Mesh", SPINE + "/Mesh", CHEST + "/Mesh", ARM_R + "/Mesh", ARM_L + "/Mesh",
                 FORE_R + "/Mesh", FORE_L + "/Mesh", LEG_R + "/Mesh", LEG_L + "/Mesh", SHIN_R + "/Mesh",
                 SHIN_L + "/Mesh"]


def colour(c):
    return {"MeshRenderer": {"materials": [{"color": c}]}}


def kind_template(kind, name, uniform, weapon, fields, tilt):
    overrides = {p: colour(uniform) for p in UNIFORM_PARTS}
    for part, values in WEAPONS[weapon].items():
        overrides[WEAPON + "/" + part] = values
    return {"template": "SoldierFigure", "name": name,
            "comment": "Generated by tools/soldiers/make_soldier_kit.py.",
            "overrides": overrides,
            "components": [
                {"Animator": {"controller": name}},
                {kind: fields},
                {"BodyRotateSegmentEnemy": {"rotateSegment": SPINE, "segmentRotateDegree": tilt, "enabled": False}},
                {"DamageManager": {"deadbody": list(CORPSES), "EnemyType": ENEMY_TYPES[kind], "healthBar": "HealthBar"}},
            ],
            "children": [health_bar()]}


# Fallen poses: the root lies on the ground, the limbs splayed.
CORPSES = {
    "deadbody": {"": [-90, 0, 0], ARM_R: [0, 0, -70], ARM_L: [0, 0, 80], LEG_R: [0, 0, -15], LEG_L: [10, 0, 20],
                 SHIN_R: [20, 0, 0], HEAD: [0, 30, 0], WEAPON: [0, 40, 80]},
    "deadbody_front": {"": [90, 20, 0], ARM_R: [-160, 0, -20], ARM_L: [-20, 0, 40], LEG_R: [0, 0, -10],
                       LEG_L: [-25, 0, 10], SHIN_L: [60, 0, 0], HEAD: [0, -70, 0], WEAPON: [0, -60, 90]},
    "deadbody_side": {"": [0, 0, 90], SPINE: [20, 0, 0], ARM_R: [-60, 0, 0], ARM_L: [-90, 0, 0],
                      LEG_R: [-60, 0, 0], SHIN_R: [80, 0, 0], LEG_L: [-30, 0, 0], SHIN_L: [50, 0, 0],
                      HEAD: [15, 0, 0], WEAPON: [0, 0, 90]},
}


def corpse_template(name, pose):
    overrides = {
        # Lying with its centre a little above the ground: the hips are at standing height in the figure.
        "": {"transform": {"euler": pose[""], "position": [0, 0.2, 0]}},
        # On layer 2, which bullets do not see: a corpse takes no hits.
        CHEST + "/Body": {"tag": "Untagged", "layer": 2},
        HEAD: {"tag": "Untagged", "layer": 2},
        MUZZLE: {"EnemyShoot": {"enabled": False}},
        HIPS: {"transform": {"position": [0, 0.0, 0]}},
    }
    for path, euler in pose.items():
        if path:
            overrides.setdefault(path, {})["transform"] = {"euler": euler}
    return {"template": "SoldierFigure", "name": name,
            "comment": "Generated by tools/soldiers/make_soldier_kit.py. A fallen soldier: the figure's bones in a "
                       "lying pose, no muzzle fire, colliders no longer tagged as an enemy.",
            "overrides": overrides}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    write(os.path.join(DATA, "prefabs", "SoldierFigure.json"), figure())
    for name, clip in clips().items():
        write(os.path.join(DATA, "clips", name + ".json"), clip)
    for kind, name, uniform, weapon, fields, controller, tilt in KINDS:
        write(os.path.join(DATA, "animators", name + ".json"), controller)
        write(os.path.join(DATA, "prefabs", name + ".json"), kind_template(kind, name, uniform, weapon, fields, tilt))
    for name, pose in CORPSES.items():
        write(os.path.join(DATA, "prefabs", name + ".json"), corpse_template(name, pose))


if __name__ == "__main__":
    main()
