#pragma once

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class EnRoute;
class WatchAds;
struct AdRewardsContent;

// The ad ladder popup under the popups node, hidden: a window with the reset countdown, one row per rung, the
// free reward's button and a close button, with the authored rewards.
WatchAds& BuildWatchAds(Engine::Node& popups, const AdRewardsContent& content, const Engine::Assets* assets);
// The road screen's two flying buttons, hidden until the system sends one out: a yellow gift (free) and a blue
// gift with the video badge (after a video).
void BuildFlyingRewardButtons(EnRoute& screen, const AdRewardsContent& content, const Engine::Assets& assets);

} // namespace Kivvy
