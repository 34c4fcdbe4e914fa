"""The ten message kinds, their fields in wire order, and their ids from the design file.

The field lists are this server's own reading of the protocol; only the numeric ids and the
resolution separator come from the game's design file.
"""

import json
import os

CLIENT_TO_SERVER = "clientToServer"
SERVER_TO_CLIENT = "serverToClient"

# (name, direction, fields); the order is the protocol's own list of kinds.
KINDS = (
    ("CS_RequestUserID", CLIENT_TO_SERVER, [["deviceId", "string"], ["resolution", "string"]]),
    ("SC_AllocUserID", SERVER_TO_CLIENT, [["userId", "int32"]]),
    ("CS_GamePlayerLogin", CLIENT_TO_SERVER, [["userId", "int32"]]),
    ("CS_GamePlayerLogout", CLIENT_TO_SERVER, []),
    ("CS_RequestRank", CLIENT_TO_SERVER, []),
    ("SC_ResponRank", SERVER_TO_CLIENT, [
        ["ownRank", "int32"], ["ownName", "string"],
        ["nameTwoAbove", "string"], ["nameOneAbove", "string"],
        ["nameOneBelow", "string"], ["nameTwoBelow", "string"],
        ["scoreTwoAbove", "int32"], ["scoreOneAbove", "int32"],
        ["scoreOneBelow", "int32"], ["scoreTwoBelow", "int32"]]),
    ("CS_CommitScore", CLIENT_TO_SERVER, [["score", "int32"]]),
    ("SC_RewardDaily", SERVER_TO_CLIENT, []),
    ("CS_RequestChangeName", CLIENT_TO_SERVER, [["newName", "string"]]),
    ("SC_RequestChangeNameResp", SERVER_TO_CLIENT, [["result", "uint8"]]),
)
KIND_NAMES = tuple(name for name, _, _ in KINDS)
FIELDS = {name: fields for name, _, fields in KINDS}
DIRECTION = {name: direction for name, direction, _ in KINDS}

DEFAULT_DESIGN_FILE = os.path.normpath(os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "Content", "Design",
    "GameDesign.json"))


class IdsError(ValueError):
    pass


class Protocol:
    """The ids in force: kind name -> id, id -> (name, fields), and the resolution separator."""

    def __init__(self, ids, separator):
        self.ids = dict(ids)
        self.separator = separator
        self.by_id = {message_id: (name, FIELDS[name]) for name, message_id in self.ids.items()}

    def unused_id(self):
        return next(i for i in range(0x10000) if i not in self.by_id)


def _plain(value):
    # A design value may be kept with its unit as {"value": ..., "unit": ...}.
    if isinstance(value, dict) and "value" in value:
        return value["value"]
    return value


def protocol_from_design(document, source="the design file"):
    """Reads the messages section: rows naming each kind and its id, and the separator."""
    section = document.get("messages") if isinstance(document, dict) else None
    if section is None:
        raise IdsError(f"{source} has no \"messages\" section")
    rows = _plain(section.get("kinds")) if isinstance(section, dict) else None
    if not isinstance(rows, list):
        raise IdsError(f"{source}: \"messages\" has no \"kinds\" list")
    ids = {}
    for index, row in enumerate(rows):
        if not isinstance(row, dict) or not isinstance(row.get("name"), str):
            raise IdsError(f"{source}: message row {index} has no name")
        name = row["name"].removeprefix("tulServer.")
        message_id = _plain(row.get("id"))
        if name not in FIELDS:
            raise IdsError(f"{source}: message row {index} names no known kind: {name!r}")
        if name in ids:
            raise IdsError(f"{source}: {name} is listed twice")
        if not isinstance(message_id, int) or isinstance(message_id, bool) \
                or not 0 <= message_id <= 0xFFFF:
            raise IdsError(f"{source}: {name}'s id {message_id!r} is not a 16-bit number")
        if message_id in ids.values():
            raise IdsError(f"{source}: {name} has id {message_id}, which another kind has")
        ids[name] = message_id
    missing = [name for name in KIND_NAMES if name not in ids]
    if missing:
        raise IdsError(f"{source}: no id for {', '.join(missing)}")
    separator = _plain(section.get("resolutionSeparator"))
    if not isinstance(separator, str) or not separator:
        raise IdsError(f"{source}: \"messages\" has no resolutionSeparator text")
    return Protocol(ids, separator)


def load_protocol(path):
    try:
        with open(path, encoding="utf-8") as stream:
            document = json.load(stream)
    except OSError as error:
        raise IdsError(f"cannot read the message ids from {path}: {error.strerror}") from None
    except ValueError as error:
        raise IdsError(f"{path} is not valid JSON: {error}") from None
    return protocol_from_design(document, path)
