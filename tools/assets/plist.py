"""Property lists of the sheets, in cocos2d's "format 2"."""

import plistlib


def plist_bytes(sheet, frames, W, H, trims=None):
    """trims: for a frame stored without the transparent rows under it, its
    full height and how many rows were cut."""
    fr = {}
    for name, (x, y, w, h) in sorted(frames.items()):
        full, cut = (trims or {}).get(name, (h, 0))
        fr[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            # centre of the stored pixels minus the picture's, y up
            "offset": "{0,%d}" % (cut // 2),
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, full),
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
