#!/usr/bin/env python3
"""Checks the include layers of the sources: each folder includes only the layers below it.

Prints every rule with the number of includes it judged and the number that cross it the wrong
way, then each crossing with its file and line. Exits 1 when anything crosses."""
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

ENGINE = ["platform", "common/charset", "common/text", "common/files", "common/snmp", "common/viewer"]
COMMON = ENGINE + ["common/chart", "common/dib", "common/viewergui"]
NETSVC = COMMON + ["manager/netsvc"]
MODEL = NETSVC + ["manager/model"]
WIDGETS = MODEL + ["manager/widgets", "manager/res"]
AREAS = ["manager/settings", "manager/mibtools", "manager/rmon", "manager/logs"]

# (rule, folders the rule governs, folders of ours they may include)
RULES = [
    ("platform includes nothing of ours", ["platform"], ["platform"]),
    ("common includes platform and common only", ["common"], COMMON),
    ("manager/netsvc includes platform, common and itself", ["manager/netsvc"], NETSVC),
    ("manager/model includes netsvc and below", ["manager/model"], MODEL),
    ("manager/widgets and manager/res include model and below", ["manager/widgets", "manager/res"], WIDGETS),
] + [
    (f"{area} includes widgets and below, never manager/shell or another screen area", [area], WIDGETS + [area])
    for area in AREAS
] + [
    ("manager/shell includes the screen areas and below", ["manager/shell"], WIDGETS + AREAS + ["manager/shell"]),
    ("the viewers include common and below, nothing of manager/",
     ["panel", "traffic", "mibtable"], COMMON + ["panel", "traffic", "mibtable"]),
]

# Headless layers: QtCore at most.
WIDGET_FREE = ENGINE + ["manager/netsvc", "manager/model"]
WIDGET_HEADER = re.compile(r"^Q(Widget|Dialog|MainWindow|Application|Painter|Pixmap|Image|Icon|Color|Font|"
                           r"Menu|Action|Label|Push|Tree|Table|List|Combo|Line|Text(Edit|Browser)|Message|"
                           r"Gui|tWidgets|tGui|Abstract(Button|ItemView|ScrollArea)|Clipboard|Screen)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def owner(path, folders):
    """The longest folder of `folders` that holds `path`, or None."""
    best = None
    for f in folders:
        if path == f or path.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def sources():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-co", "--exclude-standard", "*.h", "*.cpp"],
                         capture_output=True, text=True, check=True).stdout.split()
    return [p for p in out if os.path.isfile(os.path.join(ROOT, p))]


def main():
    ours = set(COMMON + WIDGETS + AREAS + ["manager/shell", "manager", "panel", "traffic", "mibtable"])
    files = sources()
    counts = {r[0]: [0, 0] for r in RULES}
    widget_rule = "the engine layers include no QtGui or QtWidgets header"
    counts[widget_rule] = [0, 0]
    crossings = []
    for rel in files:
        rule = next((r for r in RULES if owner(rel, r[1])), None)
        headless = owner(rel, WIDGET_FREE)
        if rule is None and headless is None:
            continue
        with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as fh:
            for no, line in enumerate(fh, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                if kind == "<":
                    if headless:
                        base = name.split("/")[-1]
                        counts[widget_rule][0] += 1
                        if WIDGET_HEADER.match(base) and not base.startswith(("QtCore",)):
                            counts[widget_rule][1] += 1
                            crossings.append(f"{rel}:{no}: {widget_rule}: <{name}>")
                    continue
                target = name if "/" in name else os.path.normpath(os.path.join(os.path.dirname(rel), name))
                if not os.path.exists(os.path.join(ROOT, target)):
                    target = os.path.normpath(os.path.join(os.path.dirname(rel), name))
                if rule is None:
                    continue
                layer = owner(target, list(ours) + ["manager/" + a.split("/")[-1] for a in AREAS])
                if layer is None and not target.startswith(("manager/", "common/", "platform/")):
                    continue  # a header outside the layered folders (generated, third party)
                counts[rule[0]][0] += 1
                if owner(target, rule[2]) is None:
                    counts[rule[0]][1] += 1
                    crossings.append(f'{rel}:{no}: {rule[0]}: "{name}"')
    width = max(len(k) for k in counts)
    for name, (seen, bad) in counts.items():
        print(f"{name:<{width}}  {seen:5d} includes  {bad:4d} crossing")
    for c in crossings:
        print(c)
    if crossings:
        print(f"{len(crossings)} includes cross a layer the wrong way")
        return 1
    print("every include keeps its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
