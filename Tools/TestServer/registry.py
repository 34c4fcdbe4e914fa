"""The server's own rules: user ids, logins, scores, ranking, names and daily rewards.

Nothing here touches a socket: each operation returns what the server replies, if anything, and
what it decided, so that the server can log it.
"""

import datetime
import json
import os
import tempfile
import unicodedata

STATE_VERSION = 1
DAILY_REWARD_POLICIES = ("never", "everyLogin", "firstLoginOfDay")
UNKNOWN_LOGIN_POLICIES = ("accept", "refuse")

DEFAULT_POLICY = {
    "firstUserId": 1,
    "dailyReward": "firstLoginOfDay",
    "unknownLogin": "accept",
    "defaultName": "Player{id}",
    "rename": {"minLength": 1, "maxLength": 12, "refused": [], "unique": True},
}


class PolicyError(ValueError):
    pass


class StateError(ValueError):
    pass


def _int(value, what, low=-2**31, high=2**31 - 1):
    if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
        raise PolicyError(f"{what} takes an integer {low} to {high}, not {value!r}")
    return value


def _name_key(name):
    return unicodedata.normalize("NFC", name).casefold()


class User:
    __slots__ = ("user_id", "device", "name", "score", "reward_day")

    def __init__(self, user_id, device=None, name=None, score=0, reward_day=None):
        self.user_id = user_id
        self.device = device
        self.name = name
        self.score = score
        self.reward_day = reward_day

    def as_json(self):
        return {"id": self.user_id, "device": self.device, "name": self.name,
                "score": self.score, "rewardDay": self.reward_day}


