#include "state3d/render/frame_pacer.h"

#include <algorithm>

namespace state3d::render {

void FramePacer::Reset() {
    running_ = false;
    handCount_ = 0;
    emptyHandedAt_ = -1;
}

void FramePacer::Arrived(double t) {
    if (lastArrival_ >= 0 && t - lastArrival_ > kPauseMs) {
        Reset();
        arrivals_.clear();
        measured_ = false;
        period_ = 100.0 / 3;  // the program's pace until measured
    }
    lastArrival_ = t;
    arrivals_.push_back(t);
    if (arrivals_.size() > 4) arrivals_.pop_front();
    if (arrivals_.size() == 4) {
        // Frames come in bursts of three per timer event: any four arrivals
        // in a row span one whole interval, a third of which is the spacing.
        // Averaged over many intervals, so the event's own jitter drops out.
        const double span = (arrivals_.back() - arrivals_.front()) / 3;
        period_ = std::clamp(measured_ ? period_ * 0.95 + span * 0.05 : span, 5.0, 100.0);
        measured_ = true;
    }
    // The frame shown last had none behind it: this one was that late.
    if (emptyHandedAt_ >= 0) {
        KeepHand(emptyHandedAt_ - t);
        emptyHandedAt_ = -1;
    }
}

double FramePacer::Due(double now) const { return running_ ? nextSlot_ : now; }

void FramePacer::KeepHand(double hand) {
    hands_[handCount_ % hands_.size()] = hand;
    ++handCount_;
}

void FramePacer::Shown(double t, double nextArrival) {
    // A frame shown after its slot (it came late) starts the clock afresh
    // from when it was shown; one on time keeps the clock's own rhythm.
    const double base = running_ && t - nextSlot_ < 2.0 ? nextSlot_ : t;
    // How far ahead the next frame is; with none in hand it is late already
    // (by how much is kept when it comes), though it still has a whole
    // period to make its slot.
    double least = 0;
    if (nextArrival >= 0) {
        least = t - nextArrival;
        KeepHand(least);
    } else {
        emptyHandedAt_ = t;
    }
    const int known = std::min<int>(handCount_, static_cast<int>(hands_.size()));
    for (int i = 0; i < known; ++i) least = std::min(least, hands_[i]);
    // A tenth of the difference per slot: smooth, and settled within a
    // second or two.
    const double error = least - kHandMs;
    const double interval = error > 0 ? period_ - std::min(error * 0.1, period_ * kCatchUp)
                                      : period_ + std::min(-error * 0.1, period_ * kStretch);
    nextSlot_ = base + interval;
    running_ = true;
}

}  // namespace state3d::render
