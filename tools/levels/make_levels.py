#!/usr/bin/env python3
"""Writes the campaign's level scenes (data/scenes/Level2.json ... Level20.json) from the mission
table below: per level a theme (city, sea or rail yard), its areas and what stands in each.

The scenery repeats through templates (CitySet, Building*, WaterSurface, Island, Pier, RailYard,
RailTrack, WeaponsTrain); this script only places them, the areas, the routes and the hover spots,
and the level rig (controller, HUD, menus, intro pages and their wiring).

    make_levels.py [LEVEL...]          (default: 2..20)
    make_levels.py --doc               rewrite docs/levels.md
    make_levels.py --out DIR [...]     write below DIR instead of the checkout (DIR/data/..., DIR/docs/...)
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from format_scene import format_json  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PLAYER = "PlayerHelicopter/AimRig/mainPlayer"
CAMERA = "PlayerHelicopter/AimRig/Camera"
MUZZLE = "Hips/Spine/Chest/Weapon/Muzzle"
# The aiming range of the rig is centred this far (degrees) to the right of the helicopter's nose.
AIM_OFFSET = 111.0

THEMES = {
    "city": {"sun": ([50, -30, 0], 1.1, [1, 0.96, 0.88, 1]), "fog": ([0.7, 0.75, 0.8, 1], 180, 700),
             "sky": ([0.3, 0.5, 0.85, 1], [0.72, 0.8, 0.9, 1], [0.45, 0.45, 0.45, 1]), "ambient": [0.4, 0.42, 0.45, 1]},
    "citynight": {"sun": ([30, 60, 0], 0.75, [1, 0.75, 0.55, 1]), "fog": ([0.42, 0.36, 0.42, 1], 110, 520),
                  "sky": ([0.12, 0.14, 0.32, 1], [0.85, 0.5, 0.35, 1], [0.2, 0.18, 0.2, 1]), "ambient": [0.28, 0.26, 0.32, 1]},
    "sea": {"sun": ([45, -35, 0], 1.15, [1, 0.95, 0.85, 1]), "fog": ([0.62, 0.74, 0.84, 1], 120, 620),
            "sky": ([0.35, 0.58, 0.85, 1], [0.78, 0.86, 0.92, 1], [0.3, 0.45, 0.55, 1]), "ambient": [0.42, 0.46, 0.5, 1]},
    "rail": {"sun": ([18, 110, 0], 0.9, [1, 0.72, 0.5, 1]), "fog": ([0.72, 0.55, 0.45, 1], 120, 600),
             "sky": ([0.25, 0.3, 0.5, 1], [0.95, 0.62, 0.42, 1], [0.35, 0.3, 0.26, 1]), "ambient": [0.36, 0.32, 0.3, 1]},
}

# Soldier kinds: template and the behaviour that carries the facing angle.
KINDS = {
    "rifleman": "SoldierRifleman",
    "patroller": "SoldierPatroller",
    "gunner": "SoldierMachineGunner",
    "sniper": "SoldierSniper",
    "shotgun": "SoldierShotgunner",
    "hideshooter": "SoldierHideShooter",
}
VEHICLES = {"tank", "heli"}  # killable vehicles: their receivers count kills

# level: (theme, [area: (centre x, z, [enemies...], [extras...])])
# enemies: soldier kinds, "tank", "heli"; extras (not counted): "jeep", "boats", "gunship"
LEVELS = {
    2: ("sea", [(-60, 60, ["rifleman", "rifleman", "patroller"], ["boats"]),
                (80, 160, ["rifleman", "gunner", "sniper", "patroller"], [])]),
    3: ("citynight", [(75, -125, ["rifleman", "gunner", "tank"], []),
                      (-30, -25, ["rifleman", "patroller", "shotgun", "tank"], [])]),
    4: ("citynight", [(75, -125, ["rifleman", "patroller", "gunner"], []),
                      (-30, -25, ["rifleman", "sniper", "hideshooter", "shotgun"], []),
                      (-75, 125, ["rifleman", "gunner", "patroller", "sniper"], [])]),
    5: ("city", [(75, -125, ["rifleman", "gunner", "patroller", "tank"], ["jeep"]),
                 (-30, -25, ["rifleman", "sniper", "shotgun", "tank"], []),
                 (-75, 125, ["gunner", "hideshooter", "patroller", "rifleman", "tank"], ["jeep"])]),
    6: ("train", [["tank", "tank"], ["tank", "tank", "gunner"], ["tank", "rifleman", "sniper"]]),
    7: ("sea", [(-60, 60, ["rifleman", "gunner", "patroller"], ["boats"]),
                (80, 160, ["heli", "rifleman", "sniper"], ["gunship"]),
                (-40, 260, ["rifleman", "shotgun", "gunner", "heli"], [])]),
    8: ("train", [["tank", "tank"], ["tank", "tank", "sniper", "rifleman"], ["tank", "gunner", "rifleman"]]),
    9: ("sea", [(-60, 60, ["rifleman", "gunner", "sniper", "patroller"], ["boats"]),
                (80, 160, ["heli", "rifleman", "shotgun"], ["gunship"]),
                (-40, 260, ["heli", "gunner", "rifleman", "hideshooter"], [])]),
    10: ("sea", [(-60, 60, ["rifleman", "patroller", "gunner", "shotgun"], ["boats"]),
                 (80, 160, ["rifleman", "sniper", "gunner", "hideshooter"], []),
                 (-40, 260, ["heli", "rifleman", "gunner", "sniper"], ["gunship"])]),
    11: ("city", [(75, -125, ["rifleman", "patroller", "gunner", "sniper"], []),
                  (-30, -25, ["hideshooter", "rifleman", "shotgun", "patroller"], []),
                  (-75, 125, ["gunner", "sniper", "rifleman", "shotgun", "patroller"], []),
                  (110, 110, ["rifleman", "gunner", "sniper", "hideshooter"], [])]),
    12: ("city", [(75, -125, ["rifleman", "gunner", "tank", "patroller"], ["jeep"]),
                  (-30, -25, ["tank", "sniper", "shotgun", "rifleman"], []),
                  (-75, 125, ["gunner", "tank", "hideshooter", "rifleman", "sniper"], ["jeep"]),
                  (110, 110, ["tank", "tank", "rifleman", "gunner"], [])]),
    13: ("train", [["tank", "tank", "tank"], ["tank", "tank", "rifleman", "shotgun"],
                   ["tank", "tank", "gunner", "rifleman"]]),
    14: ("sea", [(-60, 60, ["rifleman", "gunner", "sniper", "patroller"], ["boats"]),
                 (80, 160, ["heli", "rifleman", "shotgun", "gunner"], ["gunship"]),
                 (-40, 260, ["heli", "heli", "rifleman", "sniper"], []),
                 (90, 330, ["gunner", "rifleman", "hideshooter", "sniper"], ["boats"])]),
    15: ("sea", [(-60, 60, ["rifleman", "gunner", "patroller", "shotgun"], ["boats"]),
                 (80, 160, ["heli", "sniper", "gunner", "rifleman"], []),
                 (-40, 260, ["heli", "rifleman", "hideshooter", "gunner"], ["gunship"]),
                 (90, 330, ["rifleman", "sniper", "gunner", "shotgun", "patroller"], [])]),
    16: ("city", [(75, -125, ["rifleman", "gunner", "tank", "sniper"], ["jeep"]),
                  (-30, -25, ["tank", "tank", "shotgun", "rifleman", "hideshooter"], []),
                  (-75, 125, ["gunner", "tank", "sniper", "rifleman", "patroller"], ["jeep"]),
                  (110, 110, ["tank", "tank", "rifleman", "gunner", "sniper"], []),
                  (-120, -110, ["tank", "gunner", "rifleman", "shotgun"], [])]),
    17: ("sea", [(-60, 60, ["rifleman", "gunner", "sniper", "patroller", "shotgun"], ["boats"]),
                 (80, 160, ["heli", "heli", "rifleman", "gunner"], ["gunship"]),
                 (-40, 260, ["heli", "rifleman", "hideshooter", "sniper"], []),
                 (90, 330, ["gunner", "rifleman", "sniper", "shotgun"], ["boats"])]),
    18: ("train", [["tank", "tank", "tank"], ["tank", "tank", "sniper", "rifleman", "shotgun"],
                   ["tank", "tank", "tank", "gunner", "rifleman"]]),
    19: ("train", [["tank", "tank", "tank"], ["tank", "tank", "gunner", "rifleman", "shotgun"],
                   ["tank", "tank", "tank", "gunner", "sniper"]]),
    20: ("sea", [(-60, 60, ["rifleman", "gunner", "sniper", "patroller", "shotgun"], ["boats"]),
                 (80, 160, ["heli", "heli", "rifleman", "gunner", "sniper"], ["gunship"]),
                 (-40, 260, ["heli", "rifleman", "hideshooter", "sniper", "gunner"], []),
                 (90, 330, ["heli", "gunner", "rifleman", "sniper", "shotgun"], ["gunship"]),
                 (-60, 420, ["heli", "heli", "rifleman", "gunner", "sniper"], ["boats"])]),
}


def r2(v):
    return round(v, 2)


def yaw_to(frm, to):
    return r2(math.degrees(math.atan2(to[0] - frm[0], to[2] - frm[2])) % 360)


def rig(level, targets, route_overrides, heli_start, intro_cont2):
    gm = {
        "allTargetsList": targets, "mainHelicopter": "PlayerHelicopter", "fanTop": "PlayerHelicopter/fanTop",
        "fanBehind": "PlayerHelicopter/fanBehind", "interior": "PlayerHelicopter/interior", "mainPlayer": PLAYER,
        "fadeBg": "BgFadeObj", "_hud": "HUD", "allPlayerGuns": PLAYER + "/allPlayerGuns",
        "levelIntroObjects": "LevelIntro/levelIntroObjects", "levelIntroImage": "LevelIntro/levelIntroObjects/IntroImage",
        "levelNameText": "LevelIntro/levelIntroObjects/levelName", "levelIntroText": "LevelIntro/levelIntroObjects/introText",
        "levelIntroObjects2": "LevelIntro/levelIntroObjects2", "levelIntroImage2": "LevelIntro/levelIntroObjects2/IntroImage2",
        "levelIntroText2": "LevelIntro/levelIntroObjects2/introText2", "level4Popup": "LevelIntro/level4Popup",
        "ContinueGameBtn": "LevelIntro/levelIntroObjects/ContinueGameBtn", "reloadImage": "HUD/ReloadRing",
    }
    guns = PLAYER + "/allPlayerGuns"
    hud = {"template": "HUD", "overrides": {
        "ShootButton": {"Button": {"onPointerDown": [{"target": guns, "operation": "Shoot"}],
                                   "onPointerUp": [{"target": guns, "operation": "StopShoot"}]}},
        "ZoomButton": {"Button": {"onClick": [{"target": CAMERA, "operation": "CheckZoom", "component": "CamZoom"}]}},
        "GunChangeButton": {"Button": {"onClick": [{"target": guns, "operation": "ChangeGun"}]}},
        "PauseButton": {"Button": {"onClick": [{"target": "LevelMenus", "operation": "PauseGame", "component": "Pause"}]}}}}
    intro = {"template": "LevelIntro", "overrides": {
        "levelIntroObjects/ContinueGameBtn": {"Button": {"onClick": [{"target": "GameManager", "operation": "ContinueGame"}]}},
        "levelIntroObjects2/ContinueGameBtn2": {"Button": {"onClick": [{"target": "GameManager", "operation": intro_cont2}]}},
        "level4Popup/OkButton": {"Button": {"onClick": [{"target": "GameManager", "operation": "ConrinueLevel4"}]}}}}
    if level == 3:
        # The launcher lesson: a pointer at the weapon-change control, shown until the first change.
        gm["level3HelpObjects"] = "HUD/LauncherHelp"
        hud["children"] = [{"name": "LauncherHelp", "active": False, "components": [
            {"RectTransform": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-170, 285], "sizeDelta": [300, 60]}},
            {"Image": {"color": [0, 0, 0, 0.6]}}],
            "children": [{"name": "Label", "components": [
                {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}},
                {"Text": {"text": "Take the launcher  >>", "fontSize": 26, "color": [1, 0.9, 0.3, 1], "alignment": "middleCenter"}}]}]}]
    heli = {"template": "PlayerRig", "name": "PlayerHelicopter", "transform": heli_start,
            "overrides": {"": {"HelicopterManager": route_overrides}}}
    return [{"name": "GameManager", "components": [{"GameManager": gm}, {"Timer": {"timerTxt": "HUD/TimerText"}}]},
            heli, hud, {"template": "LevelMenus"}, intro, {"template": "BgFadeObj"},
            {"name": "enemyFire1", "components": [{"AudioSource": {"clip": "gunfire", "volume": 0.5, "playOnAwake": False, "spatial": False}}]},
            {"name": "enemyFire2", "components": [{"AudioSource": {"clip": "gunfire", "volume": 0.45, "pitch": 1.3, "playOnAwake": False, "spatial": False}}]},
            {"name": "rdxBlast", "components": [{"AudioSource": {"clip": "explosion", "playOnAwake": False}}]},
            {"template": "TankShootSound"}]


def air(theme):
    t = THEMES[theme]
    euler, intensity, colour = t["sun"]
    fog, start, end = t["fog"]
    top, horizon, bottom = t["sky"]
    return [{"name": "Sun", "transform": {"euler": euler}, "components": [{"Light": {"type": "directional", "intensity": intensity, "color": colour}}]},
            {"name": "Air", "components": [{"RenderSettings": {
                "ambientLight": t["ambient"], "skyTop": top, "skyHorizon": horizon, "skyBottom": bottom,
                "fog": True, "fogColor": fog, "fogStartDistance": start, "fogEndDistance": end}}]}]


def soldier(kind, name, pos, facing_to, base, spots):
    yaw = yaw_to(pos, facing_to)
    e = {"template": KINDS[kind], "name": name, "transform": {"position": [r2(p) for p in pos], "euler": [0, yaw, 0]}}
    own = {}
    if kind == "rifleman":
        own = {"Enemy": {"target": spots[0], "yRot": yaw}}
    elif kind == "patroller":
        own = {"EnemyPatrol": {"target1": spots[1], "target2": spots[2], "yRot": yaw}}
    elif kind == "gunner":
        own = {"EnemyMachineGun": {"yRot": yaw}}
    elif kind == "hideshooter":
        own = {"EnemyHideShoot": {"target": spots[0], "yRot": yaw}}
    ov = {MUZZLE: {"EnemyShoot": {"player": PLAYER}}}
    if own:
        ov = {"": own, **ov}
    e["overrides"] = ov
    return e


def tank(name, pos, facing_to, extra=None):
    e = {"template": "EnemyTank", "name": name,
         "transform": {"position": [r2(p) for p in pos], "euler": [0, yaw_to(pos, facing_to), 0]},
         "overrides": {"Turret/Gun/Muzzle": {"EnemyShoot": {"player": CAMERA}}}}
    if extra:
        e["components"] = extra
    return e


def area_group(k, base, centre, enemies, extras, spot, rng, ground_y=0.0, kill_bars_at=0.35):
    """One area: cover, the spots its soldiers use, the soldiers and vehicles."""
    cx, cz = centre
    kids = []
    for i in range(4):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(5, 11)
        kids.append({"template": "Crate", "name": f"Cover{i + 1}",
                     "transform": {"position": [r2(cx + d * math.cos(a)), ground_y + 0.5, r2(cz + d * math.sin(a))]}})
    kids += [{"name": "EnemySpot1", "transform": {"position": [cx + 3, ground_y, cz - 2]}},
             {"name": "PatrolA", "transform": {"position": [cx - 6, ground_y, cz + 5]}},
             {"name": "PatrolB", "transform": {"position": [cx - 6, ground_y, cz - 7], "euler": [0, 180, 0]}}]
    spots = [f"{base}/EnemySpot1", f"{base}/PatrolA", f"{base}/PatrolB"]
    bars = 0
    for i, kind in enumerate(enemies):
        a = 2 * math.pi * i / max(1, len(enemies)) + rng.uniform(-0.3, 0.3)
        d = rng.uniform(4, 10)
        pos = [cx + d * math.cos(a), ground_y, cz + d * math.sin(a)]
        if kind == "tank":
            kids.append(tank(f"Tank{i + 1}", [pos[0] * 1 + 8 * math.cos(a), ground_y, pos[2] + 8 * math.sin(a)], spot))
            kids.append({"template": "VehicleHealthBar", "name": f"TankBar{i + 1}",
                         "transform": {"position": [r2(kill_bars_at + 0.15 * bars), 0.9, 0]}})
            bars += 1
        elif kind == "heli":
            hover = [spot[0] + (cx - spot[0]) * 0.5 + rng.uniform(-15, 15), spot[1] - 4, spot[2] + (cz - spot[2]) * 0.5]
            kids += [{"name": f"Heli{i + 1}Approach", "transform": {"position": [r2(cx + 30), 36, r2(cz + 30)]}},
                     {"name": f"Heli{i + 1}Hover1", "transform": {"position": [r2(p) for p in hover], "euler": [0, yaw_to(hover, spot), 0]}},
                     {"name": f"Heli{i + 1}Hover2", "transform": {"position": [r2(hover[0] - 20), r2(hover[1] + 3), r2(hover[2])], "euler": [0, yaw_to(hover, spot), 0]}},
                     {"template": "EnemyHelicopter", "name": f"EnemyHelicopter{i + 1}",
                      "transform": {"position": [r2(cx + 120), 42, r2(cz + 120)], "euler": [0, 213.69, 0]},
                      "overrides": {"": {"HelicopterAi": {"target": f"{base}/Heli{i + 1}Approach", "reachedTarget": f"{base}/Heli{i + 1}Hover1",
                                                          "changeTarget": f"{base}/Heli{i + 1}Hover2", "smoothPosition": 6, "speed": 14}},
                                    "GunL/Muzzle": {"EnemyShoot": {"player": CAMERA}}, "GunR/Muzzle": {"EnemyShoot": {"player": CAMERA}}}},
                     {"template": "VehicleHealthBar", "name": f"HeliBar{i + 1}", "transform": {"position": [r2(kill_bars_at + 0.15 * bars), 0.9, 0]}}]
            bars += 1
        else:
            kids.append(soldier(kind, f"{kind.capitalize()}{i + 1}", pos, spot, base, spots))
    for j, extra in enumerate(extras):
        if extra == "jeep":
            kids += [{"name": "JeepStop", "transform": {"position": [cx + 20, ground_y, cz - 40]}},
                     {"template": "Jeep", "name": "Jeep", "transform": {"position": [cx + 20, ground_y, cz + 40], "euler": [0, 180, 0]},
                      "overrides": {"": {"JeepMovement": {"target": f"{base}/JeepStop", "speed": 7}}}}]
        elif extra == "gunship":
            kids.append({"template": "GunShip", "name": "GunShip", "transform": {"position": [cx + 40, 0, cz + 30], "euler": [0, 215, 0]},
                         "overrides": {"ForeGun/Muzzle": {"EnemyShoot": {"player": CAMERA}}}})
    return {"name": f"Area{k}", "active": False, "children": kids}


def flight_level(level, theme, areas, rng):
    # Start 110 units short of the first area, so the first flight takes about as long as Level1's.
    cx0, cz0 = areas[0][0], areas[0][1]
    dx0, dz0 = cx0 - 0, cz0 + 200
    n0 = math.hypot(dx0, dz0) or 1
    start = [r2(cx0 - dx0 / n0 * 110), 55, r2(cz0 - dz0 / n0 * 110)]
    spots, routes, groups = [], [], []
    prev = start
    for k, (cx, cz, enemies, extras) in enumerate(areas, 1):
        # Hover 50 units short of the area, on the side it is flown in from.
        dx, dz = cx - prev[0], cz - prev[2]
        n = math.hypot(dx, dz) or 1
        spot = [r2(cx - dx / n * 50), 45, r2(cz - dz / n * 50)]
        face = yaw_to(spot, [cx, 0, cz])
        wp1 = [r2(prev[0] + (spot[0] - prev[0]) * 0.35), 52, r2(prev[2] + (spot[2] - prev[2]) * 0.35)]
        wp2 = [r2(prev[0] + (spot[0] - prev[0]) * 0.8), 48, r2(prev[2] + (spot[2] - prev[2]) * 0.8)]
        routes.append({"name": f"Route{k}", "children": [{"name": "WP1", "transform": {"position": wp1}},
                                                         {"name": "WP2", "transform": {"position": wp2}}]})
        spots.append({"name": f"Area{k}Spot", "transform": {"position": spot, "euler": [0, r2(face - AIM_OFFSET), 0]}})
        groups.append(area_group(k, f"Areas/Area{k}", (cx, cz), enemies, extras, spot, rng,
                                 ground_y=1.1 if theme == "sea" else 0.0))
        prev = spot
    hm = {"wayPointList": ["Route/Route1/WP1", "Route/Route1/WP2"], "area1TweenObj": "Route/Area1Spot"}
    for k in range(2, len(areas) + 1):
        hm[f"wayPointListArea{k}"] = [f"Route/Route{k}/WP1", f"Route/Route{k}/WP2"]
        hm[f"area{k}TweenObj"] = f"Route/Area{k}Spot"
    hm["area"] = 1
    hm["totalAreas"] = [f"Areas/Area{k}" for k in range(1, len(areas) + 1)]
    targets = [sum(1 for e in a[2]) for a in areas]
    first = [routes[0]["children"][0]["transform"]["position"][i] - start[i] for i in (0, 2)]
    heli_start = {"position": start, "euler": [0, r2(math.degrees(math.atan2(first[0], first[1]))), 0]}
    cont2 = "ContinueLauncherTutorial" if level == 3 else "ContinueGameAfterIntroducing"
    ents = rig(level, targets, hm, heli_start, cont2) + air(theme)
    ents += scenery(theme, areas, rng)
    ents += [{"name": "Route", "children": routes + spots}, {"name": "Areas", "children": groups}]
    if any("boats" in a[3] for a in areas):
        ents += boats(areas, rng)
    return ents


def scenery(theme, areas, rng):
    if theme in ("city", "citynight"):
        plazas = [(a[0], a[1]) for a in areas]
        blocks = []
        palette = ["Building", "BuildingSand", "BuildingSlate", "BuildingDark", "BuildingBrown", "BuildingStone"]
        n = 0
        for bx in range(-6, 6):
            for bz in range(-6, 6):
                x, z = bx * 50 + 25, bz * 50 + 25
                if abs(x) > 150 or abs(z) > 150 or any(math.hypot(x - px, z - pz) < 40 for px, pz in plazas):
                    continue
                if rng.random() < 0.35:
                    continue
                w, d, h = rng.choice([14, 18, 22]), rng.choice([14, 18, 22]), rng.choice([8, 12, 16, 20, 26, 34])
                n += 1
                blocks.append({"template": rng.choice(palette), "name": f"Building{n}",
                               "transform": {"position": [x + rng.choice([-6, 0, 6]), h / 2, z + rng.choice([-6, 0, 6])], "scale": [w, h, d]}})
        return [{"template": "CitySet", "name": "City", "children": [{"name": "Blocks", "children": blocks}]}]
    # sea: the water, an island under each area and a pier beside it
    ents = [{"template": "WaterSurface", "name": "Sea"},
            {"name": "Seabed", "tag": "GroundCollider", "transform": {"position": [-400, -2, -400]},
             "components": [{"TerrainCollider": {"samplesX": 2, "samplesZ": 2, "heights": [0, 0, 0, 0], "size": [800, 1, 1000]}}]}]
    isles = [{"template": "Island", "name": f"Island{k}", "transform": {"position": [a[0], 0, a[1]]}} for k, a in enumerate(areas, 1)]
    piers = [{"template": "Pier", "name": f"Pier{k}", "transform": {"position": [a[0] + 22, 0, a[1] - 6], "euler": [0, 90, 0]}}
             for k, a in enumerate(areas, 1)]
    ents.append({"name": "Harbour", "children": isles + piers})
    return ents


def boats(areas, rng):
    loops, craft = [], []
    n = 0
    for k, (cx, cz, _, extras) in enumerate(areas, 1):
        if "boats" not in extras:
            continue
        n += 1
        radius = 34 + 4 * n
        pts = [[r2(cx + radius * math.sin(2 * math.pi * i / 8)), 0, r2(cz + radius * math.cos(2 * math.pi * i / 8))] for i in range(8)]
        loops.append({"name": f"Loop{n}", "children": [{"name": f"WP{i}", "transform": {"position": p}} for i, p in enumerate(pts)]})
        craft.append({"template": "SpeedBoat", "name": f"SpeedBoat{n}", "transform": {"position": pts[0], "euler": [0, 90, 0]},
                      "overrides": {"": {"SpeedBoats": {"speed": 8, "currentWayPoint": 1,
                                                        "wayPointList": [f"Loops/Loop{n}/WP{i}" for i in range(8)]}}}})
    return [{"name": "Loops", "children": loops}, {"name": "Boats", "children": craft}]


def train_level(level, groups, rng):
    """The weapons train carries the player's helicopter past the groups; the route only marks the
    start, so that the level's one area (all the train's enemies) is reached before play begins.
    The first group stands from the start, before the HUD, so it holds only tanks: soldiers wait
    for the HUD, which the intro shows."""
    start = [0, 3.0, -183]
    enemies, train_targets = [], []
    zs = [-80, 60, 220]
    for g, kinds in enumerate(groups, 1):
        kids = []
        z0 = zs[g - 1]
        bars = 0
        for i, kind in enumerate(kinds):
            side = 1 if i % 2 == 0 else -1
            pos = [side * (26 + 6 * i), 0, z0 + 10 * i]
            facing = [0, 10, z0 - 40]
            if kind == "tank":
                kids.append(tank(f"Tank{i + 1}", pos, facing, [{"OnDestroyEnemy": {}}]))
                kids.append({"template": "VehicleHealthBar", "name": f"TankBar{i + 1}", "transform": {"position": [r2(0.35 + 0.15 * bars), 0.9, 0]}})
                bars += 1
            else:
                base = f"Enemies/Group{g}"
                e = soldier(kind, f"{kind.capitalize()}{i + 1}", pos, facing, base, [f"{base}/Post", f"{base}/Post", f"{base}/Post"])
                e.setdefault("components", []).append({"OnDestroyEnemy": {}})
                kids.append(e)
        kids.insert(0, {"name": "Post", "transform": {"position": [30, 0, z0]}})
        kids.insert(1, {"template": "Crate", "name": "Cover", "transform": {"position": [28, 0.5, z0 + 2]}})
        enemies.append({"name": f"Group{g}", "active": g == 1, "children": kids})
        train_targets.append(len(kinds))
    enemies.append({"template": "Jeep", "name": "Jeep", "active": False, "transform": {"position": [22, 0, -20]},
                    "overrides": {"": {"JeepMovement": {"target": "Enemies/JeepStop", "speed": 7}}}})
    enemies.append({"name": "JeepStop", "transform": {"position": [22, 0, 160]}})
    hm = {"enabled": True, "wayPointList": ["Route/Start"], "area1TweenObj": "Route/Start", "area": 1, "totalAreas": ["Enemies"]}
    ents = rig(level, [sum(train_targets)], hm, {"position": start}, "ContinueGameAfterIntroducing") + air("rail")
    ents += [{"template": "RailYard", "name": "Land"},
             {"name": "Track", "children": [{"template": "RailTrack", "name": f"Track{i:02d}", "transform": {"position": [0, 0, -200 + 40 * i]}}
                                           for i in range(16)] + [{"name": "TrackEnd", "transform": {"position": [0, 0, 420]}}]},
             {"template": "WeaponsTrain", "transform": {"position": [0, 0, -180]},
              "overrides": {"": {"TrainMovement": {"reachTime": 6, "target": "Track/TrackEnd", "Helicopter": "PlayerHelicopter",
                                                   "jeep": "Enemies/Jeep", "allTargetList": train_targets,
                                                   "allEnemies": [f"Enemies/Group{g}" for g in range(1, len(groups) + 1)]}}}},
             {"name": "Route", "children": [{"name": "Start", "transform": {"position": start}}]},
             {"name": "Enemies", "children": enemies}]
    return ents


def build(level):
    rng = random.Random(level * 7919)
    theme, areas = LEVELS[level]
    if theme == "train":
        ents = train_level(level, areas, rng)
    else:
        ents = flight_level(level, theme, areas, rng)
    return {"comment": f"Level {level}: written by tools/levels/make_levels.py from its mission table.", "entities": ents}


def write(out, rel, text):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_levels(levels, out):
    for level in levels:
        write(out, os.path.join("data", "scenes", f"Level{level}.json"), format_json(build(level)))
    with open(os.path.join(ROOT, "data", "build-order.json"), encoding="utf-8") as f:
        order = json.load(f)
    for level in range(1, 21):
        name = f"Level{level}"
        scene = os.path.join("data", "scenes", name + ".json")
        if name not in order and any(os.path.exists(os.path.join(d, scene)) for d in (out, ROOT)):
            order.append(name)
    write(out, os.path.join("data", "build-order.json"), json.dumps(order) + "\n")


def main(argv):
    out = ROOT
    if "--out" in argv:
        at = argv.index("--out")
        out = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    if "--doc" in argv:
        write(out, os.path.join("docs", "levels.md"), doc_text())
        return 0
    write_levels([int(a) for a in argv] or sorted(LEVELS), out)
    return 0


# The level controller's table (names, hurt values) and what each theme means, for docs/levels.md.
NAMES = {1: "CRIME CITY:", 2: "Caribbean Sea:", 3: "LRA Group traced:", 4: "(scene's own)", 5: "Terror City:",
         6: "Subway Mode:", 7: "Indian Ocean:", 8: "Subway Mode:", 9: "Indian Ocean:", 10: "Caribbean Sea:",
         11: "Crime City:", 12: "Terror City:", 13: "Weapon Transport Area:", 14: "Indian Ocean:", 15: "Caribbean Sea:",
         16: "Terror City:", 17: "Indian Ocean:", 18: "Subway Mode:", 19: "Subway Mode:", 20: "Indian Ocean:"}
HURT = {1: 1.0, 2: 1.0, 3: 3.0, 4: 5.0, 5: 4.0, 6: 2.5, 7: 3.5, 8: 1.9, 9: 3.0, 10: 3.5, 11: 3.5, 13: 2.5}
THEME_TEXT = {"city": "day city", "citynight": "dusk city", "sea": "hazy sea", "train": "dusk rail yard"}
RULES = {2: "second intro page", 3: "second intro page, tanks (launcher lesson)", 4: "intro popup",
         6: "train", 8: "train", 13: "train", 18: "train", 19: "train"}


def doc_rows():
    rows = [(1, "day city", [4, 4, 6], "rifleman, patroller, gunner, sniper, hider, hideshooter, shotgun", "")]
    for level in sorted(LEVELS):
        theme, areas = LEVELS[level]
        lists = areas if theme == "train" else [a[2] for a in areas]
        kinds = sorted({k for a in lists for k in a})
        extras = sorted({x for a in areas for x in (a[3] if theme != "train" else ["jeep"])})
        targets = [sum(len(a) for a in lists)] if theme == "train" else [len(a) for a in lists]
        rows.append((level, THEME_TEXT[theme], targets, ", ".join(kinds + extras), RULES.get(level, "")))
    return rows


def doc_text():
    out = ["# The levels", "",
           "Written by `tools/levels/make_levels.py` with the scenes; `LevelScenesTest` checks this table",
           "against them. Kills per area are the scene's `allTargetsList`; every enemy listed under an",
           "area can be killed (soldiers, tanks and helicopters count; jeeps, boats and gun ships do not).",
           "A train level has one area on the level controller (every group the train passes); the",
           "train's own `allTargetList` holds the kills per group.", "",
           "| Level | Name | Theme | Areas | Kills per area | Enemies and vehicles | Hurt | Special |",
           "|---|---|---|---|---|---|---|---|"]
    for level, theme, targets, kinds, rule in doc_rows():
        hurt = HURT.get(level, 3.0)
        out.append(f"| {level} | {NAMES[level]} | {theme} | {len(targets)} | {' '.join(map(str, targets))} | {kinds} | {hurt} | {rule} |")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
