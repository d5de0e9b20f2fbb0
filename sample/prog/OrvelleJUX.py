# The sample game: a small cafe. This module is the model for writing your own game module.
#
# How the engine meets a game module:
# - The engine imports the module "OrvelleJUX" from "prog.dat" and calls its entry functions
#   (InitGame, LoadLevel, LevelFree, LevelUpdate, the mouse functions, Shutdown, DeinitGame).
# - Everything the game shows is made here from script widgets, through the engine object that
#   InitGame receives: engine.CreateWidget (pictures), CreateText (texts), CreateEdit (edit
#   fields), CreateListbox (lists), CreateCheckbox and CreateSlider, and the particle systems of
#   a picture (its CreatePS). Each factory takes a "brother" object: a Python object of ours
#   that the engine calls back (update_fn every update, on_key_enter for an edit field,
#   update_pos for a list), and that engine.mouse_widget returns while the mouse is over it.
# - Every screen of this game is a "level": InitGame loads the level "menu"; the menu's Play
#   loads "cafe1", a won cafe loads the next one. engine.LoadLevel shows the loading screen
#   (cfg\ui.xml), calls LevelFree and LoadLevel on a thread of its own, and shows the new level.
# - Texts come from cfg\loc.xml by id; "%key%" in a text shows what SetKeyInt, SetKeyText or
#   SetKeyLoc put under that key, and follows it when it changes.
# - Sounds and music are named in cfg\cfg.xml; the profile store keeps the players, the
#   volumes and the window mode in "pref.dat".

import sys

engine = None   # the engine object, from InitGame
screen = None   # the level on the board: a Menu or a Cafe


def log(text):
    """One line in the engine's log ("WriteLog: ..."); the end-to-end test waits for these."""
    if engine is not None:
        engine.WriteLog(text)


# --- Building blocks ------------------------------------------------------------------------
#
# Each class below is the brother of one script widget: it makes the widget, keeps it in
# self.widget and answers the engine's callbacks. A Scene remembers what it made, so that the
# level can take it all apart again.

class Scene:
    """Everything one level made, freed in reverse order (children before their parents)."""

    def __init__(self):
        self.parts = []

    def keep(self, part):
        self.parts.append(part)
        return part

    def free(self):
        for part in reversed(self.parts):
            part.free()
        self.parts = []


class Part:
    """A script widget and its place: shown, positioned and added to a parent."""

    def __init__(self, scene, widget, name, rect, parent):
        self.id = name
        self.widget = widget
        x, y, width, height = rect
        widget.x, widget.y, widget.width, widget.height = x, y, width, height
        widget.visible = 1
        if parent is None:
            engine.AddWidget(widget, name)      # on the game board itself
        else:
            parent.widget.AddWidget(widget, name)
        self.parent = parent
        scene.keep(self)

    def show(self, on):
        self.widget.visible = 1 if on else 0

    def free(self):
        self.widget.update_fn = None
        if self.parent is None:
            engine.RemoveWidget(self.widget)
        else:
            self.parent.widget.RemoveWidget(self.widget)
        self.widget.Reset()


class Picture(Part):
    """A "ZKPyCandyWidget3" showing (part of) an image declared in cfg\\ui.xml."""

    def __init__(self, scene, name, image, rect, parent=None, source=(0, 0)):
        widget = engine.CreateWidget(self, parent.widget if parent else None)
        u, v = source
        # Image id, the source rectangle, then frames per second, frame count, one-shot, additive.
        widget.SetTexture(image, u, v, rect[2], rect[3], 0, 1, 1, 0)
        Part.__init__(self, scene, widget, name, rect, parent)


def text_style(font, color):
    return {"normal": {"font": font, "color": color}}


class Label(Part):
    """A "ZKPyText3": a text of cfg\\loc.xml by id, centred unless told otherwise."""

    def __init__(self, scene, name, text_id, rect, parent=None, font="normal",
                 color=(255, 255, 244, 220), justify=0):
        widget = engine.CreateText(self, parent.widget if parent else None)
        widget.styles = text_style(font, list(color))
        widget.justify = justify
        widget.valign = 0
        widget.label = text_id
        Part.__init__(self, scene, widget, name, rect, parent)


