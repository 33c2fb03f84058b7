#pragma once

#include "platform/MediaControls.h"

#include <vector>

namespace quavelin::sim {

// Media controls that keep what the player published; a test runs the desktop's commands by
// calling the callbacks.
class FakeMediaControls : public MediaControls
{
public:
    void publish(const MediaState &state) override { published.push_back(state); }
    void setPosition(int32_t ms) override { position = ms; }
    void seeked(int32_t ms) override { seeks.push_back(ms); }

    std::vector<MediaState> published; // every state published, in order
    int32_t position = -1; // the last place set, ms into the track
    std::vector<int32_t> seeks; // every seeked() place
};

} // namespace quavelin::sim
