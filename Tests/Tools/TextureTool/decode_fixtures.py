"""Runs vorta-texture-tool over every reference fixture, then the fixtures' own checker.

decode_fixtures.py TOOL FIXTURES_DIR OUTPUT_DIR
"""
import json
import os
import subprocess
import sys

TOOL_FORMATS = {
    'PVRTC1_4BPP': 'pvrtc4',
    'PVRTC1_2BPP': 'pvrtc2',
    'ATC_RGB': 'atc-rgb',
    'ATC_RGBA_EXPLICIT_ALPHA': 'atc-explicit',
    'ATC_RGBA_INTERPOLATED_ALPHA': 'atc-interpolated',
}


def main():
    tool, fixtures, output = sys.argv[1:4]
    count = 0
    for family in ('pvrtc', 'atc'):
        os.makedirs(os.path.join(output, family), exist_ok=True)
        with open(os.path.join(fixtures, family, 'manifest.json')) as f:
            manifest = json.load(f)
        for entry in manifest['files']:
            command = [tool, 'decode', '--format', TOOL_FORMATS[entry['format']],
                       '--size', '%dx%d' % (entry['width'], entry['height']),
                       os.path.join(fixtures, family, entry['file']),
                       os.path.join(output, family, entry['decoded'])]
            result = subprocess.run(command)
            if result.returncode != 0:
                print('tool failed: %s' % ' '.join(command))
                return 1
            count += 1
    print('decoded %d fixtures' % count)
    return subprocess.run([sys.executable, os.path.join(fixtures, 'check.py'), output]).returncode


if __name__ == '__main__':
    sys.exit(main())