class Button(Picture):
    """A push button: a picture that lights up under the mouse (with the "hover" sound and the
    hand cursor), plays "click" and calls on_click when pressed, and slides in from the left
    when its screen opens. MouseDown below routes clicks to any brother with an on_click."""

    WIDTH, HEIGHT = 200, 50

    def __init__(self, scene, name, text_id, x, y, on_click, parent=None, slide_delay=None):
        Picture.__init__(self, scene, name, "button", (x, y, self.WIDTH, self.HEIGHT), parent)
        self.widget.allow_mouse = 1
        self.caption = Label(scene, name + "_text", text_id, (0, 0, self.WIDTH, self.HEIGHT),
                             self, font="button", color=(255, 40, 24, 12))
        self.action = on_click
        self.lit = False
        self.widget.color = [1.0, 0.8, 0.8, 0.8]
        self.home_x = x
        self.slide = None if slide_delay is None else -slide_delay
        self.on_arrival = None
        if self.slide is not None:
            self.widget.x = -self.WIDTH
        self.widget.update_fn = self.update

    def update(self, ms):
        # The engine calls this every update with the board's step in milliseconds (0 while
        # the board stands still).
        if self.slide is not None:
            self.slide += ms / 1000.0
            t = min(1.0, max(0.0, self.slide / 0.5))
            ease = 1.0 - (1.0 - t) ** 3
            self.widget.x = -self.WIDTH + (self.home_x + self.WIDTH) * ease
            if t >= 1.0:
                self.slide = None
                if self.on_arrival is not None:
                    self.on_arrival()
        lit = self.widget.hover == 1
        if lit != self.lit:
            self.lit = lit
            # "color" is [alpha, red, green, blue] from 0 to 1; children take it on too.
            self.widget.color = [1.0, 1.0, 1.0, 1.0] if lit else [1.0, 0.8, 0.8, 0.8]
            engine.SetCursor("hand" if lit else "normal")
            if lit:
                engine.SoundPlay("hover")

    def on_click(self):
        engine.SoundPlay("click")
        self.action()



class Panel(Picture):
    """A framed panel over the screen; the player screen, the options, the tutorial and the
    pause menu are panels."""

    def __init__(self, scene, name, title_id, parent=None):
        Picture.__init__(self, scene, name, "panel", (232, 180, 560, 440), parent)
        self.widget.allow_mouse = 1     # it takes the clicks meant for what lies under it
        self.title = Label(scene, name + "_title", title_id, (0, 16, 560, 56), self, font="title",
                           color=(255, 244, 194, 122))


def make_slider(brother, rect, parent):
    """A "ZKPySlider3": the track and the thumb are drawn by its bar, made by MakeBar."""
    widget = engine.CreateSlider(brother, parent.widget)
    widget.fill_image = ("slider_track", 0, 0, 240, 8)
    widget.empty_image = ("slider_thumb", 0, 0, 20, 28)
    widget.width, widget.height = rect[2], rect[3]
    widget.MakeBar()
    widget.allow_mouse = 1
    return widget


# --- The menu level: main menu, player screen, options ----------------------------------------

class Menu:
    def __init__(self):
        self.scene = Scene()
        s = self.scene
        self.room = Picture(s, "menu", "menu_bg", (0, 0, 1024, 768))
        Label(s, "title", "menu_title", (0, 90, 1024, 70), self.room, font="title",
              color=(255, 244, 194, 122))
        Label(s, "player", "menu_player", (0, 190, 1024, 40), self.room)
        self.buttons = [
            Button(s, "play", "btn_play", 412, 280, self.play, self.room, 0.0),
            Button(s, "players", "btn_players", 412, 350, self.open_players, self.room, 0.1),
            Button(s, "options", "btn_options", 412, 420, self.open_options, self.room, 0.2),
            Button(s, "quit", "btn_quit", 412, 490, self.quit, self.room, 0.3),
        ]
        # The last button to arrive says so in the log.
        self.buttons[-1].on_arrival = lambda: log("menu buttons in place")
        self.players = PlayerScreen(s, self)
        self.options = Options(s, self)
        show_player_name()
        engine.MusicChange("theme")
        log("music theme")
        log("menu: player %s, music %d, sound %d, full screen %d" % (
            current_player() or "-", engine.master_music, engine.master_sfx,
            engine.is_fullscreen))

    def show_panel(self, panel):
        for button in self.buttons:
            button.show(panel is None)
        self.players.show(panel is self.players)
        self.options.show(panel is self.options)

    def open_players(self):
        self.show_panel(self.players)
        self.players.opened()

    def open_options(self):
        self.show_panel(self.options)

    def play(self):
        start_level("cafe1")

    def quit(self):
        log("quit")
        engine.Shutdown()

    def free(self):
        self.scene.free()