class Registry:
    def __init__(self):
        self.policy = json.loads(json.dumps(DEFAULT_POLICY))
        self.users = {}  # id -> User, in the order they were made
        self.next_id = self.policy["firstUserId"]
        self.clock_day = None  # None: today's date in UTC

    # --- policy and clock ------------------------------------------------------------------

    def set_policy(self, changes):
        """Applies a partial policy; nothing changes when any part is refused."""
        if not isinstance(changes, dict):
            raise PolicyError("a policy is an object")
        policy = json.loads(json.dumps(self.policy))
        for key, value in changes.items():
            if key == "firstUserId":
                policy[key] = _int(value, key, 0)
            elif key == "dailyReward":
                if value not in DAILY_REWARD_POLICIES:
                    raise PolicyError(f"dailyReward is one of {', '.join(DAILY_REWARD_POLICIES)}")
                policy[key] = value
            elif key == "unknownLogin":
                if value not in UNKNOWN_LOGIN_POLICIES:
                    raise PolicyError(f"unknownLogin is one of {', '.join(UNKNOWN_LOGIN_POLICIES)}")
                policy[key] = value
            elif key == "defaultName":
                if not isinstance(value, str):
                    raise PolicyError("defaultName is a text")
                policy[key] = value
            elif key == "rename":
                policy[key] = self._rename_rule(policy[key], value)
            else:
                raise PolicyError(f"no policy {key!r}")
        self.policy = policy
        if "firstUserId" in changes:
            self.next_id = max(policy["firstUserId"], self._past_largest_id())

    @staticmethod
    def _rename_rule(rule, changes):
        if not isinstance(changes, dict):
            raise PolicyError("rename is an object")
        rule = dict(rule)
        for key, value in changes.items():
            if key in ("minLength", "maxLength"):
                rule[key] = _int(value, f"rename.{key}", 0, 65535)
            elif key == "refused":
                if not isinstance(value, list) or not all(isinstance(v, str) for v in value):
                    raise PolicyError("rename.refused is a list of texts")
                rule[key] = list(value)
            elif key == "unique":
                if not isinstance(value, bool):
                    raise PolicyError("rename.unique is true or false")
                rule[key] = value
            else:
                raise PolicyError(f"no rename rule {key!r}")
        if rule["minLength"] > rule["maxLength"]:
            raise PolicyError("rename.minLength is above rename.maxLength")
        return rule

    def set_clock(self, day):
        if day is None:
            self.clock_day = None
            return
        try:
            self.clock_day = datetime.date.fromisoformat(day).isoformat()
        except (TypeError, ValueError):
            raise PolicyError(f"the clock takes a date YYYY-MM-DD or null, not {day!r}") from None

    def today(self):
        return self.clock_day or datetime.datetime.now(datetime.timezone.utc).date().isoformat()

    # --- users -------------------------------------------------------------------------------

    def _past_largest_id(self):
        return max((u for u in self.users if u >= 0), default=-1) + 1

    def _new_user(self, device=None, user_id=None):
        if user_id is None:
            while self.next_id in self.users:
                self.next_id += 1
            if self.next_id > 2**31 - 1:
                raise PolicyError("no user id is left")
            user_id = self.next_id
            self.next_id += 1
        user = User(user_id, device)
        self.users[user_id] = user
        return user

    def name_of(self, user):
        if user.name is not None:
            return user.name
        return self.policy["defaultName"].replace("{id}", str(user.user_id))

    def allocate(self, device):
        """Gives a device its id: the one it had, or a fresh one. Returns (user, fresh)."""
        for user in self.users.values():
            if user.device == device:
                return user, False
        return self._new_user(device), True

    def login(self, user_id):
        """Returns (user or None, made now, reason when refused)."""
        user = self.users.get(user_id)
        if user is not None:
            return user, False, None
        if user_id < 0:
            return None, False, f"user id {user_id} is not one the server gives"
        if self.policy["unknownLogin"] == "refuse":
            return None, False, f"user {user_id} is not known"
        user = self._new_user(user_id=user_id)
        self.next_id = max(self.next_id, user_id + 1)
        return user, True, None

    def daily_reward_due(self, user):
        """Decides whether this login is paid the daily reward, and records it."""
        rule = self.policy["dailyReward"]
        today = self.today()
        due = rule == "everyLogin" or (rule == "firstLoginOfDay" and user.reward_day != today)
        if due:
            user.reward_day = today
        return due

    def commit(self, user, score):
        user.score = score

    def rename_refusal(self, user, name):
        """None when the name is accepted, else the reason it is refused."""
        rule = self.policy["rename"]
        length = len(name)
        if not rule["minLength"] <= length <= rule["maxLength"]:
            return f"{length} characters, not {rule['minLength']} to {rule['maxLength']}"
        if any(unicodedata.category(c) in ("Cc", "Cf", "Cs", "Co", "Cn") for c in name):
            return "holds a control or unassigned character"
        key = _name_key(name)
        if any(_name_key(refused) == key for refused in rule["refused"]):
            return "on the refused list"
        if rule["unique"] and any(other is not user and _name_key(self.name_of(other)) == key
                                  for other in self.users.values()):
            return "another player has it"
        return None

    def rename(self, user, name):
        reason = self.rename_refusal(user, name)
        if reason is None:
            user.name = name
        return reason

    # --- the score table --------------------------------------------------------------------

    def set_scores(self, rows, clear, keep=()):
        """Puts table rows in: each {"name", "score", optional "id"}; clear drops earlier users
        that no device owns, except the ids in keep (those logged in now). Nothing changes when
        a row is refused."""
        if not isinstance(rows, list):
            raise PolicyError("rows is a list")
        checked = []
        for index, row in enumerate(rows):
            if not isinstance(row, dict) or set(row) - {"id", "name", "score"}:
                raise PolicyError(f"row {index} is an object of id, name and score")
            user_id = row.get("id")
            if user_id is not None:
                _int(user_id, f"row {index}'s id", 0)
            name = row.get("name")
            if name is not None and not isinstance(name, str):
                raise PolicyError(f"row {index}'s name is a text")
            checked.append((user_id, name, _int(row.get("score", 0), f"row {index}'s score")))
        if clear:
            listed = {r[0] for r in checked} | set(keep)
            for user_id in [u.user_id for u in self.users.values()
                            if u.device is None and u.user_id not in listed]:
                del self.users[user_id]
        for user_id, name, score in checked:
            user = self.users.get(user_id) if user_id is not None else None
            if user is None:
                user = self._new_user(user_id=user_id)
                if user_id is not None:
                    self.next_id = max(self.next_id, user_id + 1)
            user.name = name if name is not None else user.name
            user.score = score

    def ranking(self):
        # Higher scores first; among equal scores the older id first.
        return sorted(self.users.values(), key=lambda u: (-u.score, u.user_id))

    def rank_reply(self, user):
        table = self.ranking()
        place = table.index(user)

        def neighbour(offset):
            index = place + offset
            if 0 <= index < len(table):
                return self.name_of(table[index]), table[index].score
            return "", 0

        above2, above1 = neighbour(-2), neighbour(-1)
        below1, below2 = neighbour(1), neighbour(2)
        return {"ownRank": place + 1, "ownName": self.name_of(user),
                "nameTwoAbove": above2[0], "nameOneAbove": above1[0],
                "nameOneBelow": below1[0], "nameTwoBelow": below2[0],
                "scoreTwoAbove": above2[1], "scoreOneAbove": above1[1],
                "scoreOneBelow": below1[1], "scoreTwoBelow": below2[1]}

    # --- the state file ---------------------------------------------------------------------

    def state(self):
        return {"version": STATE_VERSION, "nextUserId": self.next_id,
                "users": [u.as_json() for u in self.users.values()]}

    def load_state(self, document, source):
        def fail(what):
            raise StateError(f"{source}: {what}")
        if not isinstance(document, dict) or document.get("version") != STATE_VERSION:
            fail(f"not a version {STATE_VERSION} state")
        rows = document.get("users")
        if not isinstance(rows, list):
            fail("no users list")
        users = {}
        for index, row in enumerate(rows):
            try:
                user = User(_int(row["id"], "id", 0), row["device"], row["name"],
                            _int(row["score"], "score"), row["rewardDay"])
            except (KeyError, TypeError, PolicyError) as error:
                fail(f"user {index} is not valid ({error})")
            if user.user_id in users:
                fail(f"user id {user.user_id} is listed twice")
            for text in (user.device, user.name, user.reward_day):
                if text is not None and not isinstance(text, str):
                    fail(f"user {index} has a text field that is not a text")
            users[user.user_id] = user
        try:
            next_id = _int(document.get("nextUserId"), "nextUserId", 0)
        except PolicyError as error:
            fail(str(error))
        self.users = users
        self.next_id = max(next_id, self._past_largest_id())


def write_atomically(path, document):
    """Writes JSON to path so that a reader sees the old file or the new one, never a part."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=os.path.basename(path) + ".", suffix=".tmp",
                                         dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as stream:
            json.dump(document, stream, indent=1)
            stream.write("\n")
            stream.flush()
            os.fsync(stream.fileno())
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise
    directory = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(directory)
    finally:
        os.close(directory)


def read_state(path):
    """The state document, or None when the file does not exist yet."""
    try:
        with open(path, encoding="utf-8") as stream:
            return json.load(stream)
    except FileNotFoundError:
        return None
    except OSError as error:
        raise StateError(f"cannot read {path}: {error.strerror}") from None
    except ValueError as error:
        raise StateError(f"{path} is not valid JSON: {error}") from None
