#!/usr/bin/env python3
"""Checks the game's design file: every held entry is present, typed and in range.

Usage: check_design.py [DESIGN_FILE]. Prints one line per fault, "<file>: <entry>: <what>", and
exits 1 when there is any; 0 and a summary line otherwise. Entries the checks do not know are
held to the file's general form only (a unit, known keys, a value of the supported kinds).
"""

import ipaddress
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import design_file  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_DESIGN = os.path.join(ROOT, "Content", "Design", "GameDesign.json")
DEFAULT_CONTENT = os.path.join(ROOT, "Content")
# The level whose atlases and clip libraries the design's sprite and clip names are looked up in.
ART_LEVEL = os.path.join("Scenes", "Game.json")

# The letters the caption fonts ("Text" and "Title" of the game's levels) bake: printable ASCII
# and the German letters.
CAPTION_LETTERS = set(chr(c) for c in range(32, 127)) | set("ÄÖÜßäöü")
KEY_PATTERN = re.compile(r"[A-Za-z0-9_]+\Z")
LOWER_CAMEL = re.compile(r"[a-z][A-Za-z0-9]*\Z")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
# Secrets of the deployment (app keys, channel ids, the configuration file's key and vector) are
# deployment settings, never design values.
SECRET_NAME = re.compile(r"(appkey|channelid|secret|password|cipherkey|encryptionkey|initvector|(^|[^a-z])iv$)", re.I)

# The values of the game data store, in the order the store creates them.
DATA_STORE_KEYS = [
    "initialised", "difficulty", "extraSetting1", "extraSetting2", "betStep", "maxBet", "minBet", "mode", "layout",
    "bulletsCrossScreens", "coinRatio", "arena", "settingsChangedSinceReset", "untouchedSinceReset", "accountsValue",
    "language", "totalIn", "extraIn", "netIn", "keyInTotal", "keyOutTotal", "coinInTotal", "accountsValue2",
    "accountsValue3", "balanceProfile", "volume1", "volume2", "displayFlag", "coins", "bet", "secondCounter",
    "inFlightCost", "ticketRateUnits", "ticketRateTickets", "setupValue1", "setupValue2", "totalInWide", "extraInWide",
    "netInWide", "keyInTotalWide", "keyOutTotalWide", "coinInTotalWide", "accountsValue2Wide", "accountsValue3Wide",
    "coinsPaidOut", "ticketsPaidOut", "ticketRemainder", "countersWidened"]
SEAT_ARRAY_KEYS = {"coins", "bet", "secondCounter", "inFlightCost"}
# Keys of persistent values outside the data store, held to the same rules.
OTHER_KEYS = ["oddsBalancer.storedBetsKey", "oddsBalancer.storedWinsKey"]
LAYOUT_COUNT = 32
# The highest bet a setting or a bet button reaches (the store's default maximum bet, and the bet
# cycles of the settings pages): a shot above the last bet step would get no bullet.
HIGHEST_BET = 1000
KIND_STRING_COUNT = 5
# A fish's kind index is its catalogue row, and the generator files kinds in 256 slots.
FISH_KIND_SLOTS = 256
CATALOGUE_COLUMNS = ("name", "kind", "odds", "radius", "hitRadius", "speed")
DIFFICULTY_COUNT = 5
BALANCER_PROFILES = 25
# The server's message kinds in registration order, with their directions.
MESSAGE_KINDS = [
    ("CS_RequestUserID", "clientToServer"), ("SC_AllocUserID", "serverToClient"),
    ("CS_GamePlayerLogin", "clientToServer"), ("CS_GamePlayerLogout", "clientToServer"),
    ("CS_RequestRank", "clientToServer"), ("SC_ResponRank", "serverToClient"),
    ("CS_CommitScore", "clientToServer"), ("SC_RewardDaily", "serverToClient"),
    ("CS_RequestChangeName", "clientToServer"), ("SC_RequestChangeNameResp", "serverToClient")]
FIELD_TYPES = {"string", "int32", "uint8"}
FORMATION_COUNT = 10
FAN_ANGLES = 8
LANE_CHOICES = {"shuffledCycle", "random"}
COLLECTION_MOST = 32
EXPERIENCE_LEVELS = 50
REWARD_DAYS = 7
LEVEL_BANDS = 5
MAIN_MENU_LOG_LINES = 3


class Art:
    """The sprite, clip and fish-kind names the game's art level describes."""

    def __init__(self, content):
        self.sprites, self.clips, self.error = set(), set(), None
        path = os.path.join(content, ART_LEVEL)
        try:
            with open(path, encoding="utf-8") as f:
                scene = json.load(f)
        except (OSError, ValueError) as error:
            self.error = f"cannot read {path}: {error}"
            return
        for atlas in scene.get("atlases", []):
            self.sprites |= {image.get("name") for image in atlas.get("images", [])}
        for library in scene.get("clipLibraries", []):
            self.clips |= {clip.get("name") for clip in library.get("clips", [])}
        self.kinds = {name[:-len("_swim")] for name in self.clips if name.endswith("_swim")}