def current_player():
    """The current player's name, or None. (active_user_name asks for a traceback when the
    store holds no profile at all, so look at the list first.)"""
    if engine.users_list and engine.active_user >= 0:
        return engine.active_user_name
    return None


def show_player_name():
    name = current_player()
    if name is None:
        engine.SetKeyLoc("player", "player_none")
    else:
        engine.SetKeyText("player", name)


class PlayerScreen(Panel):
    """The list of profiles ("ZKPyList3") and an edit field ("ZKPyEditWidget3") for a new name."""

    def __init__(self, scene, menu):
        Panel.__init__(self, scene, "players_panel", "players_title", menu.room)
        self.menu = menu
        Picture(scene, "list_ground", "list_bg", (30, 80, 280, 200), self)
        self.list = PlayerList(scene, self)
        self.edit = NameField(scene, self)
        self.hint = Label(scene, "hint", "players_hint", (30, 345, 500, 30), self, justify=-1)
        Button(scene, "select", "btn_select", 350, 80, self.select, self)
        Button(scene, "delete", "btn_delete", 350, 150, self.delete, self)
        Button(scene, "create", "btn_create", 350, 295, self.create, self)
        Button(scene, "back", "btn_back", 180, 380, lambda: menu.show_panel(None), self)
        self.show(False)

    def opened(self):
        self.list.fill()
        self.edit.widget.GotFocus()     # typing goes to the field

    def create(self):
        name = self.edit.widget.text.strip()
        if not name:
            return
        # ProfileCreate makes the profile current and saves "pref.dat"; 0 when the name exists.
        if engine.ProfileCreate(name):
            engine.profile_data = "level=1"
            self.edit.widget.text = ""
            self.hint.widget.label = "players_hint"
            log("player created: %s" % name)
        else:
            self.hint.widget.label = "players_taken"
        self.list.fill()
        show_player_name()

    def select(self):
        if 0 <= self.list.selected < len(engine.users_list):
            engine.ProfileSelect(self.list.selected)
            log("player selected: %s" % engine.active_user_name)
            self.list.fill()
            show_player_name()

    def delete(self):
        if 0 <= self.list.selected < len(engine.users_list):
            engine.ProfileDelete(self.list.selected)
            log("player deleted")
            self.list.fill()
            show_player_name()


class PlayerList(Part):
    def __init__(self, scene, panel):
        widget = engine.CreateListbox(self, panel.widget)
        widget.font = "normal"
        widget.text_color = [255, 40, 24, 12]
        widget.sel_color = [255, 244, 194, 122]
        widget.left_indent = 10
        # The active line (the current player) carries a green tick from the check box picture.
        widget.img_check = ("checkbox", 72, 8, 16, 16)
        widget.img_check_offset = 250
        widget.allow_mouse = 1
        Part.__init__(self, scene, widget, "player_list", (30, 84, 280, 192), panel)
        # A scroll bar beside the list; its buttons show once there are more names than lines.
        for part, row in (("up", 0), ("down", 24), ("scroll", 48)):
            for state, column in (("norm", 0), ("over", 24), ("down", 24), ("gray", 0)):
                setattr(widget, "btn_%s_%s" % (part, state), ("scroll", column, row, 24, 24))
        widget.scrollbar_offset = 4
        widget.MakeScrollbar()
        self.selected = -1

    def fill(self):
        self.widget.Clear()
        for name in engine.users_list:
            self.widget.AddLine(name)
        self.widget.active_item = engine.active_user
        self.widget.selected_item = engine.active_user
        self.selected = engine.active_user

    def update_pos(self):
        # Called after the list drew its lines anew: after a click, a change of its lines or a
        # scroll. A click selects a line, so this is where the choice is read.
        self.selected = self.widget.selected_item


class NameField(Part):
    def __init__(self, scene, panel):
        widget = engine.CreateEdit(self, panel.widget)
        widget.SetTexture("edit_bg", 0, 0, 300, 40, 0, 1, 1, 0)
        widget.styles = {"normal": {"font": "button", "color": [255, 40, 24, 12],
                                    "hcolor": [255, 255, 255, 255]}}
        widget.hilight_background = [255, 200, 135, 58]
        widget.allow_mouse = 1
        Part.__init__(self, scene, widget, "name_field", (30, 300, 300, 40), panel)
        self.panel = panel

    def on_key_enter(self, key):
        # Called after every key-down the field receives, with the key's name.
        if key == "RETURN":
            self.panel.create()


