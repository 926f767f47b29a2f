"""Every sheet and separate picture the game names, and the painter of each."""

from . import typeface
from .frame import Frame
from .painters.brand import BG_H, BG_W, draw_background, draw_launch
from .painters.common import tools_sheet
from .painters.dialogs import alert_sheet, consent_sheet, draw_loadingtext, loading_sheet
from .painters.digits import digit_sheet
from .painters.disclaimer import menseki_sheet
from .painters.howto import HOWTO_W, draw_howto, howto_height, howto_sheet
from .painters.mission import mission_sheets
from .painters.play import (draw_mission_footer, draw_mission_header, draw_playarea,
                            draw_timeleft_base, play_sheets)
from .painters.ranking import results_sheet
from .painters.result import playresult_sheet
from .painters.settings import settings_sheet
from .painters.setup import howmany_sheet
from .painters.title import title_sheet


def pictures():
    return [
        Frame("background.png", BG_W, BG_H, draw_background, ss=2),
        Frame("launch.png", BG_W, BG_H, draw_launch, ss=2),
        Frame("mission_header.png", 800, 104, draw_mission_header),
        Frame("mission_footer.png", 656, 84, draw_mission_footer),
        Frame("timeleft_base.png", 528, 48, draw_timeleft_base),
        Frame("playarea_short.png", 620, 640, draw_playarea, ss=3),
        Frame("playarea_long.png", 620, 700, draw_playarea, ss=3),
        Frame("loadingtext.png", 320, 172, draw_loadingtext),
        Frame("05howto_contents.png", HOWTO_W, howto_height(), draw_howto, ss=2),
    ]
def sheets():
    m1, m2 = mission_sheets()
    p1, p2 = play_sheets()
    return {
        "menseki_sprites": menseki_sheet(),
        "tools_sprites": tools_sheet(),
        "consent_sprites": consent_sheet(),
        "title_sprites": title_sheet(),
        "howto_sprites": howto_sheet(),
        "howmany_sprites": howmany_sheet(),
        "mission_sprites": m1,
        "mission02_sprites": m2,
        "digitalnum_sprites": digit_sheet(),
        "play_sprites": p1,
        "play02_sprites": p2,
        "playresult_sprites": playresult_sheet(),
        "results_sprites": results_sheet(),
        "settings_sprites": settings_sheet(),
        "alert_sprites": alert_sheet(),
        "loading_sprites": loading_sheet(),
    }


# filled by load(): sheet name -> its items, picture file name -> its frame
SHEETS = {}
PICTURE_BY_NAME = {}


def load(japanese=None):
    """Finds the fonts and lists every sheet and picture; each process that
    draws calls this once (the layout of some pictures measures text).
    japanese: the game's font, if this run has built it (typeface.load)."""
    global SHEETS, PICTURE_BY_NAME
    typeface.load(japanese)
    SHEETS = sheets()
    PICTURE_BY_NAME = {p.name: p for p in pictures()}
