#!/usr/bin/env python3
"""The server's field codec as a filter, so that another codec can be checked against it.

Each stdin line is a JSON request, answered by one JSON line on stdout:

    {"encode": TYPE, "value": VALUE}  ->  {"hex": "..."}
    {"decode": TYPE, "hex": "..."}    ->  {"value": VALUE}
    anything refused                  ->  {"error": "..."}

TYPE is a field type descriptor of wire.py. Values are JSON: a decimal is a text ("-1.50"), a
char a one-character text, a list an array, a record an object; a decoded float is the double it
reads as. A decode must use every byte it is given.
"""

import argparse
import decimal
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wire  # noqa: E402


NON_FINITE = {"NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf")}


def to_wire(descriptor, value):
    """JSON value -> the value the encoder takes (decimals and non-finite floats come as
    texts)."""
    if descriptor == "decimal" and isinstance(value, str):
        try:
            return decimal.Decimal(value)
        except decimal.InvalidOperation:
            raise wire.EncodeError(f"not a decimal number: {value!r}") from None
    if descriptor in ("float32", "float64") and value in NON_FINITE:
        return NON_FINITE[value]
    if isinstance(descriptor, dict) and "list" in descriptor and isinstance(value, list):
        return [to_wire(descriptor["list"], v) for v in value]
    if isinstance(descriptor, dict) and "record" in descriptor and isinstance(value, dict):
        types = dict(descriptor["record"])
        return {k: to_wire(types[k], v) if k in types else v for k, v in value.items()}
    return value


def to_json(value):
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, float) and not math.isfinite(value):
        return "NaN" if math.isnan(value) else "Infinity" if value > 0 else "-Infinity"
    if isinstance(value, list):
        return [to_json(v) for v in value]
    if isinstance(value, dict):
        return {k: to_json(v) for k, v in value.items()}
    return value


def answer(request):
    if not isinstance(request, dict):
        return {"error": "a request is an object"}
    try:
        if "encode" in request:
            wire.check_type(request["encode"])
            out = bytearray()
            wire.encode_value(request["encode"], to_wire(request["encode"], request.get("value")),
                              out)
            return {"hex": out.hex()}
        if "decode" in request:
            wire.check_type(request["decode"])
            try:
                data = bytes.fromhex(request.get("hex"))
            except (TypeError, ValueError):
                return {"error": "hex is a text of hex digits"}
            reader = wire.Reader(data)
            value = wire.decode_value(request["decode"], reader)
            if reader.left():
                return {"error": f"{reader.left()} bytes are left after the value"}
            return {"value": to_json(value)}
    except (wire.EncodeError, wire.DecodeError) as error:
        return {"error": str(error)}
    return {"error": "a request has encode or decode"}


def main():
    argparse.ArgumentParser(description="Answers JSON encode and decode requests on standard "
                            "input with the test server's field codec, one JSON line each on "
                            "standard output.").parse_args()
    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            request = json.loads(line)
        except ValueError as error:
            result = {"error": f"not JSON: {error}"}
        else:
            result = answer(request)
        sys.stdout.write(json.dumps(result, ensure_ascii=True) + "\n")
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