class Options(Panel):
    """Music and sound volumes on sliders ("ZKPySlider3"), the full screen on a check box
    ("ZKPyCheckBox3"). The profile store keeps them in "pref.dat" for the next start."""

    def __init__(self, scene, menu):
        Panel.__init__(self, scene, "options_panel", "options_title", menu.room)
        self.menu = menu
        Label(scene, "music_text", "opt_music", (40, 90, 300, 26), self, justify=-1)
        self.music = Volume(scene, "music_slider", (40, 120, 240, 28), self, "music_master",
                            "music_volume", engine.master_music)
        Label(scene, "sound_text", "opt_sound", (40, 170, 300, 26), self, justify=-1)
        self.sound = Volume(scene, "sound_slider", (40, 200, 240, 28), self, "sfx_master",
                            "sound_volume", engine.master_sfx)
        self.full = FullScreenBox(scene, self)
        Label(scene, "full_text", "opt_fullscreen", (84, 262, 300, 28), self, justify=-1)
        Button(scene, "options_back", "btn_back", 180, 380, lambda: menu.show_panel(None), self)
        self.show(False)


class Volume(Part):
    """A slider for one master volume (0 to 100) and the key that shows its number."""

    def __init__(self, scene, name, rect, panel, master, key, volume):
        widget = make_slider(self, rect, panel)
        Part.__init__(self, scene, widget, name, rect, panel)
        self.master, self.key = master, key
        self.volume = volume
        widget.value = volume / 100.0
        engine.SetKeyInt(key, volume)
        widget.update_fn = self.update

    def update(self, ms):
        volume = int(round(self.widget.value * 100))
        if volume != self.volume:
            self.volume = volume
            # Takes effect at once; the store writes it to "pref.dat" with its next save.
            engine.SetMasterVolume(self.master, volume)
            engine.SetKeyInt(self.key, volume)
            log("%s %d" % (self.master, volume))


class FullScreenBox(Part):
    def __init__(self, scene, panel):
        widget = engine.CreateCheckbox(self, panel.widget)
        # Four frames of one picture: unticked, unticked lit, ticked, ticked lit.
        widget.tex_norm = ("checkbox", 0, 0, 32, 32)
        widget.tex_over = ("checkbox", 32, 0, 32, 32)
        widget.tex_disabled = ("checkbox", 0, 0, 32, 32)
        widget.tex_norm_checked = ("checkbox", 64, 0, 32, 32)
        widget.tex_over_checked = ("checkbox", 96, 0, 32, 32)
        widget.tex_disabled_checked = ("checkbox", 64, 0, 32, 32)
        widget.PrepareTextures()
        widget.allow_mouse = 1
        widget.checked = engine.is_fullscreen
        Part.__init__(self, scene, widget, "full_screen", (40, 260, 32, 32), panel)
        widget.update_fn = self.update

    def update(self, ms):
        if self.widget.checked != engine.is_fullscreen and engine.windowmode_allowed:
            engine.SetFullscreenMode(self.widget.checked)
            log("full screen %d" % self.widget.checked)


# --- The cafe levels ----------------------------------------------------------------------------

LEVELS = {
    # goal in money, seconds on the clock, seconds between guests, seconds a guest waits
    "cafe1": {"title": "level_1", "goal": 30, "time": 90.0, "every": 1.5, "patience": 40.0,
              "tint": [1.0, 1.0, 1.0, 1.0], "next": "cafe2", "tutorial": True},
    "cafe2": {"title": "level_2", "goal": 60, "time": 60.0, "every": 1.0, "patience": 8.0,
              "tint": [1.0, 0.85, 0.9, 1.0], "next": "menu", "tutorial": False},
}
SEATS = (100, 300, 500, 700)    # where guests stand, left edges
PRICE = 10


