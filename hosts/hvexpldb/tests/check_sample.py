#!/usr/bin/env python3
"""The host tool's whole run on its sample catalogue against the catalogue library itself, headless.

Arguments: the tool and a folder of the build for the outputs (made afresh). Checks the exit
status, that every step left a picture an independent reader takes, and that the listing shows
what the sample holds: the database's folders, the objects of a file folder by their stored
names, the drag into the host and the file the drop wrote. The name search and the length filter
are answered in the filter dialog and applied, and the items they leave are checked; the file-open
step opens folders of the database part until it chooses the first item (the kitchen's sink), whose
item id it lists. The window opens on the objects with the top folder of every database, once.
Last, a database folder's entry is entered and an object of it opens its sheet, whose picture
stays beside the steps' pictures. Then a database texture, a material and a texture on disk open
their sheets by double clicks: the texture's colours, the material's lit sphere and the texture's
size page. A length filter set in the objects at the end leaves the textures' folder whole, and
the host shows the filter as on.
"""
import os
import shutil
import subprocess
import sys

from sample_pictures import picture_kinds, read_rgb

STEPS = ['start', 'objects', 'textures', 'materials', 'animations', 'loaded-textures', 'file-system', 'groups',
         'database-folder', 'name-search', 'dimension-filter', 'file-folder', 'drag-out', 'drop-in', 'file-open',
         'object-properties', 'database-texture', 'material-page', 'texture-preview', 'texture-size',
         'filtered-textures']


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def section(text, stem):
    start = text.find('== ' + stem + ':')
    if start < 0:
        fail('the listing does not name step ' + stem)
    end = text.find('\n== ', start + 1)
    return text[start:] if end < 0 else text[start:end]


def coloured(pixel):
    """Whether a pixel has a colour of its own: the sample's textures are browns, the empty preview grey."""
    red, _, blue = pixel
    return red - blue > 20


