#pragma once
// A sound a script keeps ("SoundItem"): one playing instance of a defined sound that the script
// starts with or without a fade-in, pauses, resumes and stops with a fade-out. The item and its
// script object keep each other alive until the script's "Reset": a script that only drops its
// references leaves the sound playing.
class ZKPythonObject;
class ZKSoundChannel;
typedef struct _object PyObject;

class ZKSoundItem {
public:
    // Takes the channel (null: sound is off or the name is not defined; every call then does
    // nothing).
    explicit ZKSoundItem(ZKSoundChannel* channel);
    // Lets go of the script object and deletes the channel.
    ~ZKSoundItem();

    ZKSoundItem(const ZKSoundItem&) = delete;
    ZKSoundItem& operator=(const ZKSoundItem&) = delete;

    // The holder of this item's script object, made on the first call; null when the
    // interpreter could not make one (the error printed).
    ZKPythonObject* GetPyObject();

    void Play();
    void FadePlay();
    void Pause();
    void Resume();
    // Fades out; the channel stays with the item for a later play.
    void Stop();
    // Fades out and lets the channel delete itself once silent: the item is left without one.
    void StopAndReset();
    bool IsPlaying() const;

    ZKSoundChannel* GetChannel() const { return mChannel; }

private:
    ZKSoundChannel* mChannel;
    ZKPythonObject* mScriptObject = nullptr;
};

// The script type's side (wrap_ZKSoundItem.cpp), called with the interpreter's lock held: a new
// "SoundItem" object for the item (one reference; null with the error set), and the item's
// going, after which the object, which scripts may still hold, does nothing.
PyObject* NewSoundItemObject(ZKSoundItem* item);
void ForgetSoundItem(PyObject* object);
