#!/usr/bin/env python3
"""The game content's descriptions against its generated art and sounds.

Both levels hold the same atlases, clip libraries, fonts and clips (level 1 without resource
paths, which name one asset each), and level 0, where the front end starts play, holds every game
object of level 1 as level 1 describes it (its own ids aside, and no start-up routine: the front
end sets the game up); every picture of the game's art lies in one atlas, every sound
and track has a clip, and the GUI skin's description names each of its 26 pictures. The
operator's settings page holds one layout preview per cabinet layout, in layout order, with the
layout's play fields and seats. No level of Content/Game.json, and no prefab, carries a cabinet
service behaviour: those live in test scenes.
"""

import json
import os
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "Content")
ASSET_LISTS = ["atlases", "clipLibraries", "bitmapFonts", "fonts", "audioClips", "materials"]
# The cabinet's service behaviours: board test panels, the pointer device and its view, the board
# protocol and its links.
SERVICE_CLASSES = {"BoardTestPanel", "BoardAutoTestPanel", "ScanDriverTestPanel", "ScanDriverMiniPanel",
                   "SerialPointerDevice", "PointerGridView", "ArcadeIO_Orin", "DaskUsbHid", "DaskSerial"}
# The development behaviours (test scenes only: some make credits from nothing or stress the
# machine). EmptyBehaviour does nothing and may stand anywhere.
SERVICE_CLASSES |= {"GridStressTest", "RandomnessTests", "CheatWindow", "TimeScaleField",
                    "CoroutineChainTest", "DelegateChainTest", "InstanceStackTest", "RotationLogButton",
                    "AspectSetter", "LanguageToggleButton", "RestartButton", "ManagerStatsWindow",
                    "OddsStatsWindow", "PersistentValueTest", "CoroutineToggleTest", "AutoHunter",
                    "PathUnitScaler", "SwimmerUnitScaler", "TestFishSpawner", "DelayedDestroyTest",
                    "PoolStatsLogger", "Test_MemoryLeak", "FireBenchmark"}


def load(name):
    with open(os.path.join(CONTENT, name), encoding="utf-8") as f:
        return json.load(f)


def without_resource_paths(node):
    if isinstance(node, dict):
        return {k: without_resource_paths(v) for k, v in node.items() if k != "resourcePath"}
    if isinstance(node, list):
        return [without_resource_paths(v) for v in node]
    return node


def component_classes(node):
    if isinstance(node, dict):
        found = {node["class"]} if isinstance(node.get("class"), str) else set()
        for value in node.values():
            found |= component_classes(value)
        return found
    if isinstance(node, list):
        return set().union(*[component_classes(v) for v in node]) if node else set()
    return set()


def menu_scripts(node):
    """Every script description of a prefab tree."""
    found = list(node.get("scripts", []))
    for child in node.get("children", []):
        found += menu_scripts(child)
    return found


def files_below(folder, extension):
    found = []
    for base, _, names in os.walk(os.path.join(CONTENT, folder)):
        found += [os.path.relpath(os.path.join(base, n), CONTENT) for n in names if n.endswith(extension)]
    return sorted(found)


