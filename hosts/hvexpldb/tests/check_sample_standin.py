#!/usr/bin/env python3
"""The host tool's whole run on its sample catalogue, against the recording stand-in, headless.

Arguments: the tool, the tool built without the number functions, the stand-in library, and a
folder of the build for the outputs (made afresh). Checks the exit status, the order of the calls
the stand-in logged, that the listing names every step, that every step left a picture an
independent reader takes, and what the library finds of the number functions in each program. The
program without them only needs to start the library: its run ends at once, as a library that
makes no window has the tool end with a failure.
"""
import os
import shutil
import subprocess
import sys

from sample_pictures import picture_kinds

STEPS = ['start', 'objects', 'textures', 'materials', 'animations', 'loaded-textures', 'file-system', 'groups',
         'database-folder', 'name-search', 'dimension-filter', 'file-folder', 'drag-out', 'drop-in', 'file-open',
         'object-properties']
ORDER = ['InitializeDBManager', 'InitCatalog', 'SetViewOptions', 'FensterAnzeigen 1', 'FilterDllMsg',
         'ProcessDllIdle', 'SwitchToCategory 0', 'SwitchToCategory 6', 'LaunchFilterEditDlg', 'SwitchToCategory 5',
         'DropStart', 'DropOk', 'DropIt', 'DropEnd', 'LaunchDBFileOpenDlg', 'UninitializeDBManager']


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def run(tool, library, output, without_window=False):
    shutil.rmtree(output, ignore_errors=True)
    os.makedirs(output)
    log = output + '.calls.txt'
    if os.path.exists(log):
        os.remove(log)
    environment = dict(os.environ, HVEXPLDB_STANDIN_LOG=log)
    environment.pop('DISPLAY', None)
    if without_window:
        environment['HVEXPLDB_STANDIN_NO_WINDOW'] = '1'
    result = subprocess.run([tool, '--sample', output, '--library', library], env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
    print(result.stdout + result.stderr)
    expected = 1 if without_window else 0
    if result.returncode != expected:
        fail('%s exited with %d, not %d' % (tool, result.returncode, expected))
    if without_window and 'InitCatalog made no explorer window' not in result.stdout + result.stderr:
        fail('the tool did not say why it ended')
    with open(log, encoding='utf-8') as calls:
        return result.stdout, calls.read().splitlines()


def main():
    tool, plain, library, output = sys.argv[1:5]
    stdout, calls = run(tool, library, output)
    at = 0
    for call in ORDER:
        found = next((i for i in range(at, len(calls)) if calls[i].startswith(call)), None)
        if found is None:
            fail('"%s" is not called after line %d of the call log:\n%s' % (call, at + 1, '\n'.join(calls)))
        at = found + 1
    if not any('numbers=5' in line for line in calls if line.startswith('InitializeDBManager')):
        fail('the library did not find the five number functions in the tool')

    with open(os.path.join(output, 'listing.txt'), encoding='utf-8') as listing:
        text = listing.read()
    kinds = picture_kinds(output)
    for number, step in enumerate(STEPS, 1):
        stem = '%d-%s' % (number, step)
        if '== ' + stem + ':' not in text:
            fail('the listing does not name step ' + stem)
        if stem + ':' not in stdout:
            fail('no progress line for step ' + stem)
        kind = kinds.get(stem + '.png', 'none')
        if not kind.startswith('PNG 960'):
            fail('step %s left no picture of the host window: %s' % (stem, kind))
    for expected in ['== 10-name-search: skipped', '== 15-file-open: skipped', 'host: listDragStart path=',
                     'host: listDragDrop point=', 'list: salon.hvo', 'list: chaise-bois.hvo']:
        if expected not in text:
            fail('the listing lacks "%s":\n%s' % (expected, text))

    _, calls = run(plain, library, output + '-without-numbers', without_window=True)
    if not any('numbers=0' in line for line in calls if line.startswith('InitializeDBManager')):
        fail('the library found number functions in a program that has none')
    print('ok')


main()