class Guest(Picture):
    """A guest at the counter: click to serve. Arrives, waits a while, and leaves unserved."""

    def __init__(self, scene, cafe, seat, kind, patience):
        Picture.__init__(self, scene, "guest%d" % seat, "guests", (SEATS[seat], 340, 100, 180),
                         cafe.room, source=(100 * kind, 0))
        self.widget.allow_mouse = 1      # the figure's own pixels take the clicks
        self.bubble = Picture(scene, "bubble%d" % seat, "bubble", (60, 0, 48, 40), self)
        self.cafe, self.seat, self.wait = cafe, seat, patience
        self.widget.alpha = 0.0
        self.widget.update_fn = self.update

    def update(self, ms):
        self.widget.alpha = min(1.0, self.widget.alpha + ms / 300.0)    # fades in
        self.wait -= ms / 1000.0
        if self.wait <= 0 and self.cafe.seats[self.seat] is self:
            self.cafe.leave(self)

    def on_click(self):
        self.cafe.serve(self)


class Cafe:
    def __init__(self, name):
        self.name, self.level = name, LEVELS[name]
        self.scene = Scene()
        s = self.scene
        self.room = Picture(s, "cafe", "cafe_bg", (0, 0, 1024, 768))
        self.room.widget.color = self.level["tint"]

        # Head-up display: texts with keys, and a time bar that shrinks from its left edge.
        engine.SetKeyLoc("level_name", self.level["title"])
        engine.SetKeyInt("goal", self.level["goal"])
        self.money = 0
        engine.SetKeyInt("money", 0)
        Label(s, "hud_level", "hud_level", (20, 12, 330, 30), self.room, font="button", justify=-1)
        Label(s, "hud_money", "hud_money", (20, 46, 330, 26), self.room, justify=-1)
        Label(s, "hud_goal", "hud_goal", (20, 74, 330, 26), self.room, justify=-1)
        Picture(s, "bar_frame", "bar_frame", (360, 24, 308, 28), self.room)
        self.bar = Picture(s, "bar_fill", "bar_fill", (364, 28, 300, 20), self.room)
        self.bar.widget.rotatepoint_x = 0
        self.time_left = self.level["time"]

        # The coffee machine: steam from a particle system, a hum from a SoundItem.
        self.machine = Picture(s, "machine", "machine", (840, 260, 160, 260), self.room)
        self.steam = self.machine.widget.CreatePS("steam")
        self.steam.pos_x, self.steam.pos_y = 60, 110
        self.steam.born_speed = 12
        self.steam.born_move_vel = 15
        self.steam.gravity_y = -50
        self.steam.life_time = 1.8
        self.steam.age_clr = {0.0: [0, 255, 255, 255], 0.3: [200, 255, 255, 255],
                              1.0: [0, 255, 255, 255]}
        self.hum = engine.CreateSound("machine")

        self.pause_button = Button(s, "pause", "btn_pause", 804, 20, self.pause, self.room)
        self.seats = [None] * len(SEATS)
        self.arrivals, self.clock, self.started, self.over = 0, 0.0, False, None

        self.pause_panel = Panel(s, "pause_panel", "paused", self.room)
        # While the escape-menu flag is set only widgets under a menu root get update_fn.
        self.pause_panel.widget.is_menu_root = 1
        Button(s, "resume", "btn_resume", 180, 180, lambda: self.pause(False), self.pause_panel)
        Button(s, "to_menu", "btn_menu", 180, 260, lambda: start_level("menu"), self.pause_panel)
        self.pause_panel.show(False)

        self.tutorial = None
        if self.level["tutorial"]:
            self.tutorial = Panel(s, "tutorial", "level_1", self.room)
            self.tutorial.widget.is_menu_root = 1
            Label(s, "tutorial_text", "tutorial", (40, 90, 480, 200), self.tutorial)
            Label(s, "tutorial_close", "tutorial_close", (0, 360, 560, 40), self.tutorial,
                  color=(255, 244, 194, 122))
            self.tutorial.on_click = self.close_tutorial
            engine.esc_menu_active = 1
        self.banner = Label(s, "banner", "level_won", (0, 250, 1024, 80), self.room, font="title",
                            color=(255, 255, 240, 160))
        self.banner.show(False)
        engine.MusicChange("cafe_tune")     # cross-fades from the menu's tune
        log("music cafe_tune")

    def close_tutorial(self):
        engine.SoundPlay("click")
        self.tutorial.show(False)
        engine.esc_menu_active = 0
        log("tutorial closed")

    def running(self):
        return self.over is None and not engine.esc_menu_active

    def step(self, seconds):
        """Called from LevelUpdate once per frame with the board's step (0.01 s)."""
        if not self.started:
            # The engine resets every particle system as a level starts, so start them here.
            self.started = True
            self.steam.Play()
            self.hum.FadePlay()
            log("level %s started, machine playing %d" % (self.name, self.hum.play_active))
        if self.over is not None:
            self.over -= seconds
            if self.over <= 0:
                self.over = 1e9
                start_level(self.level["next"] if self.money >= self.level["goal"] else self.name)
            return
        if not self.running():
            return
        self.clock += seconds
        self.time_left -= seconds
        self.bar.widget.scale_x = max(0.0, self.time_left / self.level["time"])
        if self.time_left <= 0:
            self.end(won=False)
        elif self.clock >= self.level["every"]:
            self.clock = 0.0
            seat = self.arrivals % len(SEATS)   # guests take the seats in turn
            if self.seats[seat] is None:
                self.seats[seat] = Guest(self.scene, self, seat, self.arrivals % 3,
                                         self.level["patience"])
                self.arrivals += 1

    def serve(self, guest):
        if not self.running() or self.seats[guest.seat] is not guest:
            return
        engine.SoundPlay("coin")
        self.money += PRICE
        engine.SetKeyInt("money", self.money)
        log("served seat %d, money %d" % (guest.seat, self.money))
        self.leave(guest)
        if self.money >= self.level["goal"]:
            self.end(won=True)

    def leave(self, guest):
        self.seats[guest.seat] = None
        guest.show(False)   # freed with the level; hidden widgets take no clicks

    def end(self, won):
        self.over = 2.0     # seconds of the banner before the next level
        self.banner.widget.label = "level_won" if won else "level_lost"
        self.banner.show(True)
        self.steam.Stop()
        self.hum.Stop()
        if won:
            engine.SoundPlay("win")
            engine.profile_data = "level=%s" % self.level["next"]
        log("level %s %s" % (self.name, "won" if won else "lost"))

    def pause(self, on=True):
        if on and not self.running():
            return      # the tutorial or the end of the day is up already
        engine.esc_menu_active = 1 if on else 0
        self.pause_panel.show(on)
        if on:
            self.hum.Pause()
            engine.MusicPause()
        else:
            self.hum.Resume()
            engine.MusicResume()
        log("paused" if on else "resumed")

    def free(self):
        engine.esc_menu_active = 0
        self.hum.Reset()        # a SoundItem lives until it is reset
        self.steam.Reset()      # before the machine that owns it
        self.scene.free()


