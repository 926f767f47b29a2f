"""The settings screen: level stars, switches and the privacy card."""

from ..buttons import Button, label2
from ..frame import Frame
from ..icons import icon_gear, icon_speaker, icon_star
from ..palette import DEEP, FLOOR, INK, INK_SOFT, LEAF, PAPER, PAPER_DARK, SUN, WHITE, alpha, mix
from ..panels import card, titled
from ..typeface import JA_MIN, text_width


def draw_settings_title(c):
    titled(c, "Settings", "設定", lambda c, x, y: icon_gear(c, x, y, 48, INK, PAPER), 48)


def draw_settings_base(c):
    # stars at (138 + i * 90, 148) from the bottom-left; the sound switch at the
    # bottom, 90 from the right
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 30)
    c.text(30, 28, "Game level", 26, INK, "lm", bold=0.05)
    c.text(30 + text_width("Game level", 26, 0.05) + 16, 29, "ゲームレベル", JA_MIN, INK, "lm", bold=0.03)
    c.text(138 + 32, h - 148 + 22, "easy", 16, INK_SOFT, "mm", bold=0.04)
    c.text(138 + 4 * 90 + 32, h - 148 + 22, "hard", 16, INK_SOFT, "mm", bold=0.04)
    c.line([(24, h - 108), (w - 24, h - 108)], 2, PAPER_DARK)
    cy = h - 44
    icon_speaker(c, 52, cy, 34, INK)
    c.text(84, cy - 9, "Sound", 26, INK, "lm", bold=0.05)
    c.text(86, cy + 17, "効果音", JA_MIN, INK, "lm", bold=0.03)


def draw_settings_privacy(c):
    w, h = c.w, c.h
    card(c, 0, 0, w, h, FLOOR, INK, 4, 30)
    c.text(30, 34, "Personalised ads", 26, INK, "lm", bold=0.05, maxw=w - 60)
    c.text(30, 64, "パーソナライズ広告", 16, INK, "lm", bold=0.03)
    c.line([(24, 86), (w - 24, 86)], 2, PAPER_DARK)
    tw = w - 50 - 150 - 50
    y = c.paragraph(30, 106, "Allow ads that match your interests. Turn it off to see ads that are "
                    "not personalised.", 19, tw, DEEP, lh=1.45)
    c.paragraph(30, y + 12, "興味に合わせた広告の表示に同意します。オフにすると、"
                "パーソナライズされていない広告が表示されます。", 17, tw, DEEP, lh=1.5)


def switch(on):
    # the pill fills 60 of the 88 units, 16 above the bottom edge
    def draw(c):
        w = c.w
        top, ph = 12, 60
        if on:
            c.rect(0, top, w, ph, LEAF, ph / 2, INK, 3)
            c.circle(w - ph / 2, top + ph / 2, ph / 2 - 7, WHITE)
            c.text(ph / 2 + 12, top + ph / 2 + 1, "ON", 24, WHITE, "mm", bold=0.07)
        else:
            c.rect(0, top, w, ph, mix(PAPER_DARK, INK, 0.12), ph / 2, INK, 3)
            c.circle(ph / 2, top + ph / 2, ph / 2 - 7, WHITE, INK_SOFT, 2)
            c.text(w - ph / 2 - 12, top + ph / 2 + 1, "OFF", 22, INK, "mm", bold=0.07)
    return draw


def level_star(lit):
    def draw(c):
        w = c.w
        if lit:
            icon_star(c, w / 2, w / 2 + 2, 30, SUN, INK, 2.5)
            c.circle(w / 2 - 6, w / 2 - 6, 4, alpha(WHITE, 0.8))
        else:
            icon_star(c, w / 2, w / 2 + 2, 30, mix(PAPER, INK, 0.1), mix(PAPER, INK, 0.4), 2.5)
    return draw


# The panel opens scrolled to its top. On a 16:9 phone its bottom 42 units
# then lie under the footer, on a 3:5 one its bottom 113: the default button,
# at the panel's foot, is slim and stands on transparent room, so that it is
# whole on the first and wholly hidden on the second; the privacy card gives
# up what the button takes more, so the blocks still fill the panel.
DEFAULT_BUTTON_H = 62
DEFAULT_BUTTON_LIFT = 26
PRIVACY_H = 310 - (DEFAULT_BUTTON_H + DEFAULT_BUTTON_LIFT - 84)


def settings_sheet():
    return [
        Frame("06settings_title.png", 600, 88, draw_settings_title),
        Frame("06settings_base.png", 600, 260, draw_settings_base),
        Frame("06settings_privacy.png", 600, PRIVACY_H, draw_settings_privacy),
        Button("06settings_defaultbtn", 320, DEFAULT_BUTTON_H, "secondary",
               label2("Restore defaults", "初期設定に戻す", 25), below=DEFAULT_BUTTON_LIFT),
        Frame("06settings_onswitch.png", 150, 88, switch(True)),
        Frame("06settings_offswitch.png", 150, 88, switch(False)),
        Frame("06settings_agreeswitch_on.png", 150, 88, switch(True)),
        Frame("06settings_agreeswitch_off.png", 150, 88, switch(False)),
        Frame("06settings_levelstar.png", 64, 64, level_star(True)),
        Frame("06settings_levelstar_off.png", 64, 64, level_star(False)),
    ]
