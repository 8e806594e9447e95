#!/usr/bin/env python3
"""Writes a Wycheproof JSON file as one of our "NAME = value" vector files.

Usage: convert_wycheproof.py SOURCE.json FIELD[=NAME] ... > OUT.txt
Each test becomes a record with TCID, RESULT and the fields asked for (upper-cased,
or renamed with =NAME). The file's header cites its source and licence.
"""
import json
import sys


def main() -> None:
    source, wanted = sys.argv[1], [f.split("=") for f in sys.argv[2:]]
    data = json.load(open(source))
    name = source.rsplit("/", 1)[-1]
    version = data["testGroups"][0].get("source", {}).get("version", data.get("generatorVersion", "?"))
    print(f"# Project Wycheproof, {name} (version {version}),")
    print("# https://github.com/C2SP/wycheproof, Apache License 2.0 (see WYCHEPROOF-LICENSE).")
    print(f"# Converted by convert_wycheproof.py; {data['numberOfTests']} tests.")
    print("# RESULT: valid, acceptable (allowed either way) or invalid (must be refused).")
    for group in data["testGroups"]:
        for test in group["tests"]:
            print()
            print(f"TCID = {test['tcId']}")
            print(f"RESULT = {test['result']}")
            for field in wanted:
                key, label = field[0], (field[1] if len(field) > 1 else field[0].upper())
                print(f"{label} = {test[key]}")


if __name__ == "__main__":
    main()
