# The sample game: a one-room cafe. The engine calls the entry functions below; everything the
# game shows is built here from script widgets through the engine object.
#
# The room has a cup that takes clicks on its china only, steam that turns above it, an order
# lamp that turns from red to green once the cup is served, and a pause button that raises a
# pause panel. While the panel is up the engine's escape-menu flag is set, so the steam stops
# turning while the clock hand on the panel (a menu root) keeps going. A label counts the cups
# served: its localised text shows the value the game keeps under the key "cups".

import sys
import traceback

SCREEN_W = 1024
SCREEN_H = 768

engine = None
room = None


def log(text):
    if engine is not None:
        engine.WriteLog(text)


class Sprite:
    """A script widget with one picture; the engine calls back into it through update_fn."""

    def __init__(self, name, image, width, height, x=0, y=0, parent=None):
        self.id = name
        self.widget = engine.CreateWidget(self, parent.widget if parent else None)
        self.widget.SetTexture(image, 0, 0, width, height, 0, 1, 1, 0)
        self.widget.width = width
        self.widget.height = height
        self.widget.x = x
        self.widget.y = y
        self.widget.visible = 1
        if parent is not None:
            parent.widget.AddWidget(self.widget, name)

    def show(self, on):
        self.widget.visible = 1 if on else 0

    def take_clicks(self, solid=False):
        self.widget.allow_mouse = 1
        if solid:
            self.widget.allow_solid_rect = 1

    def spin(self, degrees_per_second):
        def turn(ms):
            self.widget.angle = (self.widget.angle + degrees_per_second * ms / 1000.0) % 360.0
        self.widget.update_fn = turn

    def free(self):
        self.widget.update_fn = None
        self.widget.Reset()


class Label:
    """A script text: a localised text whose placeholders show the engine's key values."""

    def __init__(self, name, text_id, x, y, width, height, parent):
        self.id = name
        self.widget = engine.CreateText(self, parent.widget)
        self.widget.styles = {"normal": {"font": "normal", "color": [255, 255, 240, 200]}}
        self.widget.width = width
        self.widget.height = height
        self.widget.x = x
        self.widget.y = y
        self.widget.label = text_id
        self.widget.visible = 1
        parent.widget.AddWidget(self.widget, name)

    def free(self):
        self.widget.Reset()


class Room:
    """The level: everything on the board, built by LoadLevel and freed by LevelFree."""

    def __init__(self):
        self.background = Sprite("background", "cafe_bg", SCREEN_W, SCREEN_H)
        engine.AddWidget(self.background.widget, "background")

        self.cup = Sprite("cup", "cup", 160, 160, 432, 350, self.background)
        self.cup.take_clicks()

        self.steam = Sprite("steam", "steam", 64, 64, 48, -60, self.cup)
        self.steam.widget.rotatepoint_x = 32
        self.steam.widget.rotatepoint_y = 32
        self.steam.spin(90.0)

        # The lamp shows red until the cup is served; both pictures stay, one is shown.
        self.lamp_red = Sprite("lamp_red", "lamp_red", 96, 96, 800, 120, self.background)
        self.lamp_green = Sprite("lamp_green", "lamp_green", 96, 96, 800, 120, self.background)
        self.lamp_green.show(False)
        self.served = False

        engine.SetKeyInt("cups", 0)
        self.score = Label("score", "cups_served", 700, 40, 300, 30, self.background)

        self.pause_button = Sprite("pause_button", "pause_button", 140, 48, 40, 40,
                                   self.background)
        self.pause_button.take_clicks(solid=True)

        # Switches between the window and the full screen; the profile store keeps the choice.
        self.screen_button = Sprite("screen_button", "screen_button", 140, 48, 200, 40,
                                    self.background)
        self.screen_button.take_clicks(solid=True)
        self.screen_button.show(engine.windowmode_allowed != 0)

        self.pause_panel = Sprite("pause_panel", "pause_panel", 420, 260, 302, 254,
                                  self.background)
        self.pause_panel.widget.is_menu_root = 1
        self.pause_panel.take_clicks(solid=True)
        self.clock_hand = Sprite("clock_hand", "clock_hand", 80, 80, 170, 90, self.pause_panel)
        self.clock_hand.widget.rotatepoint_x = 40
        self.clock_hand.widget.rotatepoint_y = 40
        self.clock_hand.spin(180.0)
        self.pause_panel.show(False)

    def click(self, target):
        if target is self.cup and not self.served:
            self.served = True
            self.lamp_red.show(False)
            self.lamp_green.show(True)
            engine.SetKeyInt("cups", 1)
            log("cup served")
        elif target is self.pause_button:
            self.pause(True)
        elif target is self.screen_button:
            engine.SetFullscreenMode(0 if engine.is_fullscreen else 1)
        elif target is self.pause_panel:
            self.pause(False)

    def pause(self, on):
        engine.esc_menu_active = 1 if on else 0
        self.pause_panel.show(on)
        log("paused" if on else "resumed")

    def free(self):
        engine.esc_menu_active = 0
        engine.RemoveWidget(self.background.widget)
        # Children first: a reset widget leaves its parent, and its wrapper goes quiet.
        for sprite in (self.score, self.clock_hand, self.pause_panel, self.screen_button,
                       self.pause_button,
                       self.lamp_green, self.lamp_red, self.steam, self.cup, self.background):
            sprite.free()


# Entry functions called by the engine.

def InitGame(engine_object):
    global engine
    engine = engine_object
    engine.SetLoadingSkin("loading")
    engine.LoadLevel("cafe")


def LevelFree(engine_object):
    global room
    if room is not None:
        room.free()
        room = None


def LoadLevel(name):
    global room
    room = Room()
    log("level %s ready" % name)


def LevelUpdate(seconds):
    pass


def MouseDown(x, y, button, clicks):
    if room is not None and button == 0:
        room.click(engine.mouse_widget)


def MouseUp(x, y, button):
    pass


def MouseMove(x, y):
    pass


def KeyUp(name):
    pass


def Shutdown():
    # Closing the window ends the game; the engine runs its normal tear-down. Before the game
    # has its engine object (a close during the splash) the script's exit does the same.
    if engine is None:
        raise SystemExit
    log("shutdown")
    engine.Shutdown()


def DeinitGame():
    global engine
    engine = None


# Diagnostics the engine asks for.

def full_traceback():
    traceback.print_stack(file=sys.stderr)


def get_object_repr(*args):
    return repr(args)


def DbgWriteCallback(text):
    sys.stderr.write(text + "\n")
