#!/usr/bin/python3
"""Stamps a built site with its build's version: the digest of every file
the service worker keeps, written into the worker (from its template) and
into version.json, which the worker asks the server for, past every cache,
on each load to see which files differ from its own.

Usage: stamp-site.py SITE SERVICE_WORKER_TEMPLATE

Kept is the whole site but the copy of the core for pages opened from disk,
which cannot use the worker, and the two files written here. Run again on a
site whose files have changed, it stamps them anew.
"""
import hashlib
import json
import os
import sys

WORKER = "service-worker.js"
VERSION_FILE = "version.json"
NOT_KEPT = {WORKER, VERSION_FILE, "core/dozator_core_embedded.js"}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def main(site, template):
    names = sorted(
        os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
        for folder, _, found in os.walk(site) for name in found)
    files = {}
    whole = hashlib.sha256()
    for name in names:
        if name in NOT_KEPT:
            continue
        with open(os.path.join(site, name), "rb") as content:
            data = content.read()
        files[name] = digest(data)
        whole.update(name.encode() + b"\0" + data)
    version = whole.hexdigest()[:16]
    # The page as its folder's address too.
    kept = {"./": files["index.html"], **files}

    with open(template, encoding="utf-8") as source:
        text = source.read()
    if "@VERSION@" not in text or "{/* @FILES@ */}" not in text:
        sys.exit("stamp-site.py: the worker lacks its @VERSION@ or {/* @FILES@ */} place")
    text = text.replace("@VERSION@", version).replace("{/* @FILES@ */}", json.dumps(kept))
    with open(os.path.join(site, WORKER), "w", encoding="utf-8") as out:
        out.write(text)
    with open(os.path.join(site, VERSION_FILE), "w", encoding="utf-8") as out:
        json.dump({"version": version, "files": kept}, out)
        out.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: stamp-site.py SITE SERVICE_WORKER_TEMPLATE")
    main(sys.argv[1], sys.argv[2])