class Checker:
    def __init__(self, file_name, tree, content=DEFAULT_CONTENT):
        self.file = file_name
        self.tree = tree
        self.content = content
        self.art = Art(content)
        self.faults = []

    def fault(self, path, what):
        self.faults.append(f"{self.file}: {path}: {what}")

    def value(self, path):
        """The entry's value, or None (a fault) when the entry is missing."""
        node = design_file.find(self.tree, path)
        if not design_file.is_entry(node):
            self.fault(path, "missing" if node is None else "expected an entry with a \"value\", found a section")
            return None
        return node["value"]

    def section(self, path):
        node = design_file.find(self.tree, path)
        if not isinstance(node, dict) or design_file.is_entry(node):
            self.fault(path, "missing section")
            return {}
        return node

    # Typed getters: each answers the value when it has the type and range, else None (a fault).
    def number(self, path, low=None, high=None, whole=False, low_open=False, high_open=False):
        v = self.value(path)
        if v is None:
            return None
        if isinstance(v, bool) or not isinstance(v, (int, float)) or (whole and not isinstance(v, int)):
            self.fault(path, f"expected a {'whole number' if whole else 'number'}, found {v!r}")
            return None
        if not whole and isinstance(v, int):
            self.fault(path, f"expected a number with a point (the holder reads a float), found {v!r}")
            return None
        return v if self.in_range(path, v, low, high, low_open, high_open) else None

    def in_range(self, path, v, low, high, low_open=False, high_open=False):
        if low is not None and (v <= low if low_open else v < low):
            self.fault(path, f"{v!r} is {'not above' if low_open else 'below'} {low}")
            return False
        if high is not None and (v >= high if high_open else v > high):
            self.fault(path, f"{v!r} is {'not below' if high_open else 'above'} {high}")
            return False
        return True

    def text(self, path, pattern=None):
        v = self.value(path)
        if v is None:
            return None
        if not isinstance(v, str) or not v:
            self.fault(path, f"expected a non-empty text, found {v!r}")
            return None
        if pattern is not None and not pattern.match(v):
            self.fault(path, f"\"{v}\" does not match {pattern.pattern}")
            return None
        return v

    def flag(self, path):
        v = self.value(path)
        if v is not None and not isinstance(v, bool):
            self.fault(path, f"expected true or false, found {v!r}")
            return None
        return v

    def whole_list(self, path, length=None, low=None, high=None, min_length=0):
        v = self.value(path)
        if v is None:
            return None
        if not isinstance(v, list) or any(isinstance(x, bool) or not isinstance(x, int) for x in v):
            self.fault(path, "expected a list of whole numbers")
            return None
        if length is not None and len(v) != length:
            self.fault(path, f"expected {length} entries, found {len(v)}")
            return None
        if len(v) < min_length:
            self.fault(path, f"expected at least {min_length} entries, found {len(v)}")
            return None
        ok = True
        for i, x in enumerate(v):
            ok = self.in_range(f"{path}[{i}]", x, low, high) and ok
        return v if ok else None

    def text_list(self, path, length=None, distinct=True):
        v = self.value(path)
        if v is None:
            return None
        if not isinstance(v, list) or any(not isinstance(x, str) or not x for x in v):
            self.fault(path, "expected a list of non-empty texts")
            return None
        if length is not None and len(v) != length:
            self.fault(path, f"expected {length} entries, found {len(v)}")
            return None
        if distinct and len(set(v)) != len(v):
            self.fault(path, "the texts are not distinct")
            return None
        return v

    # The file's general form.
    def general(self):
        try:
            for path, entry in design_file.entries(self.tree):
                for key in entry:
                    if key not in design_file.LEAF_KEYS:
                        self.fault(path, f"unknown key \"{key}\" in an entry")
                if not isinstance(entry.get("unit"), str) or not entry.get("unit"):
                    self.fault(path, "an entry needs a \"unit\" (a non-empty text)")
                name = path.rsplit(".", 1)[-1]
                if SECRET_NAME.search(name):
                    self.fault(path, "keys and secrets of the deployment belong in deployment.cfg, not the design file")
                for part in path.split("."):
                    if not LOWER_CAMEL.match(part):
                        self.fault(path, f"\"{part}\" is not a lowerCamel name")
                        break
        except design_file.DesignError as error:
            self.faults.append(f"{self.file}: {error}")

    def check(self):
        self.general()
        self.check_switches()
        self.check_project_and_time()
        self.check_persistence()
        self.check_pool()
        self.check_data_store()
        self.check_coins()
        self.check_hits_and_guns()
        self.check_generation()
        self.check_messages()
        self.check_keys()
        self.check_names_in_art()
        self.check_prefab_names()
        self.check_formations_and_special_fish()
        self.check_intro()
        self.check_texts()
        self.check_effects_and_bonuses()
        self.check_front_end()
        self.check_session()
        self.check_layers()
        return self.faults

    # Every persistent key and key prefix of the file: keys match [A-Za-z0-9_]+ and are distinct,
    # and none is another's prefix followed by a number (the key of a seat, slot or achievement).
    def check_keys(self):
        keys, prefixes = {}, {}
        for path, entry in design_file.entries(self.tree):
            unit = entry.get("unit")
            if unit not in ("key", "key prefix", "preference key"):
                continue
            # The store's keys and the balancer's are held to these rules above already.
            checked = path in OTHER_KEYS or path.startswith("dataStore.keys.")
            v = entry.get("value") if checked else self.text(path, KEY_PATTERN)
            if not isinstance(v, str) or not KEY_PATTERN.match(v):
                continue
            if v in keys or v in prefixes:
                if not checked:
                    self.fault(path, f"\"{v}\" is the key of {keys.get(v) or prefixes.get(v)} as well")
                continue
            (prefixes if unit == "key prefix" else keys)[v] = path
        data_keys = design_file.find(self.tree, "dataStore.keys") or {}
        for name in SEAT_ARRAY_KEYS & set(data_keys):
            base = data_keys[name].get("value") if isinstance(data_keys[name], dict) else None
            if isinstance(base, str):
                prefixes.setdefault(base, f"dataStore.keys.{name}")
        for key, path in list(keys.items()) + list(prefixes.items()):
            for prefix, prefix_path in prefixes.items():
                rest = key[len(prefix):]
                if key != prefix and key.startswith(prefix) and rest.isdigit():
                    if path.startswith("dataStore.keys.") and prefix_path.startswith("dataStore.keys."):
                        continue  # the store's own rule above names these
                    self.fault(path, f"\"{key}\" is {prefix_path}'s key of number {int(rest)}")

    # Every sprite, clip and fish kind the file names is one of the art level's.
    def check_names_in_art(self):
        if self.art.error:
            self.faults.append(f"{self.file}: {self.art.error}")
            return
        for path, entry in design_file.entries(self.tree):
            unit, value = entry.get("unit"), entry.get("value")
            names = value if isinstance(value, list) else [value]
            if unit == "sprite name prefix":
                for d in range(10):
                    if isinstance(value, str) and value + str(d) not in self.art.sprites:
                        self.fault(path, f"no sprite \"{value}{d}\" in {ART_LEVEL}'s atlases")
                continue
            known = {"sprite name": self.art.sprites, "clip name": self.art.clips, "fish kind": self.art.kinds}.get(unit)
            if known is None:
                continue
            for name in names:
                if not isinstance(name, str) or name not in known:
                    self.fault(path, f"{name!r} is no {unit} of {ART_LEVEL}")

    # Every prefab the file names has its description under Prefabs/.
    def check_prefab_names(self):
        for path, entry in design_file.entries(self.tree):
            if entry.get("unit") != "prefab name":
                continue
            value = entry.get("value")
            for name in value if isinstance(value, list) else [value]:
                if not isinstance(name, str) or not os.path.isfile(os.path.join(self.content, "Prefabs", name + ".json")):
                    self.fault(path, f"{name!r} names no prefab under Prefabs/")

    def vector(self, path):
        v = self.value(path)
        if v is not None and (not isinstance(v, list) or len(v) != 3 or
                              any(isinstance(c, bool) or not isinstance(c, (int, float)) for c in v)):
            self.fault(path, f"expected three numbers (x, y, z), found {v!r}")

    def rows(self, path, columns):
        """The table's rows when each is an object of exactly these columns, else None (a fault)."""
        v = self.value(path)
        if v is None:
            return None
        if not isinstance(v, list) or not v or any(not isinstance(r, dict) or set(r) != set(columns) for r in v):
            self.fault(path, f"expected a non-empty table of rows of {', '.join(columns)}")
            return None
        return v

    # The intro panel's labels read two version texts, two setting formats and a weekday a day.
    def check_intro(self):
        self.text_list("intro.versionTexts", 2, distinct=False)
        self.text_list("intro.settingFormats", 2, distinct=False)
        self.text_list("intro.weekdayTexts", 7, distinct=False)
        self.text("intro.dateFormat")
        self.text("intro.timeFormat")

    def check_formations_and_special_fish(self):
        classes = self.text_list("formations.classes", FORMATION_COUNT)
        prefabs = self.text_list("formations.prefabs", FORMATION_COUNT)
        for i, (cls, prefab) in enumerate(zip(classes or [], prefabs or [])):
            path = os.path.join(self.content, "Prefabs", prefab + ".json")
            if not os.path.exists(path):
                continue  # not described yet: the formation classes come later
            try:
                with open(path, encoding="utf-8") as f:
                    root = json.load(f)
            except (OSError, ValueError) as error:
                self.fault(f"formations.prefabs[{i}]", f"cannot read {path}: {error}")
                continue
            if cls not in [s.get("class") for s in root.get("scripts", []) if isinstance(s, dict)]:
                self.fault(f"formations.prefabs[{i}]", f"the prefab {prefab} carries no {cls} on its root")
        angles = self.whole_list("formations.fanAngleTable", FAN_ANGLES, 0, FAN_ANGLES - 1)
        if angles is not None and len(set(angles)) != FAN_ANGLES:
            self.fault("formations.fanAngleTable", "expected the eight entries 0-7, each once")
        choice = self.text("formations.freeLaneChoice")
        if choice is not None and choice not in LANE_CHOICES:
            self.fault("formations.freeLaneChoice", f"\"{choice}\" is not one of {sorted(LANE_CHOICES)}")
        self.number("formations.lanesPerField", 1, None, whole=True)
        for i, ring in enumerate(self.rows("formations.burstRings", ("count", "speed", "pause")) or []):
            at = f"formations.burstRings[{i}]"
            if isinstance(ring["count"], bool) or not isinstance(ring["count"], int) or ring["count"] < 1:
                self.fault(f"{at}.count", f"expected a whole number of at least 1, found {ring['count']!r}")
            if not isinstance(ring["speed"], float) or ring["speed"] <= 0:
                self.fault(f"{at}.speed", f"expected a number with a point above 0, found {ring['speed']!r}")
            if not isinstance(ring["pause"], float) or ring["pause"] < 0:
                self.fault(f"{at}.pause", f"expected a number with a point of at least 0, found {ring['pause']!r}")
        candidates = self.text_list("specialFish.comboCandidates")
        if candidates is not None and len(candidates) < 3:
            self.fault("specialFish.comboCandidates", f"a combo needs at least 3 candidates, found {len(candidates)}")
        anchors = self.number("specialFish.comboAnchors", 1, None, whole=True)
        if anchors is not None and candidates is not None and anchors > len(candidates):
            self.fault("specialFish.comboAnchors", f"{anchors} anchors for {len(candidates)} candidates")
        self.number("specialFish.leaderSpeed", 0, None, low_open=True)
        self.number("specialFish.followerSpacing", 0, None, low_open=True)
        for path in ("specialFish.schoolMotionTypeName", "specialFish.placeholderRemovedComponent", "specialFish.placeholderNotice"):
            self.text(path, IDENTIFIER)
        for path in ("specialFish.leaderNamePrefix", "specialFish.comboDeathName"):
            self.text(path)
        self.number("specialFish.trainSpeed", 0, None, low_open=True)
        self.number("specialFish.trainGap", 0, None)
        self.number("specialFish.trainWeight", 1, None, whole=True)
        self.text_list("specialFish.edibleKinds")
        self.number("specialFish.mouthRadius", 0, None, low_open=True)
        # The combo prefab has one anchor per place.
        for i in range(anchors or 0):
            place = self.value(f"specialFish.comboAnchor{i}")
            if not isinstance(place, list) or len(place) != 3:
                self.fault(f"specialFish.comboAnchor{i}", f"expected the 3-D place of anchor {i}, found {place!r}")
        self.number("presets.presetCount", 1, None, whole=True)

    def language_rows(self, path):
        rows = self.rows(path, ("name", "english", "german"))
        names = set()
        for i, row in enumerate(rows or []):
            for column in ("english", "german"):
                if not isinstance(row[column], str) or not row[column]:
                    self.fault(f"{path}[{i}].{column}", "each text needs both languages, non-empty")
            if not isinstance(row["name"], str) or not LOWER_CAMEL.match(row["name"]) or row["name"] in names:
                self.fault(f"{path}[{i}].name", f"expected a distinct lowerCamel name, found {row['name']!r}")
            names.add(row["name"])

    def check_texts(self):
        self.language_rows("localizedTexts.switchTexts")
        self.language_rows("infoScreen.panelTexts")
        templates = self.text_list("refund.templates", 2, distinct=False)
        for i, template in enumerate(templates or []):
            if template.count("{0}") != 1 or template.replace("{0}", "").count("{") or template.count("}") != 1:
                self.fault(f"refund.templates[{i}]", f"\"{template}\" must hold {{0}} once and no other braces")
        self.check_captions()
        self.text_list("mainMenu.logLines", MAIN_MENU_LOG_LINES)
        self.number("mainMenu.firstStartBonus", 0, None, whole=True)
        self.text("progression.minutesPrefix")

    # Every caption in both languages, in letters the caption fonts bake; a composite format holds
    # {0} once and no other braces.
    def check_captions(self):
        for path, entry in design_file.entries(self.tree):
            if not path.startswith("captions."):
                continue
            texts = self.text_list(path, 2, distinct=False)
            for i, text in enumerate(texts or []):
                missing = sorted({c for c in text if c not in CAPTION_LETTERS})
                if missing:
                    self.fault(f"{path}[{i}]", f"\"{text}\" has letters the caption fonts do not bake: {''.join(missing)}")
                if "composite format" in entry.get("note", "") and (text.count("{0}") != 1 or text.replace("{0}", "").count("{")
                                                                     or text.count("}") != 1):
                    self.fault(f"{path}[{i}]", f"\"{text}\" must hold {{0}} once and no other braces")

    def check_effects_and_bonuses(self):
        self.text_list("winPopups.listedKinds")
        for name in ("popupPrefab", "bannerPrefab", "countdownPrefab", "catchValuePrefab"):
            self.text(f"winPopups.{name}")
        self.vector("winPopups.countdownOffset")
        self.number("winPopups.catchValueScale", 0, None, low_open=True)
        for name in ("overlayPrefab", "lockedKillEffect", "chainLinkPrefab", "lockMarkerPrefab"):
            self.text(f"killEffects.{name}")
        self.text("killEffects.chainKind")
        self.text_list("killEffects.chainLinkedKinds")
        self.number("killEffects.sparkleJitterDistance", 0, None, low_open=True)
        self.number("killEffects.burstSpeed", 0, None, low_open=True)
        self.text("refund.messagePrefab")
        self.vector("refund.startPosition")
        self.vector("refund.endPosition")
        kinds = set()
        for i, row in enumerate(self.rows("killEffects.kindEffects", ("kind", "effect")) or []):
            if row["kind"] in kinds:
                self.fault(f"killEffects.kindEffects[{i}].kind", f"\"{row['kind']}\" has a death effect already")
            kinds.add(row["kind"])
            if not isinstance(row["effect"], str) or not row["effect"]:
                self.fault(f"killEffects.kindEffects[{i}].effect", "expected a prefab name")
            elif not os.path.isfile(os.path.join(self.content, "Prefabs", row["effect"] + ".json")):
                self.fault(f"killEffects.kindEffects[{i}].effect", f"{row['effect']!r} names no prefab under Prefabs/")
        clip, asset = self.text("killEffects.overlayClipName"), self.text("killEffects.overlayClipAsset")
        if clip is not None and clip == asset:
            self.fault("killEffects.overlayClipName", "the overlay plays its clip under a name of its own, not the asset's")
        self.number("killEffects.overlayFadeTime", 0, None, low_open=True)
        self.text("killEffects.overlayObjectName")
        self.text("killEffects.linkContainerName")
        spacing = self.value("spreadShot.spacingByBetLevel")
        steps = self.value("guns.betSteps")
        if spacing is not None:
            if not isinstance(spacing, list) or any(isinstance(x, bool) or not isinstance(x, float) or x <= 0 for x in spacing):
                self.fault("spreadShot.spacingByBetLevel", "expected a list of numbers with a point, each above 0")
            elif isinstance(steps, list) and len(spacing) != len(steps):
                # A bet level without a spacing fires no volley.
                self.fault("spreadShot.spacingByBetLevel", f"expected a spacing per bet step ({len(steps)}), found {len(spacing)}")
        self.text_list("spreadShot.normalClips", distinct=False)
        self.text_list("spreadShot.powerClips", distinct=False)
        self.number("spreadShot.fishMultiplier", 1, None, whole=True)
        self.number("lockOn.swingRange", 0, 360.0, low_open=True)
        self.number("luckyBonus.bounceHeight", 0, None)
        multiplier_kind = self.text("spreadShot.multiplierKind")
        kinds = self.value("hits.kindStrings")
        if multiplier_kind is not None and isinstance(kinds, list) and multiplier_kind not in kinds:
            self.fault("spreadShot.multiplierKind", f"\"{multiplier_kind}\" is none of the kind strings the hit processor dispatches on")
        self.text("hunter.hunterKind")
        self.text_list("hunter.preyKinds")
        items = self.text_list("collection.items")
        if items is not None and len(items) > COLLECTION_MOST:
            self.fault("collection.items", f"{len(items)} items: a seat's mask holds at most {COLLECTION_MOST}")
        icons = self.text_list("collection.icons", distinct=False)
        if items is not None and icons is not None and len(icons) != len(items):
            self.fault("collection.icons", f"expected an icon per item ({len(items)}), found {len(icons)}")
        self.number("pathTurn.distance", 0, None, low_open=True)
        self.number("pathTurn.angle", 0, 360.0, low_open=True)

    def check_front_end(self):
        table = self.whole_list("progression.experienceTable", EXPERIENCE_LEVELS, 1)
        if table is not None and any(b <= a for a, b in zip(table, table[1:])):
            self.fault("progression.experienceTable", "expected increasing entries")
        self.whole_list("progression.dailyRewards", REWARD_DAYS, 1)
        self.text_list("progression.levelBandSprites", LEVEL_BANDS)
        self.number("volumeBars.barCount", 1, None, whole=True)
        # A panel finds its buttons by child name: the names of one prefab are distinct.
        for group in ("mainMenu.menuButtons", "mainMenu.exitButtons"):
            seen = {}
            for name in self.section(group):
                v = self.text(f"{group}.{name}")
                if v is not None and v in seen:
                    self.fault(f"{group}.{name}", f"\"{v}\" names the child of {seen[v]} as well")
                seen[v] = name

    def check_switches(self):
        if self.flag("devSettings") is True:
            self.fault("devSettings", "must be false in the committed design file")
        names = self.text_list("languages.names", length=2)
        if names is not None and names != ["English", "German"]:
            self.fault("languages.names", f"language 0 is English and 1 German, found {names}")

    def check_project_and_time(self):
        for name in ("companyName", "productName"):
            v = self.text(f"project.{name}")
            if v is not None and ("/" in v or v in (".", "..")):
                self.fault(f"project.{name}", f"\"{v}\" cannot name a folder")
        step = self.number("time.fixedDeltaTime", 0, None, low_open=True)
        longest = self.number("time.maximumDeltaTime", 0, None, low_open=True)
        if step is not None and longest is not None and longest < step:
            self.fault("time.maximumDeltaTime", f"{longest} s is shorter than the fixed step of {step} s")
        self.number("time.timeScale", 0, None, low_open=True)
        width = self.number("screen.fieldWidth", 1, None, whole=True)
        height = self.number("screen.fieldHeight", 1, None, whole=True)
        half = self.number("screen.cameraHalfHeight", 0, None, low_open=True)
        if height is not None and half is not None and half * 2 != height:
            self.fault("screen.cameraHalfHeight", f"{half} is not half the field's height of {height}")
        resolution = [self.number(f"screen.resolution{n}", 1, None, whole=True) for n in ("Width", "Height")]
        if width is not None and height is not None and width <= height:
            self.fault("screen.fieldWidth", "the field is landscape: wider than high")
        if None not in resolution and resolution[0] <= resolution[1]:
            self.fault("screen.resolutionWidth", "the window is landscape: wider than high")

    def check_persistence(self):
        names = [self.text(f"persistence.{n}") for n in ("databaseFileName", "fallbackDatabaseFileName")]
        for n, v in zip(("databaseFileName", "fallbackDatabaseFileName"), names):
            if v is not None and ("/" in v or v in (".", "..")):
                self.fault(f"persistence.{n}", f"\"{v}\" is no plain file name")
        if None not in names and names[0] == names[1]:
            self.fault("persistence.fallbackDatabaseFileName", "is the database file name itself")
        folder = self.text("persistence.initialDataFolder")
        if folder is not None and (folder.startswith("/") or ".." in folder.split("/")):
            self.fault("persistence.initialDataFolder", f"\"{folder}\" is no folder below the data folder")
        mask = self.number("persistence.scrambleMask", -2**31, 2**31 - 1, whole=True)
        if mask == 0:
            self.fault("persistence.scrambleMask", "a mask of 0 stores the values as they are")
        self.text("persistence.registryObjectName")
        self.text("persistence.writerObjectName")

    def check_pool(self):
        self.text("pool.rootObjectName")
        self.text("pool.managerObjectName")
        self.number("pool.capacity", 0, None, whole=True)
        self.number("pool.trimInterval", 0, None, low_open=True)
        delays = self.section("pool.autoRecycleDelays")
        for name in delays:
            self.number(f"pool.autoRecycleDelays.{name}", 0, None, low_open=True)

    def check_data_store(self):
        keys = self.section("dataStore.keys")
        seats = self.number("dataStore.seatCapacity", 1, None, whole=True)
        missing = [n for n in DATA_STORE_KEYS if n not in keys]
        extra = [n for n in keys if n not in DATA_STORE_KEYS]
        if keys and (missing or extra):
            self.fault("dataStore.keys", f"expected the store's {len(DATA_STORE_KEYS)} values; missing {missing}, unknown {extra}")
        found = {}
        for path in [f"dataStore.keys.{name}" for name in keys] + OTHER_KEYS:
            v = self.text(path, KEY_PATTERN)
            if v is None:
                continue
            if v in found:
                self.fault(path, f"\"{v}\" is the key of {found[v]} as well")
            found[v] = path
        # An element of a per-seat array is stored under its key and the seat number: no other
        # key may be one of those names.
        for name in SEAT_ARRAY_KEYS & set(keys):
            base = keys[name].get("value") if isinstance(keys[name], dict) else None
            if not isinstance(base, str) or seats is None:
                continue
            for other, other_name in found.items():
                rest = other[len(base):]
                if other != base and other.startswith(base) and rest.isdigit() and int(rest) < seats:
                    self.fault(other_name, f"\"{other}\" is the key of seat {int(rest)} of {name}")
        counts = self.whole_list("dataStore.playerCountByLayout", LAYOUT_COUNT, 1, seats)
        if counts is not None and counts[7] != 4:
            self.fault("dataStore.playerCountByLayout[7]", f"the default layout 7 seats 4 players, found {counts[7]}")

    def check_coins(self):
        levels = self.value("coinStacks.heightLevels")
        if levels is not None:
            self.check_height_levels(levels)
        thresholds = self.whole_list("coinStacks.widthThresholds", 4, 1)
        if thresholds is not None and thresholds != sorted(thresholds, reverse=True):
            self.fault("coinStacks.widthThresholds", "expected descending thresholds (widest label first)")
        self.text_list("coinStacks.labelSprites", 2)
        self.number("coinStacks.maximumShown", 1, None, whole=True)
        for name in ("slideTime", "spacing", "fadeTime", "stepTime"):
            self.number(f"coinStacks.{name}", 0, None, low_open=True)
        self.number("coinStacks.holdTime", 0, None)
        self.number("coinDrop.spacingX", 0, None)
        self.number("coinDrop.spacingY", 0, None)
        self.number("coinDrop.coinSpeed", 0, None, low_open=True)
        self.number("coinDrop.launchInterval", 0, None, low_open=True)
        self.number("coinDrop.bigCoinAbove", 1, None, whole=True)
        self.number("coinDrop.bigCoinMost", 1, None, whole=True)

    def check_hits_and_guns(self):
        self.text_list("hits.kindStrings", KIND_STRING_COUNT)
        cuts = self.value("hits.cutTable")
        if cuts is not None:
            if not isinstance(cuts, list) or len(cuts) != DIFFICULTY_COUNT or any(
                    isinstance(c, bool) or not isinstance(c, float) for c in cuts):
                self.fault("hits.cutTable", f"expected {DIFFICULTY_COUNT} numbers with a point, one per difficulty")
            else:
                for i, cut in enumerate(cuts):
                    self.in_range(f"hits.cutTable[{i}]", cut, 0, 0.5, high_open=True)
        steps = self.whole_list("guns.betSteps", 3, 1)
        if steps is not None:
            if any(b <= a for a, b in zip(steps, steps[1:])):
                self.fault("guns.betSteps", f"expected three ascending bets (power 0, 1, 2), found {steps}")
            if steps[-1] < HIGHEST_BET:
                self.fault("guns.betSteps", f"the last step {steps[-1]} is below the highest bet {HIGHEST_BET}: a shot "
                                            "above it gets no bullet")
        self.whole_list("oddsBalancer.thresholds", BALANCER_PROFILES, 0)

    def check_generation(self):
        kinds = self.value("hits.kindStrings") or []
        steps = self.whole_list("fish.coinSoundOddsSteps", 2, 0)
        if steps is not None and steps[1] <= steps[0]:
            self.fault("fish.coinSoundOddsSteps", f"expected two ascending odds, found {steps}")
        listed = self.text("generation.listedKind")
        if listed is not None and kinds and listed not in kinds:
            self.fault("generation.listedKind", f"\"{listed}\" is none of the kind strings {kinds}")
        self.text("generation.freeMotionTypeName", re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z"))
        self.number("generation.freezeSeconds", 0, None, low_open=True)
        self.number("generation.fishPerField", 1, None, whole=True)
        for loop in ("fish", "special", "train", "school"):
            low = self.number(f"generation.{loop}Interval.min", 0, None)
            high = self.number(f"generation.{loop}Interval.max", 0, None, low_open=True)
            if low is not None and high is not None and high < low:
                self.fault(f"generation.{loop}Interval.max", f"{high} s is below the minimum of {low} s")
        rows = self.value("generation.catalogue")
        if not isinstance(rows, list) or not rows:
            self.fault("generation.catalogue", "expected a non-empty table of fish kinds")
            return
        if len(rows) > FISH_KIND_SLOTS:
            self.fault("generation.catalogue", f"{len(rows)} kinds; kind indexes stop at {FISH_KIND_SLOTS - 1}")
        names = set()
        for i, row in enumerate(rows):
            at = f"generation.catalogue[{i}]"
            if not isinstance(row, dict) or set(row) != set(CATALOGUE_COLUMNS):
                self.fault(at, f"expected a row of {', '.join(CATALOGUE_COLUMNS)}")
                continue
            if not isinstance(row["name"], str) or not LOWER_CAMEL.match(row["name"]) or row["name"] in names:
                self.fault(f"{at}.name", f"expected a distinct lowerCamel art name, found {row['name']!r}")
            elif not self.art.error and row["name"] not in self.art.kinds:
                self.fault(f"{at}.name", f"{row['name']!r} is no fish kind of {ART_LEVEL}")
            names.add(row["name"])
            if kinds and row["kind"] not in kinds:
                self.fault(f"{at}.kind", f"{row['kind']!r} is none of the kind strings {kinds}")
            if isinstance(row["odds"], bool) or not isinstance(row["odds"], int) or row["odds"] < 0:
                self.fault(f"{at}.odds", f"expected a whole number of at least 0, found {row['odds']!r}")
            for column in ("radius", "hitRadius", "speed"):
                v = row[column]
                if isinstance(v, bool) or not isinstance(v, float) or not v > 0:
                    self.fault(f"{at}.{column}", f"expected a number with a point above 0, found {v!r}")
        self.check_bullet_step(rows)
        # A swimmer's turn runs until its turned angle reaches the total, a step of this rate at a time.
        self.number("generation.turnSpeed", 0, None, low_open=True)
        for table in ("fishEntries", "specialEntries"):
            entries = self.value(f"generation.{table}")
            if not isinstance(entries, list):
                self.fault(f"generation.{table}", "expected a table of catalogue rows and weights")
                continue
            for i, row in enumerate(entries):
                at = f"generation.{table}[{i}]"
                if not isinstance(row, dict) or set(row) != {"fish", "weight"}:
                    self.fault(at, "expected a row of \"fish\" and \"weight\"")
                    continue
                if isinstance(row["fish"], bool) or not isinstance(row["fish"], int) or not 0 <= row["fish"] < len(rows):
                    self.fault(f"{at}.fish", f"{row['fish']!r} is no row of the catalogue's {len(rows)}")
                if isinstance(row["weight"], bool) or not isinstance(row["weight"], int) or row["weight"] < 0:
                    self.fault(f"{at}.weight", f"expected a whole number of at least 0, found {row['weight']!r}")
            # A weighted draw divides by the list's total.
            weights = [row.get("weight") for row in entries if isinstance(row, dict)]
            if all(isinstance(w, int) and not isinstance(w, bool) for w in weights) and sum(weights) <= 0:
                self.fault(f"generation.{table}", "expected a non-empty list whose weights add up to more than 0")

    def check_bullet_step(self, rows):
        # A bullet moves in its Update, so the longest frame's step must not carry it across the
        # narrowest fish collider (a fish root's sphere of the catalogue's hit radius).
        speed = self.number("bullets.speed", 0, None, low_open=True)
        longest = self.value("time.maximumDeltaTime")
        radii = [row["hitRadius"] for row in rows if isinstance(row, dict) and isinstance(row.get("hitRadius"), float)
                 and row["hitRadius"] > 0]
        if speed is None or not isinstance(longest, float) or longest <= 0 or not radii:
            return
        narrowest = 2 * min(radii)
        if speed * longest >= narrowest:
            self.fault("bullets.speed", f"{speed} x time.maximumDeltaTime {longest} s = {speed * longest:g} units a frame "
                                        f"is not below the narrowest fish collider's width of {narrowest:g} units")

    def check_height_levels(self, levels):
        path = "coinStacks.heightLevels"
        if not isinstance(levels, list) or not levels:
            self.fault(path, "expected a non-empty table of levels")
            return
        for i, level in enumerate(levels):
            at = f"{path}[{i}]"
            if not isinstance(level, dict) or set(level) != {"minOdds", "steps"}:
                self.fault(at, "expected a row of \"minOdds\" and \"steps\"")
                continue
            if isinstance(level["minOdds"], bool) or not isinstance(level["minOdds"], int) or level["minOdds"] < 0:
                self.fault(f"{at}.minOdds", "expected a whole number of at least 0")
            steps = level["steps"]
            if not isinstance(steps, list) or not steps:
                self.fault(f"{at}.steps", "expected a non-empty table of steps")
                continue
            for j, step in enumerate(steps):
                if not isinstance(step, dict) or set(step) != {"minMultiplier", "height"}:
                    self.fault(f"{at}.steps[{j}]", "expected a row of \"minMultiplier\" and \"height\"")
                    continue
                for column in ("minMultiplier", "height"):
                    v = step[column]
                    if isinstance(v, bool) or not isinstance(v, int) or v < 1:
                        self.fault(f"{at}.steps[{j}].{column}", f"expected a whole number of at least 1, found {v!r}")

    def check_messages(self):
        self.text("messages.resolutionSeparator")
        kinds = self.value("messages.kinds")
        if kinds is None:
            return
        path = "messages.kinds"
        if not isinstance(kinds, list):
            self.fault(path, "expected a table of message kinds")
            return
        if len(kinds) != len(MESSAGE_KINDS):
            self.fault(path, f"expected the {len(MESSAGE_KINDS)} message kinds, found {len(kinds)}")
        ids = {}
        for i, row in enumerate(kinds):
            at = f"{path}[{i}]"
            if not isinstance(row, dict) or set(row) != {"name", "id", "direction", "fields"}:
                self.fault(at, "expected a row of \"name\", \"id\", \"direction\" and \"fields\"")
                continue
            if i < len(MESSAGE_KINDS) and (row["name"], row["direction"]) != MESSAGE_KINDS[i]:
                self.fault(at, f"expected {MESSAGE_KINDS[i][0]} ({MESSAGE_KINDS[i][1]}), found {row['name']} "
                               f"({row['direction']})")
            v = row["id"]
            if isinstance(v, bool) or not isinstance(v, int) or not 0 <= v <= 65535:
                self.fault(f"{at}.id", f"expected an unsigned 16-bit id, found {v!r}")
            elif v in ids:
                self.fault(f"{at}.id", f"{v} is the id of {ids[v]} as well")
            else:
                ids[v] = row["name"]
                if v != i + 1:
                    self.fault(f"{at}.id", f"the kinds are numbered 1 to {len(MESSAGE_KINDS)} in order; expected {i + 1}")
            fields = row["fields"]
            if not isinstance(fields, list):
                self.fault(f"{at}.fields", "expected a list of fields")
                continue
            names = set()
            for j, field in enumerate(fields):
                where = f"{at}.fields[{j}]"
                if not isinstance(field, dict) or set(field) != {"name", "type"}:
                    self.fault(where, "expected a field of \"name\" and \"type\"")
                    continue
                if not isinstance(field["name"], str) or not LOWER_CAMEL.match(field["name"]) or field["name"] in names:
                    self.fault(f"{where}.name", f"expected a distinct lowerCamel name, found {field['name']!r}")
                else:
                    names.add(field["name"])
                if not isinstance(field["type"], str) or field["type"] not in FIELD_TYPES:
                    self.fault(f"{where}.type", f"expected one of {sorted(FIELD_TYPES)}, found {field['type']!r}")


    def check_session(self):
        for name in ("serverHostKey", "serverPortKey"):
            self.text(f"session.{name}")
        host = self.text("session.serverHostDefault")
        if host is not None:
            try:
                ipaddress.IPv4Address(host)
            except ValueError:
                self.fault("session.serverHostDefault", f"\"{host}\" is no IPv4 address (the game looks no names up)")
        self.number("session.serverPortDefault", 1, 65535, whole=True)
        for name in ("reconnectInterval", "commitInterval"):
            self.number(f"session.{name}", 0, None, low_open=True)
        for name in ("connectTimeout", "receiveWait", "sendTimeout", "closeLinger"):
            self.number(f"session.{name}", 1, None, whole=True)
        self.number("session.receiveCap", 65539, None, whole=True)
        self.text("session.profileKeyPrefix", re.compile(r"[A-Za-z0-9_]+$"))

    # A touch through the UI camera must never land on a fish or a bullet (nor on layer 2).
    def check_layers(self):
        mask = self.number("layers.uiRayMask", None, None, whole=True)
        if mask is None:
            return
        for name in ("fish", "bullet"):
            layer = self.number(f"layers.{name}", 0, 31, whole=True)
            if layer is not None and mask & (1 << layer):
                self.fault("layers.uiRayMask", f"the UI camera's rays hit the {name} layer {layer}")
        if mask & (1 << 2):
            self.fault("layers.uiRayMask", "the UI camera's rays hit layer 2, which no ray hits")


def check_file(path, content=DEFAULT_CONTENT):
    try:
        tree = design_file.load(path)
    except design_file.DesignError as error:
        return [str(error)]
    except OSError as error:
        return [f"{path}: cannot read: {error.strerror}"]
    if not isinstance(tree, dict):
        return [f"{path}: expected an object of sections"]
    return Checker(os.path.basename(path), tree, content).check()


USAGE = """usage: check_design.py [DESIGN_FILE]
Checks the game's design file (Content/Design/GameDesign.json by default): prints one line per
fault and exits 1 when there is any; 0 and a summary line otherwise.
"""


def main(argv):
    if "-h" in argv or "--help" in argv:
        sys.stdout.write(USAGE)
        return 0
    if len(argv) > 1 or any(a.startswith("-") and a != "-" for a in argv):
        sys.stderr.write(USAGE)
        return 2
    path = argv[0] if argv else DEFAULT_DESIGN
    faults = check_file(path)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{os.path.basename(path)}: every held entry is present, typed and in range")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
