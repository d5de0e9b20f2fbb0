# The benchmark scenes: a game module that builds each scene from script widgets, the way a game
# builds its screens. The level starts empty; a right click at x = n builds scene n in place of
# the one shown (the benchmark program sends it). Nothing moves in scenes 0 to 5: every frame
# draws the same.
#
#   0  the full-screen opaque background
#   1  200 alpha-blended 64x64 sprites over it
#   2  as 1, at half alpha
#   3  as 1, each sprite turned 30 degrees and scaled 1.5 about its centre
#   4  as 1, drawn additively
#   5  1000 sprites as in 1
#   6  as 1, the background with its sprites sliding sideways a pixel each frame (four pixels,
#      then back), so that every row of every frame differs from the last

SCREEN_W = 1024
SCREEN_H = 768
BACKGROUND = "img\\scene_bg.png"
SPRITE = "img\\scene_sprite.png"

engine = None
scene = []
moving = False
frames = 0


class Holder:
    """What a script widget calls back into; the scenes need no callbacks."""

    def __init__(self, name):
        self.id = name


def make(name, image, width, height, x, y, parent=None, additive=0):
    holder = Holder(name)
    widget = engine.CreateWidget(holder, parent)
    widget.SetTexture(image, 0, 0, width, height, 0, 1, 1, additive)
    widget.width = width
    widget.height = height
    widget.x = x
    widget.y = y
    widget.visible = 1
    holder.widget = widget
    scene.append(holder)
    return widget


def build(number):
    global moving
    free()
    moving = number == 6
    root = make("background", BACKGROUND, SCREEN_W, SCREEN_H, 0, 0)
    # The background takes the clicks, so they reach the board and this module.
    root.allow_mouse = 1
    engine.AddWidget(root, "background")
    if number == 0:
        return
    count = 1000 if number == 5 else 200
    for i in range(count):
        x = (i * 97) % (SCREEN_W - 100)
        y = (i * 61) % (SCREEN_H - 100)
        sprite = make("sprite%d" % i, SPRITE, 64, 64, x, y, root, 1 if number == 4 else 0)
        root.AddWidget(sprite, "sprite%d" % i)
        if number == 2:
            sprite.alpha = 0.5
        elif number == 3:
            sprite.rotatepoint_x = 32
            sprite.rotatepoint_y = 32
            sprite.angle = 30.0
            sprite.scale = 1.5


def free():
    global scene
    if scene:
        engine.RemoveWidget(scene[0].widget)
    # Children first: a reset widget leaves its parent.
    for holder in reversed(scene):
        holder.widget.Reset()
    scene = []


def InitGame(engine_object):
    global engine
    engine = engine_object
    engine.SetLoadingSkin("loading")
    engine.LoadLevel("scenes")


def LevelFree(engine_object):
    free()


def LoadLevel(name):
    build(0)


def LevelUpdate(seconds):
    global frames
    if moving:
        frames += 1
        scene[0].widget.x = -(frames % 4)


def MouseDown(x, y, button, clicks):
    if button == 1 and 0 <= x <= 6:
        build(x)


def MouseUp(x, y, button):
    pass


def MouseMove(x, y):
    pass


def KeyUp(name):
    pass


def Shutdown():
    if engine is None:
        raise SystemExit
    engine.Shutdown()
