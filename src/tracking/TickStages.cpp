#include "tracking/TickStages.h"

namespace minzaro {

namespace {

// Marks a stage as running for as long as it runs, also when it ends by an exception.
class Mark {
public:
    explicit Mark(bool& running) : running_(running) { running_ = true; }
    ~Mark() { running_ = false; }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

private:
    bool& running_;
};

}  // namespace

TickStages::Tick TickStages::begin() {
    return Tick(*this, ++started_, !changingEntry_, !loadingControls_);
}

bool TickStages::Tick::overtaken() const {
    return stages_.started_ != number_;
}

void TickStages::Tick::run(Works works, const std::function<void()>& stage) {
    if (overtaken()) return;
    switch (works) {
        case Works::Alone:
            stage();
            return;
        case Works::OnEntry:
            if (!entryFree_) return;
            {
                const Mark mark(stages_.changingEntry_);
                stage();
            }
            return;
        case Works::OnControls:
            if (controlsFree_) stage();
            return;
        case Works::LoadingControls:
            // Under the load's own box the ticks go on tracking but do not load again,
            // which would show the same box once more.
            if (!entryFree_ || !controlsFree_) return;
            {
                const Mark mark(stages_.loadingControls_);
                stage();
            }
            return;
    }
}

}  // namespace minzaro
