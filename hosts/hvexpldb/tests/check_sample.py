#!/usr/bin/env python3
"""The host tool's whole run on its sample catalogue against the catalogue library itself, headless.

Arguments: the tool and a folder of the build for the outputs (made afresh). Checks the exit
status, that every step left a picture an independent reader takes, and that the listing shows
what the sample holds: the database's folders, the objects of a file folder by their stored
names, the drag into the host and the file the drop wrote. The name search and the length filter
are answered in the filter dialog and applied, and the items they leave are checked; the file-open
step opens folders of the database part until it chooses the first chair, whose item id it lists.
Last, a database folder's entry is entered and an object of it opens its sheet, whose picture
stays beside the steps' pictures.
"""
import os
import shutil
import subprocess
import sys

from sample_pictures import picture_kinds

STEPS = ['start', 'objects', 'textures', 'materials', 'animations', 'loaded-textures', 'file-system', 'groups',
         'database-folder', 'name-search', 'dimension-filter', 'file-folder', 'drag-out', 'drop-in', 'file-open',
         'object-properties']


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def section(text, stem):
    start = text.find('== ' + stem + ':')
    if start < 0:
        fail('the listing does not name step ' + stem)
    end = text.find('\n== ', start + 1)
    return text[start:] if end < 0 else text[start:end]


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
        '6-loaded-textures': ["list: Texture d'effacement"],
        '9-database-folder': ['folder: Bases de données objets > Mobilier', 'list: Chaises', 'list: Lampes',
                              'list: Tables'],
        '10-name-search': ['ok', 'result: 1'],
        '11-dimension-filter': ['ok', 'result: 1'],
        '12-file-folder': ['folder: Objets > Chaises', 'list: Chaise en bois', 'list: Chaise en métal'],
        '13-drag-out': ['host: listDragStart path=', 'chaise-bois.hvo', 'host: listDragMove point=',
                        'host: listDragDrop point=', 'left=1'],
        '14-drop-in': ['DropOk: 1', 'DropIt: 1', 'toDatabase=0', 'list: Salon'],
        '15-file-open': ['result: 1', 'item: *DBID**00000001*00000001*00000000*'],
        '16-object-properties': ['ok', 'opened: Chaises', 'opened: Chaise en bois', 'sheet: Chaise en bois',
                                 'host: record.showPreview', 'host: removePreview'],
    }
    for stem, lines in expectations.items():
        part = section(text, stem)
        for line in lines:
            if line not in part:
                fail('step %s lacks "%s":\n%s' % (stem, line, part))
    # The name search "Ch*" keeps exactly the chairs; the length filter "> 100" cm only the round table.
    filtered = {
        '10-name-search': ['Chaise en bois', 'Chaise en métal'],
        '11-dimension-filter': ['Table ronde'],
    }
    for stem, names in filtered.items():
        items = [line[len('item: '):] for line in section(text, stem).splitlines() if line.startswith('item: ')]
        if sorted(items) != sorted(names):
            fail('step %s lists %s, not %s' % (stem, items, names))
    sheet = kinds.get('object-properties-sheet.png', 'none')
    if not sheet.startswith('PNG'):
        fail('the object\'s sheet left no picture: %s' % sheet)
    if 'list: Salon' in section(text, '12-file-folder'):
        fail('the dropped group was listed before the drop')
    if 'UninitializeDBManager: 1' not in result.stdout:
        fail('the run did not end the database manager')
    print('ok')


main()