# --- Entry functions called by the engine ---------------------------------------------------

def load(name):
    """Shows the loading screen, which names the level, and builds the level on the engine's
    level thread."""
    engine.SetKeyLoc("level_name", LEVELS[name]["title"] if name in LEVELS else "level_menu")
    engine.LoadLevel(name)


def start_level(name):
    """A level change asked for in play (a click, the end of a day): the button that asked
    goes with its level, so the cursor turns back to the arrow here, on the main thread."""
    engine.SetCursor("normal")
    load(name)


def InitGame(engine_object):
    global engine
    engine = engine_object
    engine.SetLoadingSkin("loading")    # the page of the loading screen in cfg\ui.xml
    load("menu")


def LevelFree(engine_object):
    global screen
    if screen is not None:
        screen.free()
        screen = None


def LoadLevel(name):
    global screen
    screen = Menu() if name == "menu" else Cafe(name)
    log("level %s ready" % name)


def LevelUpdate(seconds):
    if isinstance(screen, Cafe):
        screen.step(seconds)


def MouseDown(x, y, button, clicks):
    # engine.mouse_widget is the brother object of the script widget under the mouse.
    target = engine.mouse_widget
    if button == 0 and target is not None and hasattr(target, "on_click"):
        target.on_click()


def MouseUp(x, y, button):
    pass


def MouseMove(x, y):
    pass


def KeyUp(name):
    pass


def Shutdown():
    # A close request (the window's close button). Before the game has its engine object (a
    # close during the splash) the script's exit does the same.
    if engine is None:
        raise SystemExit
    log("shutdown")
    engine.Shutdown()


def DeinitGame():
    global engine
    engine = None


# Diagnostics the engine asks for.

def full_traceback():
    import traceback  # here, not at the top: importing it costs the start-up several milliseconds
    traceback.print_stack(file=sys.stderr)


def get_object_repr(*args):
    return repr(args)


def DbgWriteCallback(text):
    sys.stderr.write(text + "\n")