def check_pages(output, kinds):
    """The sheets opened from items show what they stand for: a lit sphere for the material, the
    texture's colours on its square for a texture of a database and one on disk."""
    for name in ['material-page.png', 'database-texture-page.png', 'texture-preview-page.png', 'texture-size-page.png']:
        if not kinds.get(name, 'none').startswith('PNG'):
            fail('the sheet %s left no picture' % name)
    width, height, rows = read_rgb(os.path.join(output, 'material-page.png'))
    # The sphere's preview: a dark grey ground (the dialog's own greys are light), the sphere
    # lighter and shaded at its middle.
    greys = {}
    for row in rows:
        for pixel in row:
            if pixel[0] == pixel[1] == pixel[2] and 40 <= pixel[0] <= 110:
                greys[pixel] = greys.get(pixel, 0) + 1
    ground = max(greys, key=greys.get) if greys else None
    if not ground or greys[ground] < 5000:
        fail('the material page shows no preview ground: %s' % greys)
    # The preview's box: the columns and rows that are mostly ground.
    columns = [x for x in range(width) if sum(rows[y][x] == ground for y in range(height)) > 50]
    lines = [y for y in range(height) if sum(rows[y][x] == ground for x in range(width)) > 50]
    left, right, top, bottom = columns[0], columns[-1], lines[0], lines[-1]
    middle = rows[(top + bottom) // 2][(left + right) // 2]
    shades = {rows[y][x] for y in range(top, bottom + 1) for x in range(left, right + 1)}
    if middle[0] <= ground[0] + 10 or len(shades) < 10:
        fail('the material page shows no lit sphere: middle %s, %d shades' % (middle, len(shades)))
    for name in ['database-texture-page.png', 'texture-preview-page.png']:
        width, height, rows = read_rgb(os.path.join(output, name))
        if not coloured(rows[height // 2][width // 2]):
            fail('the preview of %s is not the texture: %s' % (name, rows[height // 2][width // 2]))


def main():
    tool, output = sys.argv[1:3]
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    environment = dict(os.environ)
    environment.pop('DISPLAY', None)
    result = subprocess.run([tool, '--sample', output], env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=300)
    print(result.stdout + result.stderr)
    if result.returncode != 0:
        fail('%s exited with %d' % (tool, result.returncode))
    with open(os.path.join(output, 'listing.txt'), encoding='utf-8') as listing:
        text = listing.read()
    kinds = picture_kinds(output)
    for number, step in enumerate(STEPS, 1):
        stem = '%d-%s' % (number, step)
        section(text, stem)
        kind = kinds.get(stem + '.png', 'none')
        if not kind.startswith('PNG 960'):
            fail('step %s left no picture of the host window: %s' % (stem, kind))
    expectations = {
        '1-start': ['list: Cuisine', 'list: Mobilier', 'host: categoryShown category=0'],
        '3-textures': ['list: Bois', 'list: Carrelage'],
        '4-materials': ['list: Métaux', 'list: Plastiques'],
        '6-loaded-textures': ["list: Texture d'effacement"],
        '9-database-folder': ['folder: Bases de données objets > Mobilier', 'list: Chaises', 'list: Lampes',
                              'list: Tables'],
        '10-name-search': ['ok', 'result: 1'],
        '11-dimension-filter': ['ok', 'result: 1'],
        '12-file-folder': ['folder: Objets > Chaises', 'list: Chaise en bois', 'list: Chaise en métal'],
        '13-drag-out': ['host: listDragStart path=', 'chaise-bois.hvo', 'host: listDragMove point=',
                        'host: listDragDrop point=', 'left=1'],
        '14-drop-in': ['DropOk: 1', 'DropIt: 1', 'toDatabase=0', 'list: Salon'],
        '15-file-open': ['result: 1', 'item: *DBID**00000003*0000003D*00000000*'],
        '16-object-properties': ['ok', 'opened: Chaises', 'opened: Chaise en bois', 'sheet: Chaise en bois',
                                 'host: record.showPreview', 'host: removePreview'],
        '17-database-texture': ['ok', 'folder: Bases de données textures > Bois', 'opened: Chêne', 'sheet: Chêne',
                                'host: showObjectPreview'],
        '18-material-page': ['ok', 'opened: Acier', 'acier.mat', 'host: showObjectPreview', 'host: removePreview'],
        '19-texture-preview': ['ok', 'opened: chene', 'chene.bmp', 'host: showObjectPreview'],
        '20-texture-size': ['ok', 'opened: chene', 'sheet: Texture'],
        '21-filtered-textures': ['ok', 'result: 1', 'filter: on', 'folder: Bases de données textures > Bois',
                                 'list: Chêne', 'list: Noyer'],
    }
    for stem, lines in expectations.items():
        part = section(text, stem)
        for line in lines:
            if line not in part:
                fail('step %s lacks "%s":\n%s' % (stem, line, part))
    # The name search "Ch*" keeps exactly the chairs; the length filter "> 100" cm the round table
    # and the kitchen's sink.
    filtered = {
        '10-name-search': ['Chaise en bois', 'Chaise en métal'],
        '11-dimension-filter': ['Table ronde', 'Évier'],
    }
    for stem, names in filtered.items():
        items = [line[len('item: '):] for line in section(text, stem).splitlines() if line.startswith('item: ')]
        if sorted(items) != sorted(names):
            fail('step %s lists %s, not %s' % (stem, items, names))
    sheet = kinds.get('object-properties-sheet.png', 'none')
    if not sheet.startswith('PNG'):
        fail('the object\'s sheet left no picture: %s' % sheet)
    # The database chair is drawn as a box of its size, dark on the light preview, in the middle.
    width, height, rows = read_rgb(os.path.join(output, 'object-properties-sheet.png'))
    if max(rows[height // 2][width // 2]) > 160:
        fail('the object\'s preview shows no object: %s' % (rows[height // 2][width // 2],))
    for stem in ['1-start', '2-objects', '3-textures', '4-materials']:
        rows = [line for line in section(text, stem).splitlines() if line.startswith('list: ')]
        if len(rows) != len(set(rows)):
            fail('step %s lists a folder twice: %s' % (stem, rows))
    check_pages(output, kinds)
    if 'list: Salon' in section(text, '12-file-folder'):
        fail('the dropped group was listed before the drop')
    if 'UninitializeDBManager: 1' not in result.stdout:
        fail('the run did not end the database manager')
    print('ok')


main()
