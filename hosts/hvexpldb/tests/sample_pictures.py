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


def read_rgb(path):
    """Width, height and the rows of (r, g, b) of a picture, decoded by ImageMagick."""
    size = subprocess.run(['identify', '-format', '%w %h', path], stdout=subprocess.PIPE, text=True, check=True)
    width, height = (int(value) for value in size.stdout.split())
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], stdout=subprocess.PIPE, check=True).stdout
    if len(raw) != width * height * 3:
        raise ValueError('%s decodes to %d bytes, not %dx%d pixels' % (path, len(raw), width, height))
    rows = [[tuple(raw[3 * (y * width + x):3 * (y * width + x) + 3]) for x in range(width)] for y in range(height)]
    return width, height, rows
