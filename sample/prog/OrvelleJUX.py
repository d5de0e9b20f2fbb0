# The sample game's script module: the entry functions the engine calls. The full game builds
# its screens from here; this first module only keeps the engine object and ends cleanly.
import sys

engine = None


def InitGame(engine_object):
    global engine
    engine = engine_object


def LoadLevel(name):
    pass


def LevelFree(engine_object):
    pass


def LevelUpdate(seconds):
    pass


def MouseDown(x, y, button, clicks):
    pass


def MouseUp(x, y, button):
    pass


def MouseMove(x, y):
    pass


def KeyUp(name):
    pass


def DeinitGame():
    global engine
    engine = None


def Shutdown():
    # Closing the window ends the game; the engine runs its normal tear-down.
    raise SystemExit


def full_traceback():
    import traceback
    traceback.print_stack(file=sys.stderr)


def get_object_repr(*args):
    return repr(args)


def DbgWriteCallback(text):
    sys.stderr.write(text + "\n")
