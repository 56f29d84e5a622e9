#pragma once

#include <functional>

namespace minzaro {

// Runs the stages of the tick and keeps the rules for a tick that runs inside another.
//
// A box or dialog shown while a stage runs starts a nested event loop, and every timer
// keeps firing under it: a whole tick can then run inside the unfinished one. Three
// rules keep the two apart:
// - A tick overtaken by one that began inside it runs no further stage: the later tick
//   did them with newer readings.
// - While an outer tick is changing the entry (the entry text, the clock texts, the
//   journal), a tick inside it leaves the entry stages to it: they are half done.
// - While an outer tick is loading the stored settings, a tick inside it neither reads
//   nor stores the controls that the load fills: they are half loaded.
// The tick takes these freedoms at its start; the outer tick's marks last as long as
// its stage runs, also when the stage ends by an exception.
class TickStages {
public:
    // What a stage works on, and so what it leaves to an unfinished outer tick.
    enum class Works {
        Alone,            // its own readings only; runs in every tick not overtaken
        OnEntry,          // the open entry, the clock texts, the journal
        OnControls,       // the controls that the settings load fills
        LoadingControls,  // the settings load itself: fills the controls, reads the entry
    };

    class Tick {
    public:
        // Runs the stage unless the rules above leave it to another tick.
        void run(Works works, const std::function<void()>& stage);
        // A tick began inside this one since this one began.
        [[nodiscard]] bool overtaken() const;

    private:
        friend class TickStages;
        Tick(TickStages& stages, unsigned number, bool entryFree, bool controlsFree)
            : stages_(stages),
              number_(number),
              entryFree_(entryFree),
              controlsFree_(controlsFree) {}

        TickStages& stages_;
        unsigned number_;
        bool entryFree_;
        bool controlsFree_;
    };

    // Counts a new tick and takes what it is free to work on.
    [[nodiscard]] Tick begin();

    // Ticks begun so far. A tick that ran under a box of another one shows as a jump of
    // more than one across that other tick.
    [[nodiscard]] unsigned started() const { return started_; }
    // An unfinished tick is in the middle of changing the entry.
    [[nodiscard]] bool changingEntry() const { return changingEntry_; }

private:
    unsigned started_ = 0;
    bool changingEntry_ = false;
    bool loadingControls_ = false;
};

}  // namespace minzaro
