#!/usr/bin/python3
"""Stamps a built site with its build's version: the digest of every file
the service worker keeps, written into the worker (from its template) and
into version.json, which the worker asks the server for, past every cache,
on each load to see which files differ from its own.

Usage: stamp-site.py SITE SERVICE_WORKER_TEMPLATE

Kept on install is the whole site but the copies of the cores for pages
opened from disk, which cannot use the worker, the trainer's page and
files, which a visit to the console never fetches, and the two files
written here. The trainer's page and files are listed apart: the worker
keeps them in a cache of their own when trainer.html asks. The version
covers both lists. Run again on a site whose files have changed, it stamps
them anew.
"""
import hashlib
import json
import os
import sys

WORKER = "service-worker.js"
VERSION_FILE = "version.json"
NOT_KEPT = {WORKER, VERSION_FILE, "core/dozator_core_embedded.js",
            "trainer/dozator_trainer_core_embedded.js"}


def is_trainer_file(name):
    return name == "trainer.html" or name.startswith("trainer/")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def main(site, template):
    names = sorted(
        os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
        for folder, _, found in os.walk(site) for name in found)
    files = {}
    trainer_files = {}
    whole = hashlib.sha256()
    for name in names:
        if name in NOT_KEPT:
            continue
        with open(os.path.join(site, name), "rb") as content:
            data = content.read()
        (trainer_files if is_trainer_file(name) else files)[name] = digest(data)
        whole.update(name.encode() + b"\0" + data)
    version = whole.hexdigest()[:16]
    # The page as its folder's address too.
    kept = {"./": files["index.html"], **files}

    with open(template, encoding="utf-8") as source:
        text = source.read()
    places = ("@VERSION@", "{/* @FILES@ */}", "{/* @TRAINER_FILES@ */}")
    if any(place not in text for place in places):
        sys.exit("stamp-site.py: the worker lacks one of its places " + ", ".join(places))
    text = (text.replace("@VERSION@", version)
            .replace("{/* @FILES@ */}", json.dumps(kept))
            .replace("{/* @TRAINER_FILES@ */}", json.dumps(trainer_files)))
    with open(os.path.join(site, WORKER), "w", encoding="utf-8") as out:
        out.write(text)
    with open(os.path.join(site, VERSION_FILE), "w", encoding="utf-8") as out:
        json.dump({"version": version, "files": {**kept, **trainer_files}}, out)
        out.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: stamp-site.py SITE SERVICE_WORKER_TEMPLATE")
    main(sys.argv[1], sys.argv[2])
