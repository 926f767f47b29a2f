"""Property lists of the sheets, in cocos2d's "format 2"."""

import plistlib


def plist_bytes(sheet, frames, W, H):
    fr = {}
    for name, (x, y, w, h) in sorted(frames.items()):
        fr[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    doc = {
        "frames": fr,
        "metadata": {
            "format": 2,
            "realTextureFileName": sheet + ".png",
            "size": "{%d,%d}" % (W, H),
            "textureFileName": sheet + ".png",
        },
    }
    return plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)
