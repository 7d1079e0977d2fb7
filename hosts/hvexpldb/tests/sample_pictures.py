"""What the host tool's sample runs share: the pictures each step leaves."""
import os
import subprocess


def picture_kinds(output):
    """Kind and width of every picture of the output folder, read by one run of identify."""
    names = sorted(name for name in os.listdir(output) if name.endswith('.png'))
    if not names:
        return {}
    kinds = subprocess.run(['identify', '-format', '%f %m %w\\n'] + names, cwd=output, stdout=subprocess.PIPE,
                           text=True)
    found = {}
    for line in kinds.stdout.splitlines():
        name, _, kind = line.partition(' ')
        found[name] = kind
    return found
