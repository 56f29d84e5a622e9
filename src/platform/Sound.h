#pragma once

#include <string>

namespace minzaro {

// Starts a sound and returns at once. A missing file plays the desktop's alarm
// sound instead; no sound device is never an error.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const std::string& fileName) = 0;
};

}  // namespace minzaro
