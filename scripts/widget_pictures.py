#!/usr/bin/env python3
"""Writes a placeholder picture for every file the application style sheet
(src/app/style/) and the window widgets (src/app/widgets/) name that the
program does not ship yet, and lists them in resources/vestoria.qrc. Each
placeholder is one flat colour (the tool button middles keep clear side
columns) at the size the widget expects: the colour of
its state suffix, or a colour of its own for the pictures a screen test looks
for. A real picture replaces a placeholder name for name; existing files are
left alone unless --force.
Usage: scripts/widget_pictures.py [--force]"""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QRC = os.path.join(ROOT, 'resources/vestoria.qrc')


def names(folder, stems, suffixes, size):
    return [('%s/%s%s.png' % (folder, s, x), size) for s in stems for x in suffixes]


PICTURES = (
    names('ToolBar', ['toolbar_handle'], [''], (13, 27))
    + names('ToolBar', ['toolbar_handle_vertical'], [''], (27, 13))
    + names('ToolBar', ['toolbar_common_more'], ['_none', '_over'], (8, 30))
    + names('ToolBar', ['toolbar_separate'], [''], (9, 30))
    + names('ToolBar', ['toolbar_bg_left', 'toolbar_bg_right', 'toolbar_bg_middle_noneandover',
                        'toolbar_bg_middle_on'], [''], (36, 30))
    + names('ToolBar', ['toolbar_common_drop'], ['_none', '_over', '_on'], (9, 30))
    + names('WidgetTitleBar', ['WidgetTitlebar_img_bg'], [''], (1, 20))
    + names('WidgetTitleBar', ['WidgetTitlebar_btn_win_floating', 'WidgetTitlebar_btn_win_refloating',
                               'WidgetTitlebar_btn_win_fit', 'WidgetTitlebar_btn_win_resize',
                               'WidgetTitlebar_btn_hidden_left', 'WidgetTitlebar_btn_hidden_right'],
            ['_none', '_over'], (14, 20))
    + names('WidgetTitleBar', ['WidgetTitlebar_btn_win_close', 'WidgetTitlebar_btn_close'],
            ['_none', '_over'], (9, 20))
    + names('HideBar', ['hidebar_btn_obj'], ['_none'], (16, 15))
    + names('HideBar', ['hidebar_btn_lib'], ['_none'], (15, 16))
    + names('HideBar', ['hidebar_btn_pro'], ['_none'], (17, 16))
    + names('HideBar', ['hidebar_img_bg'], [''], (100, 27))
    + names('HideBar', ['hidebar_img_bar'], [''], (2, 17))
    + names('Popup', ['pop_icon_titlename'], [''], (3, 12))
    + names('Popup', ['pop_btn_section_close', 'pop_btn_section_open'], ['_none'], (15, 10))
    + names('Popup', ['pop_txtbtn2_bg'], ['_none', '_over', '_press'], (20, 20))
    + names('Common', ['img_line'], [''], (4, 2))
    + names('Common', ['btn_dropbox'], ['_none', '_over'], (9, 9))
    + names('Common', ['btn_radio_off', 'btn_radio_on', 'btn_radio_deact_off', 'btn_radio_deact_on'],
            [''], (13, 13))
    + names('Common', ['btn_checkbox_on', 'btn_checkbox_off', 'btn_checkbox_on_deactivate',
                       'btn_checkbox_off_deactivate'], [''], (13, 13))
    + names('Common', ['btn_spin_plus_bg', 'btn_spin_minus_bg'], ['_none', '_on', '_disable'], (11, 10))
    + names('Common', ['btn_spin_plus', 'btn_spin_minus'], ['_none', '_over'], (7, 7))
    + names('Common', ['scroll_img_bg_horizontal_back'], [''], (20, 12))
    + names('Common', ['scroll_img_bg_vertical_back'], [''], (12, 20))
    + names('Common', ['scroll_img_bg_horizontal', 'scroll_img_handle_horizontal'], ['_none', '_over'],
            (20, 12))
    + names('Common', ['scroll_img_bg_vertical', 'scroll_img_handle'], ['_none', '_over'], (12, 20))
    + names('Common', ['scroll_img_left', 'scroll_img_up', 'scroll_img_right', 'scroll_img_down'],
            ['_none', '_over'], (6, 6))
    + names('Common', ['img_control_horizontal_point', 'img_control_vertical_point'], [''], (14, 14))
    + names('Common', ['img_control_horizontal_bar_bg', 'img_control_horizontal_bar'], [''], (10, 4))
    + names('Common', ['img_control_vertical_bar_bg', 'img_control_vertical_bar'], [''], (4, 10))
    + names('Property', ['obj_tab_arrow_left', 'obj_tab_arrow_right'], ['_none', '_over'], (12, 20))
    + names('Property', ['obj_img_tree_line', 'obj_img_tree_more', 'obj_img_tree_end',
                         'obj_img_tree_close2', 'obj_img_tree_close', 'obj_img_tree_open'], [''], (16, 16))
    + names('Property', ['property_txtbtn_bg'], ['_none', '_over', '_press'], (20, 20))
    + names('Property', ['obj_txtbtn_bg'], ['_none', '_over', '_press', '_deact'], (20, 20))
    + names('Property', ['property_btn_refresh', 'property_btn_add', 'property_btn_rename',
                         'property_btn_del'], ['_none', '_over', '_on'], (20, 20))
    + names('Animation', ['ani_img_titlebar_bg'], [''], (20, 40))
    + names('Animation', ['ani_img_separate'], [''], (2, 30))
    + names('TitleBar', ['titlebar_img_bg'], [''], (20, 30))
)

