#!/usr/bin/env python3
"""The design file's check and the holder's generator.

The committed design file passes the check and the committed holder is what the generator makes
of it; each broken copy of the design file (one fault per kind of entry and per content rule) is
refused with a line naming the entry.
"""

import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
TOOLS = os.path.join(ROOT, "Tools", "GameDesign")
DESIGN = os.path.join(ROOT, "Content", "Design", "GameDesign.json")
HOLDER = os.path.join(ROOT, "Game", "Core", "GameDesignData.cs")
sys.path.insert(0, TOOLS)
import check_design  # noqa: E402
import design_file  # noqa: E402
import generate_design_data  # noqa: E402


def entry(tree, path):
    node = design_file.find(tree, path)
    assert node is not None, path
    return node


def set_value(path, value):
    def change(tree):
        entry(tree, path)["value"] = value
    return change


def change_value(path, edit):
    def change(tree):
        edit(entry(tree, path)["value"])
    return change


def remove(path):
    def change(tree):
        *parents, name = path.split(".")
        del (design_file.find(tree, ".".join(parents)) if parents else tree)[name]
    return change


def kinds(edit):
    return change_value("messages.kinds", edit)


def on_file(tree, use):
    """use(path) on a temporary design file holding the tree (or the text)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "GameDesign.json")
        with open(path, "w") as f:
            f.write(tree if isinstance(tree, str) else json.dumps(tree))
        return use(path)


# (what is broken, how, the entry the fault line must name, a word the line must hold)
BROKEN = [
    ("devSettings committed true", set_value("devSettings", True), "devSettings", "false"),
    ("a language missing", set_value("languages.names", ["English"]), "languages.names", "2 entries"),
    ("the languages swapped", set_value("languages.names", ["German", "English"]), "languages.names", "English"),
    ("a product name with a slash", set_value("project.productName", "a/b"), "project.productName", "folder"),
    ("a delta cap below the fixed step", set_value("time.maximumDeltaTime", 0.01), "time.maximumDeltaTime",
     "shorter"),
    ("a fixed step of 0", set_value("time.fixedDeltaTime", 0.0), "time.fixedDeltaTime", "above"),
    ("a camera that does not span the field", set_value("screen.cameraHalfHeight", 400.0), "screen.cameraHalfHeight",
     "half"),
    ("a portrait window", set_value("screen.resolutionWidth", 300), "screen.resolutionWidth", "landscape"),
    ("an entry without a unit", lambda t: entry(t, "pool.capacity").pop("unit"), "pool.capacity", "unit"),
    ("an unknown key in an entry", lambda t: entry(t, "pool.capacity").update(units="x"), "pool.capacity", "unknown"),
    ("a missing entry", remove("persistence.writerObjectName"), "persistence.writerObjectName", "missing"),
    ("a text that is a number", set_value("pool.rootObjectName", 3), "pool.rootObjectName", "text"),
    ("an empty name", set_value("persistence.registryObjectName", ""), "persistence.registryObjectName", "text"),
    ("a database path", set_value("persistence.databaseFileName", "../x.db"), "persistence.databaseFileName",
     "file name"),
    ("one name for both databases", set_value("persistence.fallbackDatabaseFileName", "vorta_fish.db"),
     "persistence.fallbackDatabaseFileName", "database"),
    ("a mask of 0", set_value("persistence.scrambleMask", 0), "persistence.scrambleMask", "0"),
    ("a mask past 32 bits", set_value("persistence.scrambleMask", 2**32), "persistence.scrambleMask", "above"),
    ("a whole number where a float is read", set_value("pool.trimInterval", 1), "pool.trimInterval", "point"),
    ("a delay of 0", set_value("pool.autoRecycleDelays.coinSparkle", 0.0), "pool.autoRecycleDelays.coinSparkle",
     "above"),
    ("a key with a space", set_value("dataStore.keys.netIn", "Net In"), "dataStore.keys.netIn", "match"),
    ("a key with a quote", set_value("dataStore.keys.netIn", "Net'In"), "dataStore.keys.netIn", "match"),
    ("two values on one key", set_value("dataStore.keys.extraIn", "NetIn"), "dataStore.keys.", "as well"),
    ("a key that is a seat's key of an array", set_value("dataStore.keys.netIn", "SeatBet3"), "dataStore.keys.netIn",
     "seat 3"),
    ("a store value missing", remove("dataStore.keys.volume2"), "dataStore.keys", "volume2"),
    ("31 layouts", change_value("dataStore.playerCountByLayout", lambda v: v.pop()), "dataStore.playerCountByLayout",
     "32"),
    ("a layout of 21 players", change_value("dataStore.playerCountByLayout", lambda v: v.__setitem__(3, 21)),
     "dataStore.playerCountByLayout[3]", "above"),
    ("layout 7 without 4 seats", change_value("dataStore.playerCountByLayout", lambda v: v.__setitem__(7, 6)),
     "dataStore.playerCountByLayout[7]", "4"),
    ("a width threshold of 0", set_value("coinStacks.widthThresholds", [1000, 100, 10, 0]),
     "coinStacks.widthThresholds[3]", "below"),
    ("three width thresholds", set_value("coinStacks.widthThresholds", [100, 10, 1]), "coinStacks.widthThresholds",
     "4"),
    ("a height of 0", change_value("coinStacks.heightLevels", lambda v: v[0]["steps"][0].__setitem__("height", 0)),
     "coinStacks.heightLevels[0].steps[0].height", "at least 1"),
    ("a level without steps", change_value("coinStacks.heightLevels", lambda v: v[1].__setitem__("steps", [])),
     "coinStacks.heightLevels[1].steps", "non-empty"),
    ("one label sprite twice", set_value("coinStacks.labelSprites", ["a", "a"]), "coinStacks.labelSprites",
     "distinct"),
    ("a coin speed of 0", set_value("coinDrop.coinSpeed", 0.0), "coinDrop.coinSpeed", "above"),
    ("a negative slide time", set_value("coinStacks.slideTime", -0.5), "coinStacks.slideTime", "above"),
    ("an empty separator", set_value("messages.resolutionSeparator", ""), "messages.resolutionSeparator", "text"),
    ("a message kind missing", kinds(lambda v: v.pop()), "messages.kinds", "10 message kinds"),
    ("a row without its direction", kinds(lambda v: v[2].pop("direction")), "messages.kinds[2]", "direction"),
    ("two kinds on one id", kinds(lambda v: v[4].__setitem__("id", 2)), "messages.kinds[4].id", "as well"),
    ("an id past 16 bits", kinds(lambda v: v[0].__setitem__("id", 65536)), "messages.kinds[0].id", "16-bit"),
    ("ids out of order", kinds(lambda v: (v[0].__setitem__("id", 11))), "messages.kinds[0].id", "in order"),
    ("kinds out of order", kinds(lambda v: v.insert(0, v.pop(1))), "messages.kinds[0]", "CS_RequestUserID"),
    ("a wrong direction", kinds(lambda v: v[1].__setitem__("direction", "clientToServer")), "messages.kinds[1]",
     "serverToClient"),
    ("a field of an unknown type", kinds(lambda v: v[6]["fields"][0].__setitem__("type", "long")),
     "messages.kinds[6].fields[0].type", "long"),
    ("a field named twice", kinds(lambda v: v[5]["fields"][2].__setitem__("name", "ownName")),
     "messages.kinds[5].fields[2].name", "distinct"),
    ("a field's name a list", kinds(lambda v: v[6]["fields"][0].__setitem__("name", ["a"])),
     "messages.kinds[6].fields[0].name", "lowerCamel"),
    ("a field's type an object", kinds(lambda v: v[6]["fields"][0].__setitem__("type", {"list": "int32"})),
     "messages.kinds[6].fields[0].type", "expected one of"),
    ("a receive cap below one frame", set_value("session.receiveCap", 65538), "session.receiveCap", "65539"),
    ("a server host that is a name", set_value("session.serverHostDefault", "localhost"), "session.serverHostDefault",
     "IPv4"),
    ("port 0", set_value("session.serverPortDefault", 0), "session.serverPortDefault", "1"),
    ("a profile key prefix with a dot", set_value("session.profileKeyPrefix", "Profile."), "session.profileKeyPrefix", "match"),
    ("a reconnect interval of 0", set_value("session.reconnectInterval", 0.0), "session.reconnectInterval", "above"),
    ("four kind strings", set_value("hits.kindStrings", ["net", "bomb", "group", "single"]), "hits.kindStrings", "5"),
    ("a kind string twice", set_value("hits.kindStrings", ["net", "bomb", "net", "single", "chain"]),
     "hits.kindStrings", "distinct"),
    ("a cut of one half", change_value("hits.cutTable", lambda v: v.__setitem__(4, 0.5)), "hits.cutTable[4]",
     "not below"),
    ("a negative cut", change_value("hits.cutTable", lambda v: v.__setitem__(0, -0.01)), "hits.cutTable[0]", "below"),
    ("a cut per four difficulties", change_value("hits.cutTable", lambda v: v.pop()), "hits.cutTable", "5"),
    ("bet steps not ascending", set_value("guns.betSteps", [100, 100, 1000]), "guns.betSteps", "ascending"),
    ("a last bet step below the highest bet", set_value("guns.betSteps", [10, 100, 500]), "guns.betSteps",
     "no bullet"),
    ("four bet steps", set_value("guns.betSteps", [10, 100, 500, 1000]), "guns.betSteps", "3"),
    ("coin sound steps not ascending", set_value("fish.coinSoundOddsSteps", [24, 10]), "fish.coinSoundOddsSteps",
     "ascending"),
    ("a listed kind that is no kind string", set_value("generation.listedKind", "boss"), "generation.listedKind",
     "none of"),
    ("an interval whose maximum is below its minimum", set_value("generation.fishInterval.max", 0.1),
     "generation.fishInterval.max", "below"),
    ("257 fish kinds", change_value("generation.catalogue", lambda v: v.extend(
        dict(v[0], name=f"extra{i}") for i in range(257 - len(v)))), "generation.catalogue", "255"),
    ("one art name twice", change_value("generation.catalogue", lambda v: v[1].__setitem__("name", v[0]["name"])),
     "generation.catalogue[1].name", "distinct"),
    ("a kind the art lacks", change_value("generation.catalogue", lambda v: v[3].__setitem__("name", "nemo")),
     "generation.catalogue[3].name", "no fish kind"),
    ("a kind that is no kind string", change_value("generation.catalogue", lambda v: v[0].__setitem__("kind", "boss")),
     "generation.catalogue[0].kind", "none of"),
    ("a turn speed of 0", set_value("generation.turnSpeed", 0.0), "generation.turnSpeed", "above"),
    ("a radius of 0", change_value("generation.catalogue", lambda v: v[2].__setitem__("radius", 0.0)),
     "generation.catalogue[2].radius", "above 0"),
    ("an entry past the catalogue", change_value("generation.fishEntries", lambda v: v[0].__setitem__("fish", 999)),
     "generation.fishEntries[0].fish", "no row"),
    ("a negative weight", change_value("generation.specialEntries", lambda v: v[0].__setitem__("weight", -1)),
     "generation.specialEntries[0].weight", "at least 0"),
    ("a bullet that jumps the narrowest fish", set_value("bullets.speed", 700.0), "bullets.speed", "narrowest"),
    ("a frame cap that lets a bullet jump a fish", set_value("time.maximumDeltaTime", 0.1), "bullets.speed",
     "narrowest"),
    ("UI rays that hit fish", set_value("layers.uiRayMask", -1), "layers.uiRayMask", "fish"),
    ("UI rays that hit bullets", set_value("layers.uiRayMask", 1 << 9), "layers.uiRayMask", "bullet"),
    ("UI rays that hit layer 2", set_value("layers.uiRayMask", 1 << 2), "layers.uiRayMask", "layer 2"),
    ("an empty list of fish entries", set_value("generation.fishEntries", []), "generation.fishEntries", "non-empty"),
    ("special entries of weight 0 only", change_value("generation.specialEntries",
                                                       lambda v: [row.__setitem__("weight", 0) for row in v]),
     "generation.specialEntries", "more than 0"),
    ("24 thresholds", change_value("oddsBalancer.thresholds", lambda v: v.pop()), "oddsBalancer.thresholds", "25"),
    ("a negative threshold", change_value("oddsBalancer.thresholds", lambda v: v.__setitem__(5, -1)),
     "oddsBalancer.thresholds[5]", "below"),
    ("a balancer key that is a store key", set_value("oddsBalancer.storedWinsKey", "NetIn"),
     "oddsBalancer.storedWinsKey", "as well"),
    ("nine formation classes", change_value("formations.classes", lambda v: v.pop()), "formations.classes", "10"),
    ("a fan entry twice", change_value("formations.fanAngleTable", lambda v: v.__setitem__(1, 0)),
     "formations.fanAngleTable", "each once"),
    ("a fan entry past a turn", change_value("formations.fanAngleTable", lambda v: v.__setitem__(2, 8)),
     "formations.fanAngleTable[2]", "above"),
    ("an unknown lane choice", set_value("formations.freeLaneChoice", "leftmost"), "formations.freeLaneChoice",
     "not one of"),
    ("a ring of no fish", change_value("formations.burstRings", lambda v: v[0].__setitem__("count", 0)),
     "formations.burstRings[0].count", "at least 1"),
    ("a ring standing still", change_value("formations.burstRings", lambda v: v[1].__setitem__("speed", 0.0)),
     "formations.burstRings[1].speed", "above 0"),
    ("a combo of two candidates", set_value("specialFish.comboCandidates", ["clown", "tang"]),
     "specialFish.comboCandidates", "at least 3"),
    ("more anchors than candidates", set_value("specialFish.comboAnchors", 6), "specialFish.comboAnchors",
     "anchors for"),
    ("a text without German", change_value("localizedTexts.switchTexts", lambda v: v[0].__setitem__("german", "")),
     "localizedTexts.switchTexts[0].german", "both languages"),
    ("two texts of one name", change_value("infoScreen.panelTexts", lambda v: v[1].__setitem__("name", "title")),
     "infoScreen.panelTexts[1].name", "distinct"),
    ("a refund template without its number", change_value("refund.templates", lambda v: v.__setitem__(1, "Erstattung")),
     "refund.templates[1]", "once"),
    ("a refund template with a second placeholder", change_value("refund.templates", lambda v: v.__setitem__(0, "{0} {1}")),
     "refund.templates[0]", "other braces"),
    ("one language's refund template", change_value("refund.templates", lambda v: v.pop()), "refund.templates", "2"),
    ("a caption in one language only", change_value("captions.mainMenu.login", lambda v: v.pop()), "captions.mainMenu.login", "2"),
    ("a caption in letters no caption font bakes", change_value("captions.exit.quit", lambda v: v.__setitem__(1, "BEENDEN \u00c5")),
     "captions.exit.quit[1]", "do not bake"),
    ("a day's caption without its number", change_value("captions.dailyReward.day", lambda v: v.__setitem__(0, "DAY")),
     "captions.dailyReward.day[0]", "once"),
    ("a second death effect of one kind", change_value("killEffects.kindEffects", lambda v: v[1].__setitem__("kind", "bomb")),
     "killEffects.kindEffects[1].kind", "already"),
    ("the overlay playing its clip by the asset's name", set_value("killEffects.overlayClipName", "KillFlashOverlay"),
     "killEffects.overlayClipName", "own"),
    ("a spread spacing short of the bet steps", set_value("spreadShot.spacingByBetLevel", [40.0, 36.0]),
     "spreadShot.spacingByBetLevel", "per bet step"),
    ("a spread spacing of 0", set_value("spreadShot.spacingByBetLevel", [40.0, 0.0, 32.0]),
     "spreadShot.spacingByBetLevel", "above 0"),
    ("a fish multiplier of 0", set_value("spreadShot.fishMultiplier", 0), "spreadShot.fishMultiplier", "below"),
    ("a popup prefab that is not there", set_value("winPopups.popupPrefab", "Game/Popups/Missing"),
     "winPopups.popupPrefab", "no prefab"),
    ("a death effect that is not there", change_value("killEffects.kindEffects", lambda v: v[0].__setitem__("effect", "Game/Nothing")),
     "killEffects.kindEffects[0].effect", "no prefab"),
    ("a seat offset of two numbers", set_value("winPopups.countdownOffset", [215.0, 11.5]), "winPopups.countdownOffset",
     "three numbers"),
    ("33 collection items", set_value("collection.items", [f"kind{i}" for i in range(33)]), "collection.items",
     "at most 32"),
    ("a collection item twice", change_value("collection.items", lambda v: v.__setitem__(1, "clown")),
     "collection.items", "distinct"),
    ("an icon missing", change_value("collection.icons", lambda v: v.pop()), "collection.icons", "icon per item"),
    ("a sprite no atlas holds", change_value("collection.icons", lambda v: v.__setitem__(0, "clown_swim_99")),
     "collection.icons", "no sprite name"),
    ("a clip no library holds", change_value("fishAnimation.swimClips", lambda v: v.append("whale_jump")),
     "fishAnimation.swimClips", "no clip name"),
    ("a fish kind the art lacks", set_value("hunter.hunterKind", "kraken"), "hunter.hunterKind", "no fish kind"),
    ("a lock prefix without its digits", set_value("targetLock.lockedSpritePrefix", "lock_"),
     "targetLock.lockedSpritePrefix", "no sprite"),
    ("a preset key that is a store key", set_value("presets.presetKey", "NetIn"), "presets.presetKey", "as well"),
    ("a key prefix with a dot", set_value("hunter.multiplierKeyPrefix", "Hunter.Multiplier"),
     "hunter.multiplierKeyPrefix", "match"),
    ("a key that is a seat's pending payout", set_value("presets.presetKey", "PendingPayout12"), "presets.presetKey",
     "number 12"),
    ("two prefixes alike", set_value("collection.potKeyPrefix", "CollectionMask"), "collection.potKeyPrefix",
     "as well"),
    ("49 experience levels", change_value("progression.experienceTable", lambda v: v.pop()),
     "progression.experienceTable", "50"),
    ("an experience table that falls", change_value("progression.experienceTable", lambda v: v.__setitem__(10, 1)),
     "progression.experienceTable", "increasing"),
    ("six daily rewards", change_value("progression.dailyRewards", lambda v: v.pop()), "progression.dailyRewards", "7"),
    ("a daily reward of nothing", change_value("progression.dailyRewards", lambda v: v.__setitem__(3, 0)),
     "progression.dailyRewards[3]", "below"),
    ("four level bands", change_value("progression.levelBandSprites", lambda v: v.pop()),
     "progression.levelBandSprites", "5"),
    ("two main-menu log lines", change_value("mainMenu.logLines", lambda v: v.pop()), "mainMenu.logLines", "3"),
    ("two menu buttons of one name", set_value("mainMenu.menuButtons.help", "LoginButton"), "mainMenu.menuButtons.help",
     "as well"),
    ("a turn of no angle", set_value("pathTurn.angle", 0.0), "pathTurn.angle", "above"),
    ("a deployment key in the design file", lambda t: t["persistence"].update(appKey={"value": "k", "unit": "key"}),
     "persistence.appKey", "deployment.cfg"),
    ("a name that is not lowerCamel", lambda t: t["pool"].update(Capacity2={"value": 1, "unit": "x"}),
     "pool.Capacity2", "lowerCamel"),
]


class DesignCheck(unittest.TestCase):
    def setUp(self):
        self.tree = design_file.load(DESIGN)

    def faults_of(self, tree):
        return on_file(tree, check_design.check_file)

    def test_the_committed_file_passes(self):
        self.assertEqual(check_design.check_file(DESIGN), [])

    def test_each_broken_copy_is_refused_naming_the_entry(self):
        for what, change, path, word in BROKEN:
            with self.subTest(what):
                tree = copy.deepcopy(self.tree)
                change(tree)
                faults = self.faults_of(tree)
                named = [f for f in faults if f.startswith(f"GameDesign.json: {path}")]
                self.assertTrue(named, f"no fault names {path}: {faults}")
                self.assertTrue(any(word in f for f in named), f"no fault of {path} says \"{word}\": {named}")

    def test_a_formation_prefab_without_its_class_is_refused(self):
        # A content folder whose Fan prefab carries another class on its root.
        with tempfile.TemporaryDirectory() as content:
            os.makedirs(os.path.join(content, "Scenes"))
            shutil.copy(os.path.join(ROOT, "Content", "Scenes", "Game.json"), os.path.join(content, "Scenes"))
            shutil.copytree(os.path.join(ROOT, "Content", "Prefabs"), os.path.join(content, "Prefabs"))
            prefab = os.path.join(content, "Prefabs", "Game", "Formations", "Fan.json")
            with open(prefab, "w") as f:
                json.dump({"name": "Fan", "scripts": [{"class": "CircleFormation"}]}, f)
            faults = check_design.check_file(DESIGN, content)
            self.assertTrue(any("formations.prefabs[1]" in f and "FanFormation" in f for f in faults), faults)
            with open(prefab, "w") as f:
                json.dump({"name": "Fan", "scripts": [{"class": "FanFormation"}]}, f)
            self.assertEqual(check_design.check_file(DESIGN, content), [])

    def test_a_file_that_is_no_json_is_refused(self):
        faults = on_file('{"pool": ', check_design.check_file)
        self.assertEqual(len(faults), 1)
        self.assertIn("not valid JSON", faults[0])

    def test_the_command_exits_1_on_a_fault(self):
        tree = copy.deepcopy(self.tree)
        tree["devSettings"]["value"] = True
        run = on_file(tree, lambda path: subprocess.run(
            [sys.executable, os.path.join(TOOLS, "check_design.py"), path], capture_output=True, text=True))
        self.assertEqual(run.returncode, 1)
        self.assertIn("devSettings", run.stdout)


class Readers(unittest.TestCase):
    def test_the_test_server_reads_the_message_ids_and_separator(self):
        sys.path.insert(0, os.path.join(ROOT, "Tools", "TestServer"))
        import kinds
        protocol = kinds.load_protocol(DESIGN)
        self.assertEqual(protocol.separator, "x")
        self.assertEqual([protocol.ids[name] for name in kinds.KIND_NAMES], list(range(1, 11)))
        rows = design_file.find(design_file.load(DESIGN), "messages.kinds")["value"]
        for row in rows:
            self.assertEqual(kinds.DIRECTION[row["name"]], row["direction"], row["name"])
            self.assertEqual(kinds.FIELDS[row["name"]], [[f["name"], f["type"]] for f in row["fields"]], row["name"])


class Holder(unittest.TestCase):
    def test_the_committed_holder_is_the_generators_output(self):
        with open(HOLDER, encoding="utf-8") as f:
            committed = f.read()
        self.assertEqual(generate_design_data.generate(DESIGN), committed,
                         "Game/Core/GameDesignData.cs is stale: run Tools/GameDesign/generate_design_data.py")

    def test_values_become_typed_fields(self):
        tree = {"devSettings": {"value": False, "unit": "switch", "testsSet": True},
                "section": {"speed": {"value": 2.5, "unit": "m/s"}, "count": {"value": 3, "unit": "n"},
                            "big": {"value": 2**40, "unit": "n"}, "name": {"value": "a\"b", "unit": "text"},
                            "small": {"value": 7, "unit": "n", "type": "byte"},
                            "list": {"value": [1, 2.5], "unit": "n"},
                            "rows": {"value": [{"a": 1, "b": "x"}, {"a": 2, "b": "y"}], "unit": "rows"}},
                "messages": {"kinds": {"value": [{"name": "CS_A", "id": 1}, {"name": "SC_B", "id": 2}],
                                       "unit": "kinds"}}}
        text = self.generate(tree)
        for line in ["public static bool devSettings = false;",
                     "public static class Section",
                     "public static readonly float speed = 2.5F;",
                     "public static readonly int count = 3;",
                     "public static readonly long big = 1099511627776L;",
                     'public static readonly string name = "a\\"b";',
                     "public static readonly byte small = 7;",
                     "public static readonly float[] list = new float[] { 1.0F, 2.5F };",
                     'new RowsRow(1, "x"), new RowsRow(2, "y")',
                     "public const ushort CS_A = 1;",
                     "public const ushort SC_B = 2;"]:
            self.assertIn(line, text)

    def test_values_the_holder_cannot_type_are_refused(self):
        for what, tree in [
            ("a mixed list", {"s": {"x": {"value": [1, "a"], "unit": "n"}}}),
            ("rows of other columns", {"s": {"x": {"value": [{"a": 1}, {"b": 1}], "unit": "n"}}}),
            ("a byte past 255", {"s": {"x": {"value": 256, "unit": "n", "type": "byte"}}}),
            ("an entry without a unit", {"s": {"x": {"value": 1}}}),
        ]:
            with self.subTest(what):
                with self.assertRaises(design_file.DesignError):
                    self.generate(tree)

    def generate(self, tree):
        return on_file(tree, generate_design_data.generate)


if __name__ == "__main__":
    unittest.main()