class GameContent(unittest.TestCase):
    def setUp(self):
        self.front = load("Scenes/Game.json")
        self.play = load("Scenes/Play.json")

    def test_no_level_or_prefab_carries_a_service_or_development_behaviour(self):
        places = load("Game.json")["levels"] + files_below("Prefabs", ".json")
        self.assertIn("Scenes/Play.json", places)
        for place in places:
            with self.subTest(place):
                self.assertEqual(set(), component_classes(load(place)) & SERVICE_CLASSES)

    def test_each_layout_preview_shows_its_fields_and_seats(self):
        counts = load("Design/GameDesign.json")["dataStore"]["playerCountByLayout"]["value"]
        menu = load("Prefabs/Game/Operator/OperatorMenu.json")
        page = next(s for s in menu_scripts(menu) if s["class"] == "SettingsPage")
        self.assertEqual([{"prefab": "Game/Operator/LayoutPreviews/Layout%d" % k} for k in range(len(counts))],
                         page["fields"]["layoutPreviews"])
        for layout, seats in enumerate(counts):
            with self.subTest(layout=layout):
                children = load("Prefabs/Game/Operator/LayoutPreviews/Layout%d.json" % layout)["children"]
                names = [c["name"] for c in children]
                # Layouts 8-31 have two play fields side by side.
                self.assertEqual(["Screen%d" % s for s in range(2 if layout >= 8 else 1)], [n for n in names if n.startswith("Screen")])
                self.assertEqual(["Seat%d" % s for s in range(seats)], [n for n in names if n.startswith("Seat")])
                self.assertTrue(all(c["layer"] == {"design": "layers.operatorMenu"} for c in children), "drawn by the menu's camera")

    def test_both_levels_hold_the_same_assets(self):
        for key in ASSET_LISTS:
            with self.subTest(key):
                self.assertEqual(without_resource_paths(self.front[key]), self.play.get(key))
                self.assertNotIn("resourcePath", json.dumps(self.play.get(key)))

    def test_level_0_holds_every_play_object_of_level_1(self):
        front = {o["name"]: o for o in self.front["gameObjects"]}
        ids = {}  # a level-1 id -> the id of its object in level 0
        for thing in self.play["gameObjects"]:
            if "id" in thing and thing["name"] in front:
                ids[thing["id"]] = front[thing["name"]].get("id")

        def as_in_level_1(node):
            if isinstance(node, dict):
                return {k: ids.get(v, v) if k in ("id", "ref") else as_in_level_1(v) for k, v in node.items()
                        if k != "RunStartupRoutine"}
            if isinstance(node, list):
                return [as_in_level_1(v) for v in node]
            return node

        for thing in self.play["gameObjects"]:
            with self.subTest(thing["name"]):
                self.assertIn(thing["name"], front, "level 1's game object is missing in level 0 (Scenes/Game.json)")
                self.assertEqual(as_in_level_1(front[thing["name"]]), as_in_level_1(thing))
        ids_0 = [o["id"] for o in self.front["gameObjects"] if "id" in o]
        self.assertTrue(set(ids_0).isdisjoint(o["id"] for o in self.play["gameObjects"] if "id" in o),
                        "an id is given in both levels")

    def test_every_game_picture_lies_in_one_atlas(self):
        named = [image["image"] for atlas in self.front["atlases"] for image in atlas["images"]]
        self.assertEqual(len(named), len(set(named)), "a picture in two atlases")
        self.assertEqual(sorted(named), files_below("Art/Game", ".png"))

    def test_every_sound_and_track_has_a_clip(self):
        clips = self.front["audioClips"]
        self.assertEqual(sorted(c["file"] for c in clips), sorted(files_below("Sounds/Game", ".wav") + files_below("Music/Game", ".wav")))
        self.assertGreaterEqual(sum(c["file"].startswith("Music/") for c in clips), 2)

    def test_the_skin_names_each_of_its_pictures(self):
        skin = load("Skin/GameSkin.json")
        backgrounds = {state["background"] for style in skin["styles"] for state in style.values()
                       if isinstance(state, dict) and state.get("background")}
        pictures = {os.path.relpath(p, "Art") for p in files_below("Art/GameSkin", ".png")}
        self.assertEqual(len(pictures), 26)
        self.assertEqual(backgrounds, pictures)

    def test_the_fonts_hold_the_german_letters(self):
        for font in self.front["bitmapFonts"]:
            if font["name"] == "Digits":
                continue
            with self.subTest(font["name"]):
                self.assertTrue(set("ÄÖÜßäöü") <= set(font.get("characters", "")))
        self.assertIn("liberation2/LiberationSans", json.dumps(self.front["fonts"]))


if __name__ == "__main__":
    unittest.main()
