#!/usr/bin/env python3
"""Plays korval-sim as a quick player would: reads each town's name for a few seconds, then steers
the cross onto it with bursts of arrow keys (a burst repeats one key, so its keys after the first
move quick steps), until the time is up, then leaves the program. Prints the commands it sent, one a line, on standard output, so that
the same game can be played again from them without this script.

    quick_player.py KORVAL_SIM [korval-sim options...] > game.commands
"""
import json
import subprocess
import sys

QUICK_STEP = 5
LONGEST_BURST = 14  # the key buffer holds 15
READING_SECONDS = 7  # before the player steers to the next town


def main():
    sim = subprocess.Popen(sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    sent = []

    def send(command):
        sent.append(command)
        sim.stdin.write(command + "\n")
        sim.stdin.flush()
        return json.loads(sim.stdout.readline())

    for command in ("until MAAK UW KEUZE", "run 0.5", "key 1", "run 0.5", "key 1", "run 2"):
        send(command)
    read_at_score = None  # the score when the player last read a town's name
    while True:
        state = send("state")
        if state.get("ended") or state["timeLeft"] <= 0:
            break
        if state["score"] != read_at_score:
            read_at_score = state["score"]
            send("run %g" % READING_SECONDS)
            continue
        dx = state["targetX"] - state["cursorX"]
        dy = state["targetY"] - state["cursorY"]
        axis, distance = ("x", dx) if abs(dx) >= abs(dy) else ("y", dy)
        key = {("x", True): "right", ("x", False): "left", ("y", True): "up", ("y", False): "down"}[(axis, distance > 0)]
        count = max(1, min(LONGEST_BURST, abs(distance) // QUICK_STEP))
        send("key " + " ".join([key] * count))
        # A lone key waits out the quick repeat, so that it moves a single step.
        send("run 0.3" if count == 1 else "run 0.05")
    send("until Druk op een toets")
    send("run 1")
    send("key space")
    send("until MAAK UW KEUZE")
    send("run 0.5")
    send("key 9")
    send("run 5")
    sent.append("quit")
    sim.stdin.close()
    sim.wait()
    print("\n".join(sent))


if __name__ == "__main__":
    main()