# Pictures the screen tests look for. Kept in step with
# tests/app/WidgetPictureColours.h.
OWN_COLOURS = {
    'ToolBar/toolbar_bg_left.png': (250, 40, 200),
    'ToolBar/toolbar_bg_right.png': (40, 220, 250),
    'ToolBar/toolbar_bg_middle_noneandover.png': (90, 90, 200),
    'WidgetTitleBar/WidgetTitlebar_img_bg.png': (240, 200, 20),
    'HideBar/hidebar_img_bg.png': (20, 200, 60),
}

# The button middles have clear side columns, as real pictures have clear
# rounded corners: the caps and the band show through at a button's edges.
CLEAR_SIDES = {
    'ToolBar/toolbar_bg_middle_noneandover.png',
    'ToolBar/toolbar_bg_middle_on.png',
}

# By state suffix, longest first.
STATE_COLOURS = [
    ('_deactivate', (100, 100, 100)),
    ('_disable', (110, 110, 110)),
    ('_deact', (120, 120, 120)),
    ('_press', (255, 130, 170)),
    ('_none', (210, 30, 30)),
    ('_over', (30, 60, 230)),
    ('_on', (30, 170, 30)),
    ('', (170, 120, 210)),
]


def colour(name):
    if name in OWN_COLOURS:
        return OWN_COLOURS[name]
    base = name[:-len('.png')]
    for suffix, value in STATE_COLOURS:
        if base.endswith(suffix):
            return value
    return STATE_COLOURS[-1][1]


def picture(name, size):
    width, height = size
    pixel = bytes(colour(name)) + b'\xff'
    if name in CLEAR_SIDES:
        clear = b'\x00\x00\x00\x00'
        row = b'\x00' + clear + pixel * (width - 2) + clear
    else:
        row = b'\x00' + pixel * width
    raw = row * height

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    force = '--force' in sys.argv[1:]
    written = 0
    for name, size in PICTURES:
        out = os.path.join(ROOT, 'resources/Resources', name)
        if os.path.exists(out) and not force:
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, 'wb') as stream:
            stream.write(picture(name, size))
        written += 1
    qrc = open(QRC, encoding='utf-8').read()
    listed = set(re.findall(r'<file>Resources/([^<]+)</file>', qrc))
    missing = [n for n, _ in PICTURES if n not in listed]
    if missing:
        lines = ''.join('    <file>Resources/%s</file>\n' % n for n in missing)
        qrc = qrc.replace('  </qresource>\n</RCC>', lines + '  </qresource>\n</RCC>', 1)
        open(QRC, 'w', encoding='utf-8').write(qrc)
    print('%d pictures, %d written, %d newly listed' % (len(PICTURES), written, len(missing)))


if __name__ == '__main__':
    main()
