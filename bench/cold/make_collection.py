#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a realistic collection of N items into a folder, seeded so every run
makes the same bytes: names of 10 to 40 characters, 15 % of items with notes of
40 to 250 words, 20 % with an invoice, 10 % with a picture.

    make_collection.py N FOLDER
"""
import json
import os
import random
import sys

WORDS = ("gold silver coin bar round mint proof bullion sovereign eagle maple kangaroo "
         "philharmonic britannia krugerrand panda lunar dragon tube capsule dealer auction "
         "bought from estate sale graded certificate original box toned lustre mintage "
         "limited edition series year obverse reverse privy mark serial number").split()
METALS = ["Gold"] * 4 + ["Silver"] * 4 + ["Platinum", "Palladium", "Copper", "Collectible"]
CURRENCIES = ["NZD", "USD", "AUD", "EUR", "GBP"]


def name(rng):
    text = ""
    target = rng.randint(10, 40)
    while len(text) < target:
        text += rng.choice(WORDS).capitalize() + " "
    return text[:target].strip() or "Coin"


def item(rng, i):
    record = {
        "id": i,
        "name": name(rng),
        "metal_type": rng.choice(METALS),
        "quantity": rng.randint(1, 20),
        "weight": round(rng.choice([1.0, 3.11, 7.78, 15.55, 31.1035, 62.2, 311.035, 1000.0]), 4),
        "purity": rng.choice([0.999, 0.9999, 0.9167, 0.925, 0.9995]),
        "purchase_price": round(rng.uniform(20, 4000), 2),
        "purchase_currency": rng.choice(CURRENCIES),
        "purchase_date": "20%02d-%02d-%02d" % (rng.randint(10, 26), rng.randint(1, 12), rng.randint(1, 28)),
        "notes": "",
        "date_added": "2025-%02d-%02d %02d:%02d:%02d" % (rng.randint(1, 12), rng.randint(1, 28),
                                                      rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)),
    }
    if rng.random() < 0.15:
        record["notes"] = " ".join(rng.choice(WORDS) for _ in range(rng.randint(40, 250)))
    stamp = record["date_added"].replace("-", "").replace(" ", "_").replace(":", "")
    if rng.random() < 0.20:
        record["invoice"] = os.path.join("invoices", "invoice_%d_%s.pdf" % (i, stamp))
    if rng.random() < 0.10:
        record["image"] = os.path.join("item_images", "image_%d_%s.jpg" % (i, stamp))
    return record


def main():
    count, folder = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(20261215 + count)
    os.makedirs(folder, exist_ok=True)
    items = [item(rng, i) for i in range(1, count + 1)]
    with open(os.path.join(folder, "bullion_collection.json"), "w") as out:
        out.write(json.dumps(items, indent=2))


if __name__ == "__main__":
    main()
