#!/usr/bin/env python3
"""Writes a placeholder picture for every cursor of the 2D pattern window that
the program does not ship yet, and lists them in resources/vestoria.qrc.
Each is a 32 x 32 square of one colour of its own (with a clear border), so
that a screen test can tell the cursors apart. A real picture replaces a
placeholder name for name; existing files are left alone unless --force.
Usage: scripts/cursor_pictures.py [--force]"""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QRC = os.path.join(ROOT, 'resources/vestoria.qrc')
SIZE = 32

NAMES = [
    '2D_Move_Rotate', '2D_Move_Point', '2D_Move_Shape', '2D_Shape_Polygon',
    '2D_InnerShape_Polygon', '2D_Shape_Rectangle', '2D_InnerShape_Rectangle', '2D_Curve_Add',
    '2D_Curve_Modi', 'Common_Sewing_Normal', 'Common_Sewing_Free', 'Common_Sewing_Sel',
    '2D_InnerShape_Dart', '2D_Curve_Point', '2D_Shape_Circle', '2D_InnerShape_Circle',
    'Common_Texture_Print', '2D_Edit_Transform', 'Common_Stitch_Sel', 'Common_Stitch_Free',
    'Common_Stitch_Normal', 'Common_Stitch_SewingLine', '2D_InnerShape_Trace',
    'Common_Selvage_Sel',
] + ['2d_%s_%s%s' % (kind, shape, variant)
     for kind, shape in [('Selection', 'Box'), ('Selection', 'Lasso'), ('Selection', 'Point'),
                         ('Pinning', 'Box'), ('Pinning', 'Lasso'), ('Pinning', 'Point')]
     for variant in ['', '_Plus', '_Minus', '_PlusMinus']]


def colour(index):
    # Spread over the colour cube, far enough apart to tell with a tolerance.
    return ((40 + 97 * index) % 256, (200 + 61 * index) % 256, (90 + 151 * index) % 256)


def picture(index):
    clear = b'\x00\x00\x00\x00'
    pixel = bytes(colour(index)) + b'\xff'
    edge = b'\x00' + clear * SIZE
    row = b'\x00' + clear + pixel * (SIZE - 2) + clear
    raw = edge + row * (SIZE - 2) + edge

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    force = '--force' in sys.argv[1:]
    written = 0
    files = ['Cursors/%s.png' % n for n in NAMES]
    for index, name in enumerate(files):
        out = os.path.join(ROOT, 'resources/Resources', name)
        if os.path.exists(out) and not force:
            continue
        with open(out, 'wb') as stream:
            stream.write(picture(index))
        written += 1
    qrc = open(QRC, encoding='utf-8').read()
    listed = set(re.findall(r'<file>Resources/([^<]+)</file>', qrc))
    missing = [n for n in files if n not in listed]
    if missing:
        lines = ''.join('    <file>Resources/%s</file>\n' % n for n in missing)
        qrc = qrc.replace('  </qresource>\n</RCC>', lines + '  </qresource>\n</RCC>', 1)
        open(QRC, 'w', encoding='utf-8').write(qrc)
    print('%d pictures, %d written, %d newly listed' % (len(files), written, len(missing)))


if __name__ == '__main__':
    main()
